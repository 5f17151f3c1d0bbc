/*
 * Brings path text to one form and finds files and folders on disk when the letter case of a name
 * may differ. One lookup asks the disk for the path as written and, if that fails, walks down the
 * folders name by name; the other resolves the folder through its parents and answers from
 * listings in memory. Both share the cached listings, guarded by one lock. These stay until
 * dropped, so after a change on disk ForgetFolderOf or ClearFolderCache must come before the next
 * lookup.
 */
#include "platform/PathNames.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/TextFold.h"

namespace vordin {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// On an error the root stands in, so that what MakeAbsoluteTo builds on it is still absolute.
std::string CurrentFolder() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string("/") : p.string();
}

// The entries of a folder, sorted by name bytes, with their kinds (links followed); Listed is false
// when the folder cannot be listed.
struct TFolderEntries {
    bool Listed = false;
    std::vector<std::string> Names;
    std::vector<TPathKind> Kinds;
    // Hashes of the names folded as FastSameText folds them, with the name's index, sorted.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> Folded;
};

// Names that FastSameText calls equal must get equal hashes, or FindInListing would miss them;
// hence the folding before a byte is mixed in. Different names may share a hash, so a hit still
// has to be compared.
std::uint64_t FoldedHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : name) {
        h ^= FoldByte(c);
        h *= 1099511628211ull;
    }
    return h;
}
using TListing = std::shared_ptr<const TFolderEntries>;

// Recursive because, for a folder that can't be listed, FindPathNoCase is called with the lock
// held and locks again in FolderListing.
std::recursive_mutex CacheLock;
// Keyed by the path on disk; a folder that can't be listed is kept too, with Listed false. The
// shared pointers let FindPathNoCase go on using a listing after the lock is released, even if
// another thread clears the map.
std::unordered_map<std::string, TListing> FolderCache;
// Folders as FindPathListed was asked for them (normalised): the folder on disk and its listing,
// or no listing when there is no such folder.
struct TResolvedFolder {
    std::string OnDisk;
    TListing Listing;
};
std::unordered_map<std::string, TResolvedFolder> ResolvedFolders;
std::uint64_t CacheGeneration = 0;

// The kind from the type the listing gave (no status call unless a link or an unknown type).
TPathKind KindOfEntry(const fs::directory_entry& entry) {
    std::error_code ec;
    // A link with a missing target gives pkNone but keeps its place in the listing. Whatever
    // exists and is not a folder counts as a file.
    if (entry.is_directory(ec)) return TPathKind::pkFolder;
    if (ec || !entry.exists(ec) || ec) return TPathKind::pkNone;
    return TPathKind::pkFile;
}

// The listing of a folder on disk; CacheLock is held.
TListing FolderListingLocked(const std::string& folder) {
    {
        const auto it = FolderCache.find(folder);
        if (it != FolderCache.end()) return it->second;
    }
    std::vector<std::pair<std::string, TPathKind>> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    const bool listed = !ec;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec))
        entries.emplace_back(it->path().filename().string(), KindOfEntry(*it));
    // FindInListing needs this order for its binary search, and it makes the first match
    // independent of the order in which the disk returns entries.
    std::sort(entries.begin(), entries.end());
    auto listing = std::make_shared<TFolderEntries>();
    listing->Listed = listed;
    listing->Names.reserve(entries.size());
    listing->Kinds.reserve(entries.size());
    for (auto& [name, kind] : entries) {
        // Must come before the name is moved away below; Names.size() is the index the name is
        // about to get.
        listing->Folded.emplace_back(FoldedHash(name), static_cast<std::uint32_t>(listing->Names.size()));
        listing->Names.push_back(std::move(name));
        listing->Kinds.push_back(kind);
    }
    std::sort(listing->Folded.begin(), listing->Folded.end());
    return FolderCache.emplace(folder, std::move(listing)).first->second;
}

TListing FolderListing(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    return FolderListingLocked(folder);
}

// Index in the listing of the name as written, else of the first name equal by FastSameText; -1 for none.
int FindInListing(const TFolderEntries& entries, std::string_view name) {
    const auto& names = entries.Names;
    // The exact name wins: with "Readme" and "readme" in a folder, "readme" finds itself, while
    // "README" finds "Readme", which sorts first.
    const auto exact = std::lower_bound(names.begin(), names.end(), name);
    if (exact != names.end() && *exact == name) return static_cast<int>(exact - names.begin());
    // Equal hashes are ordered by index: the first that matches is the first name in sorted order.
    const std::uint64_t hash = FoldedHash(name);
    auto it = std::lower_bound(entries.Folded.begin(), entries.Folded.end(), std::make_pair(hash, std::uint32_t{0}));
    for (; it != entries.Folded.end() && it->first == hash; ++it)
        if (FastSameText(names[it->second], name)) return static_cast<int>(it->second);
    return -1;
}

// The folder on disk that a normalised absolute folder path names, with its listing; CacheLock is held.
const TResolvedFolder& ResolveFolderLocked(const std::string& folder) {
    // Recursion resolves and remembers the parent first, then looks up the last name in its
    // listing. The folder must start with "/", where the recursion ends. Missing folders are
    // remembered too. The reference points into ResolvedFolders, so it is good only while
    // CacheLock is held and the map is not cleared.
    if (const auto it = ResolvedFolders.find(folder); it != ResolvedFolders.end()) return it->second;
    TResolvedFolder resolved;
    if (folder == "/") {
        resolved = TResolvedFolder{folder, FolderListingLocked(folder)};
    } else {
        // This reference survives later inserts, because an unordered_map does not move its
        // elements when it grows.
        const TResolvedFolder& parent = ResolveFolderLocked(std::string(PathFolder(folder)));
        const std::string_view name = PathName(folder);
        if (parent.Listing != nullptr && parent.Listing->Listed && name.size() <= MaxNameLength) {
            const int match = FindInListing(*parent.Listing, name);
            // For "/src/main" with the parent found as "/Src", an entry "Main" gives "/Src/Main".
            // A match that is not a folder leaves Listing null, which means no such folder.
            if (match >= 0 && parent.Listing->Kinds[static_cast<std::size_t>(match)] == TPathKind::pkFolder) {
                resolved.OnDisk = parent.OnDisk.size() > 1 ? parent.OnDisk + "/" : parent.OnDisk;
                resolved.OnDisk += parent.Listing->Names[static_cast<std::size_t>(match)];
                resolved.Listing = FolderListingLocked(resolved.OnDisk);
            }
        } else if (parent.Listing != nullptr && !parent.Listing->Listed) {
            // A folder that cannot be listed may still be passed through.
            TPathKind kind = TPathKind::pkNone;
            // A status call needs the right to search the folders on the way, not to read them, so
            // it can succeed where listing failed.
            std::string onDisk = FindPathNoCase(folder, &kind);
            if (kind == TPathKind::pkFolder) resolved = TResolvedFolder{onDisk, FolderListingLocked(onDisk)};
        }
    }
    return ResolvedFolders.emplace(folder, std::move(resolved)).first->second;
}

TPathKind KindOf(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return TPathKind::pkNone;
    return fs::is_directory(st) ? TPathKind::pkFolder : TPathKind::pkFile;
}

}  // namespace

// True for "/" and for an absolute path of "/" separated names none of which is empty, "." or "..".
bool IsNormalAbsolute(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() == 1) return true;
    std::size_t start = 1;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A trailing "/" leaves an empty last part and fails here, as does a backslash, which
        // NormalizePath has to treat as a separator.
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string NormalizePath(std::string_view path) {
    if (IsNormalAbsolute(path)) return std::string(path);
    bool absolute = false;
    if (HasDriveLetter(path)) {
        path.remove_prefix(2);
        absolute = true;
    }
    if (!path.empty() && IsSeparator(path[0])) absolute = true;
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        std::size_t j = i;
        while (j < path.size() && !IsSeparator(path[j])) ++j;
        const std::string_view part = path.substr(i, j - i);
        i = j;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // In "/a/../../b" the first ".." removes "a" and the second has nothing left to remove
            // and is dropped, giving "/b". The relative "a/../../b" keeps it and gives "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) result += '/';
        result += parts[k];
    }
    // "a/.." comes out as "." and an empty path stays empty.
    if (result.empty() && !path.empty()) result = ".";
    return result;
}

bool IsAbsolutePathName(std::string_view path) {
    return (!path.empty() && IsSeparator(path[0])) || HasDriveLetter(path);
}

std::string MakeAbsoluteTo(std::string_view path, std::string_view base) {
    if (IsAbsolutePathName(path)) return NormalizePath(path);
    std::string joined = base.empty() ? CurrentFolder() : std::string(base);
    if (!IsAbsolutePathName(joined)) joined = CurrentFolder() + "/" + joined;
    joined += '/';
    joined += path;
    return NormalizePath(joined);
}

// "/a/b" gives "/a", and "/a" gives "/". The result is a view into path, whose text must outlive
// it.
std::string_view PathFolder(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string_view PathName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SamePathText(std::string_view a, std::string_view b) {
    return FastSameText(NormalizePath(a), NormalizePath(b));
}

bool PathIsInside(std::string_view path, std::string_view folder, bool orSame) {
    const std::string p = NormalizePath(path);
    const std::string f = NormalizePath(folder);
    if (f.empty()) return false;
    if (p.size() == f.size()) return orSame && FastSameText(p, f);
    if (p.size() < f.size() || !FastSameText(std::string_view(p).substr(0, f.size()), f)) return false;
    // The match must end where a name ends: "/src2/a" begins with "/src", but a "2" follows. The
    // root already ends in its separator.
    return f == "/" || p[f.size()] == '/';
}

std::string FindPathNoCase(std::string_view path, TPathKind* kind) {
    if (kind) *kind = TPathKind::pkNone;
    if (path.empty() || path.size() > MaxPathLength) return {};
    const std::string full = MakeAbsoluteTo(path, {});
    if (full.size() > MaxPathLength) return {};
    // One status call settles a path that exists as written. The walk uses cached listings, so an
    // entry made after its folder was listed is found by exact spelling alone until that listing
    // is dropped.
    TPathKind found = KindOf(full);
    std::string result;
    if (found != TPathKind::pkNone) {
        result = full;
    } else {
        result = "/";
        std::size_t i = 1;
        while (i < full.size()) {
            std::size_t j = full.find('/', i);
            if (j == std::string::npos) j = full.size();
            const std::string_view name = std::string_view(full).substr(i, j - i);
            i = j + 1;
            if (name.size() > MaxNameLength) return {};
            const TListing listing = FolderListing(result);
            const int match = FindInListing(*listing, name);
            if (match < 0) return {};
            if (result.size() > 1) result += '/';
            result += listing->Names[static_cast<std::size_t>(match)];
        }
        // The listing may be out of date, or the entry a link without a target, so the disk is
        // asked again.
        found = KindOf(result);
        if (found == TPathKind::pkNone) return {};
    }
    if (kind) *kind = found;
    return result;
}

namespace {

// The name in a resolved folder, as FindPathListed answers; folderText is the folder as asked
// (normalised), for a folder that cannot be listed. CacheLock is held.
std::string FindInFolderLocked(const TResolvedFolder& folder, std::string_view folderText, std::string_view name,
                               TPathKind* kind) {
    if (folder.Listing == nullptr) return {};
    if (!folder.Listing->Listed) {
        std::string full(folderText);
        if (full.size() > 1) full += '/';
        return FindPathNoCase(full.append(name), kind);
    }
    const int match = name.size() <= MaxNameLength ? FindInListing(*folder.Listing, name) : -1;
    // The order of the tests keeps -1 from being used as an index.
    if (match < 0 || folder.Listing->Kinds[static_cast<std::size_t>(match)] == TPathKind::pkNone) return {};
    std::string result = folder.OnDisk.size() > 1 ? folder.OnDisk + "/" : folder.OnDisk;
    result += folder.Listing->Names[static_cast<std::size_t>(match)];
    if (kind) *kind = folder.Listing->Kinds[static_cast<std::size_t>(match)];
    return result;
}

}  // namespace

std::string FindPathListed(std::string_view path, TPathKind* kind) {
    if (kind) *kind = TPathKind::pkNone;
    if (path.empty() || path.size() > MaxPathLength) return {};
    const std::string full = MakeAbsoluteTo(path, {});
    if (full.size() > MaxPathLength) return {};
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    // The root has no name to look up in a parent, so it is answered here.
    if (full == "/") {
        if (kind) *kind = TPathKind::pkFolder;
        return full;
    }
    const std::string folder(PathFolder(full));
    return FindInFolderLocked(ResolveFolderLocked(folder), folder, PathName(full), kind);
}

std::string FindNameListed(const std::string& folder, std::string_view name, TPathKind* kind) {
    if (kind) *kind = TPathKind::pkNone;
    if (folder.size() + 1 + name.size() > MaxPathLength) return {};
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    return FindInFolderLocked(ResolveFolderLocked(folder), folder, name, kind);
}

bool FileExistsNoCase(std::string_view path) {
    TPathKind kind;
    // FindPathNoCase sets kind before anything else, so it is defined even for a path that is
    // refused.
    FindPathNoCase(path, &kind);
    return kind == TPathKind::pkFile;
}

bool FolderExistsNoCase(std::string_view path) {
    TPathKind kind;
    FindPathNoCase(path, &kind);
    return kind == TPathKind::pkFolder;
}

bool ListedNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    const TResolvedFolder& resolved = ResolveFolderLocked(folder);
    if (resolved.Listing == nullptr) return true;
    if (!resolved.Listing->Listed) return false;
    names = resolved.Listing->Names;
    return true;
}

// Read this before building from the listings: a clear in between then shows up as a different
// number.
std::uint64_t FolderCacheGeneration() {
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    return CacheGeneration;
}

void ClearFolderCache() {
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    FolderCache.clear();
    // Both maps must go, since the resolved folders hold the old listings and would go on
    // answering from them.
    ResolvedFolders.clear();
    ++CacheGeneration;
}

void ForgetFolderOf(std::string_view path) {
    // Copied within this statement, because PathFolder returns a view into a temporary.
    const std::string folder(PathFolder(MakeAbsoluteTo(path, {})));
    std::lock_guard<std::recursive_mutex> lock(CacheLock);
    FolderCache.erase(folder);
    // Cleared as a whole: the keys are spellings as asked for, and do not tell which entries lead
    // to the changed folder or were remembered as missing from it.
    ResolvedFolders.clear();
    ++CacheGeneration;
}

}  // namespace vordin
