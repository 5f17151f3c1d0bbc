// File services: backups, copies, folder trees, path-name tests and reads retried while a file is held.
// Names may be written Windows-style ("\", "/", a drive); files are found whatever their letter case.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/FileIO.h"
#include "support/StringList.h"

namespace vordin {

// 'name.rpt' -> 'name.~rpt'; 'name' -> 'name.~'.
std::string GetBackupFileName(std::string_view fileName);
// Moves fileName to its backup name, replacing an older backup; nothing when the file does not exist.
void BackupFile(std::string_view fileName);
void DeleteFileIfExists(std::string_view fileName);
// Copies every byte of source into dest (created or replaced); raises EFileError.
void CopyFileContents(std::string_view source, std::string_view dest);
// Creates dir and its missing parents; failures leave things as they are. Returns 0 when dir exists
// afterwards, else the system's reason (errno) of the step that failed.
int ForceDirectory(std::string_view dir);
// Replaces fileName by a file holding bytes in one step: the bytes go into a new temporary file of its
// own in the same folder ("<name>.XXXXXX", created exclusively), which is renamed over fileName once it
// is complete. The new file takes the old file's permissions (0666 less the umask for a new file).
// keepBackup keeps the old file (found in any letter case) under its backup name, replacing an older
// backup, only once the new file stands; fileName never goes missing on the way. Raises EFileError
// 'Cannot create file "<fileName>". <reason>' with the reason of the step that failed: fileName and
// its backup then stay as they were and the temporary file is gone. When the new file stands but the
// old one cannot be kept as its backup (a folder has the backup's name), raises EBackupError instead.
void ReplaceFile(const std::string& fileName, std::string_view bytes, bool keepBackup = false);

// The new file was written, but the old one is not kept: 'Cannot create backup file "<backup>". <reason>'.
class EBackupError : public EFileError {
public:
    using EFileError::EFileError;
};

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

// For tests: called by ReplaceFile with fileName before the bytes are written; a non-zero errno fails
// the write with that reason (a full disk). Returns the previous one.
using TWriteFault = std::function<int(const std::string& fileName)>;
TWriteFault SetWriteFault(TWriteFault fault);

}  // namespace vordin
