// File services: backups, copies, folder trees, path-name tests and reads retried while a file is held.
// Names may be written Windows-style ("\", "/", a drive); files are found whatever their letter case.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

// 'name.rpt' -> 'name.~rpt'; 'name' -> 'name.~'.
std::string GetBackupFileName(std::string_view fileName);
// Moves fileName to its backup name, replacing an older backup; nothing when the file does not exist.
void BackupFile(std::string_view fileName);
void DeleteFileIfExists(std::string_view fileName);
// Copies every byte of source into dest (created or replaced); raises EFileError.
void CopyFileContents(std::string_view source, std::string_view dest);
// Creates dir and its missing parents; failures leave things as they are.
void ForceDirectory(std::string_view dir);

bool HasPathDelimiter(std::string_view name);
// 'C:...' or a network share '\\server\share'.
bool HasDrive(std::string_view fileName);
// The absolute path of fileName against the current folder, as it exists on disk when it does.
std::string MakeAbsolutePath(std::string_view fileName);
bool IsRelativePath(std::string_view path);
// fileName taken relative to dir (an absolute fileName stays itself), normalised; empty when too long.
std::string CombinePath(std::string_view dir, std::string_view fileName);
// D := fileName when fileNameIsFolder, else its folder. True when D is folder, or, with allowPrefix,
// lies below it; names compare whole (FastSameText), so 'C:\src2' is not in 'C:\src'.
bool IsInFolder(std::string_view fileName, std::string_view folder, bool allowPrefix, bool fileNameIsFolder);
// pos (1-based) is the directive's first letter; on true, namePos is the position of the file name.
bool IsIncludeDirective(std::string_view line, int pos, int& namePos);

// Whole file into bytes, or its lines into list (split on CR LF, LF and CR); a failed read is tried up
// to three times, three seconds apart; the last failure raises EFileError. A missing file fails at once.
void LoadStreamWithRetry(const std::string& fileName, std::string& bytes);
void LoadStringsWithRetry(const std::string& fileName, TStringList& list);

// The wait between attempts (seconds); returns the previous one.
using TRetryDelay = std::function<void(int seconds)>;
TRetryDelay SetRetryDelay(TRetryDelay delay);

}  // namespace vordin
