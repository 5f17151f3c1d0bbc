// Path names from Windows projects on a Linux file system: normalising, joining, and finding
// files and folders whatever the letter case of their names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vordin {

// Longest path and longest name the lookup accepts; longer ones are simply not found.
inline constexpr std::size_t MaxPathLength = 4095;
inline constexpr std::size_t MaxNameLength = 255;

// "\" and "/" both separate; a leading drive ("C:") is dropped, so "C:\x" is the absolute "/x";
// repeated separators, "." and ".." are resolved (".." never climbs above the root); no trailing "/"
// except for the root itself. A relative path stays relative (leading ".." kept).
std::string NormalizePath(std::string_view path);

// True for a path that names its place from the root: a leading "\" or "/", or a drive with a separator.
bool IsAbsolutePathName(std::string_view path);

// The path made absolute against base (a folder; the current folder when base is empty) and normalised.
std::string MakeAbsoluteTo(std::string_view path, std::string_view base);

// The folder part of a normalised path, without the trailing "/" ("/" for a file in the root,
// empty for a bare name); the name part.
std::string_view PathFolder(std::string_view path);
std::string_view PathName(std::string_view path);

// True when both paths, normalised, name the same place (names compared by FastSameText).
bool SamePathText(std::string_view a, std::string_view b);

// True when path lies in folder or below it, by whole names (FastSameText): "C:\src2\a" is not in
// "C:\src". With orSame, a path equal to the folder counts as inside too.
bool PathIsInside(std::string_view path, std::string_view folder, bool orSame);

enum class TPathKind { pkNone, pkFile, pkFolder };

// Finds path on disk (relative paths against the current folder), taking for every name that does not
// exist as written the first entry of its folder, sorted by name, that matches by FastSameText.
// Returns the path as it exists on disk, normalised; empty when nothing matches or the path is too long.
std::string FindPathNoCase(std::string_view path, TPathKind* kind = nullptr);
// The same answer from the folder listings alone, without a status call per lookup: every folder is
// listed once, every folder asked for is remembered, found or not, and names are found through an
// index of their folded forms; all is kept until the cache is cleared.
std::string FindPathListed(std::string_view path, TPathKind* kind = nullptr);
// FindPathListed(folder + "/" + name) for a normalised absolute folder and a name without separators,
// without building and normalising the whole path again.
std::string FindNameListed(const std::string& folder, std::string_view name, TPathKind* kind = nullptr);
bool FileExistsNoCase(std::string_view path);
bool FolderExistsNoCase(std::string_view path);
// The names of the entries of a normalised absolute folder as FindNameListed sees them, none when
// there is no such folder; false when the folder cannot be listed (FindNameListed asks the disk then).
bool ListedNames(const std::string& folder, std::vector<std::string>& names);
// Grows whenever the cache is cleared or a folder forgotten: what was built from the listings holds
// while it stays the same.
std::uint64_t FolderCacheGeneration();

// Folder listings and the folders FindPathListed found are kept until this is called (at the start
// of every run).
void ClearFolderCache();
// Drops the listing of the folder that holds path (and the folders FindPathListed remembered), after
// a file was made, moved or removed there.
void ForgetFolderOf(std::string_view path);

}  // namespace vordin
