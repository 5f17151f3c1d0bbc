#include "support/BFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "support/GTools.h"
#include "support/GAsmCode.h"
#include "support/GString.h"

namespace vordin {

namespace fs = std::filesystem;

namespace {

void SleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

std::mutex DelayLock;
TRetryDelay RetryDelay = SleepSeconds;

void WaitBeforeRetry() {
    TRetryDelay delay;
    {
        std::lock_guard<std::mutex> lock(DelayLock);
        delay = RetryDelay;
    }
    if (delay) delay(3);
}

std::string ExistingFile(std::string_view fileName) {
    TPathKind kind;
    std::string path = FindPathNoCase(fileName, &kind);
    return kind == TPathKind::pkFile ? path : std::string();
}

std::mutex FaultLock;
TWriteFault WriteFault;

int InjectedFault(const std::string& fileName) {
    TWriteFault fault;
    {
        std::lock_guard<std::mutex> lock(FaultLock);
        fault = WriteFault;
    }
    return fault ? fault(fileName) : 0;
}

// Makes a name that nothing has yet: path, "." and six random letters or digits. make creates the entry
// and returns 0 or the errno; a name that exists already is replaced by another.
template <class Make>
int MakeUniqueName(const std::string& path, std::string& name, Make make) {
    static constexpr std::string_view Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    int code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        name = path + ".";
        for (int i = 0; i < 6; ++i) name += Chars[random() % Chars.size()];
        code = make(name);
    }
    return code;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The temporary file, complete and on disk; returns 0 or the errno of the step that failed.
int WriteNewFile(const std::string& fileName, std::string_view bytes, const std::string& old, std::string& temp) {
    int fd = -1;
    const int code = MakeUniqueName(fileName, temp, [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    });
    if (code != 0) {
        temp.clear();
        return code;
    }
    struct stat st {};
    if (!old.empty() && ::stat(old.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    int result = InjectedFault(fileName);
    if (result == 0) result = WriteAll(fd, bytes);
    // Some file systems report a full disk only when the data goes to disk.
    if (result == 0 && ::fsync(fd) != 0) result = errno;
    if (::close(fd) != 0 && result == 0 && errno != EINTR) result = errno;
    if (result != 0) {
        ::unlink(temp.c_str());
        temp.clear();
    }
    return result;
}

}  // namespace

std::string GetBackupFileName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart) return std::string(fileName) + ".~";
    return std::string(fileName.substr(0, dot)) + ".~" + std::string(fileName.substr(dot + 1));
}

void BackupFile(std::string_view fileName) {
    const std::string path = ExistingFile(fileName);
    if (path.empty()) return;
    const std::string backup = GetBackupFileName(path);
    DeleteFileIfExists(backup);
    std::error_code ec;
    fs::rename(path, backup, ec);
    ForgetFolderOf(path);
}

void DeleteFileIfExists(std::string_view fileName) {
    const std::string path = ExistingFile(fileName);
    if (path.empty()) return;
    std::error_code ec;
    fs::remove(path, ec);
    ForgetFolderOf(path);
}

void CopyFileContents(std::string_view source, std::string_view dest) {
    std::string bytes;
    ReadFileBytes(std::string(source), bytes);
    std::string target = ExistingFile(dest);
    if (target.empty()) target = MakeAbsoluteTo(dest, {});
    ForgetFolderOf(target);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    errno = 0;
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) {
        const int code = errno ? errno : EIO;
        throw EFileError("Cannot create file \"" + std::string(dest) + "\". " + std::strerror(code), code);
    }
}

int ForceDirectory(std::string_view dir) {
    const std::string full = MakeAbsoluteTo(dir, {});
    if (full.size() > MaxPathLength) return ENAMETOOLONG;
    // Reuse folders that exist in another letter case; create the rest.
    std::string current = "/";
    std::size_t i = 1;
    while (i < full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        const std::string next = (current.size() > 1 ? current + "/" : current) + full.substr(i, j - i);
        i = j + 1;
        TPathKind kind;
        const std::string existing = FindPathNoCase(next, &kind);
        if (kind == TPathKind::pkFolder) {
            current = existing;
            continue;
        }
        // A file stands where a folder must be.
        if (kind == TPathKind::pkFile) return ENOTDIR;
        std::error_code ec;
        ForgetFolderOf(next);
        if (!fs::create_directory(next, ec) && ec) return ec.value();
        current = next;
    }
    return 0;
}

void ReplaceFile(const std::string& fileName, std::string_view bytes, bool keepBackup) {
    const auto fail = [&fileName](int code) {
        ForgetFolderOf(fileName);
        throw EFileError("Cannot create file \"" + fileName + "\". " + std::strerror(code), code);
    };
    // Another process may have changed the folder since it was listed.
    ForgetFolderOf(fileName);
    struct stat st {};
    // Else an old file is one of another letter case.
    const bool exact = ::lstat(fileName.c_str(), &st) == 0;
    const std::string old = ExistingFile(fileName);
    std::string temp;
    if (const int code = WriteNewFile(fileName, bytes, old, temp)) fail(code);
    // The old file gets a second name first (a link), so that it stands under its own name until the
    // new one replaces it and the older backup until the old file replaces that; without links it is
    // moved to the backup name right before the new file takes its place.
    std::string backup, held, older;
    bool moved = false;
    // Why the old file cannot be kept under the backup name.
    int backupCode = 0;
    if (keepBackup && !old.empty()) {
        backup = GetBackupFileName(old);
        // An older backup in another letter case goes once the backup takes its place.
        older = ExistingFile(backup);
        if (PathName(older) == PathName(backup)) older.clear();
        const int linked = MakeUniqueName(backup, held, [&old](const std::string& name) {
            return ::link(old.c_str(), name.c_str()) == 0 ? 0 : errno;
        });
        if (linked != 0) held.clear();
        // ENOENT: another writer has just replaced the old file and kept it.
        if (linked != 0 && linked != ENOENT) {
            moved = ::rename(old.c_str(), backup.c_str()) == 0;
            if (!moved) backupCode = errno;
        }
    }
    if (::rename(temp.c_str(), fileName.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        if (!held.empty()) ::unlink(held.c_str());
        if (moved) ::rename(backup.c_str(), old.c_str());
        fail(code);
    }
    bool backedUp = moved;
    if (!held.empty()) {
        backedUp = ::rename(held.c_str(), backup.c_str()) == 0;
        if (!backedUp) backupCode = errno;
        // Gone unless it and the backup were already the same file (rename then does nothing).
        ::unlink(held.c_str());
        // The old file of another letter case lives on as the backup alone.
        if (backedUp && !exact) ::unlink(old.c_str());
    }
    if (backedUp && !older.empty()) ::unlink(older.c_str());
    ForgetFolderOf(fileName);
    if (backupCode != 0)
        throw EBackupError("Cannot create backup file \"" + backup + "\". " + std::strerror(backupCode), backupCode);
}

bool HasPathDelimiter(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

bool HasDrive(std::string_view fileName) {
    if (fileName.size() >= 2 && fileName[1] == ':' &&
        ((fileName[0] >= 'A' && fileName[0] <= 'Z') || (fileName[0] >= 'a' && fileName[0] <= 'z'))) {
        return true;
    }
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    return fileName.size() > 2 && sep(fileName[0]) && sep(fileName[1]) && !sep(fileName[2]);
}

std::string MakeAbsolutePath(std::string_view fileName) {
    if (fileName.empty()) return {};
    std::string found = FindPathNoCase(fileName);
    return found.empty() ? MakeAbsoluteTo(fileName, {}) : found;
}

bool IsRelativePath(std::string_view path) { return !path.empty() && !IsAbsolutePathName(path); }

std::string CombinePath(std::string_view dir, std::string_view fileName) {
    std::string joined;
    if (IsAbsolutePathName(fileName) || dir.empty()) {
        joined = fileName;
    } else {
        joined.reserve(dir.size() + 1 + fileName.size());
        joined.append(dir).append(1, '/').append(fileName);
    }
    std::string result = NormalizePath(joined);
    return result.size() > MaxPathLength ? std::string() : result;
}

bool IsInFolder(std::string_view fileName, std::string_view folder, bool allowPrefix, bool fileNameIsFolder) {
    const std::string path = NormalizePath(fileName);
    const std::string_view d = fileNameIsFolder ? std::string_view(path) : PathFolder(path);
    if (d.empty() || TrimView(folder).empty()) return false;
    return allowPrefix ? PathIsInside(d, folder, true) : SamePathText(d, folder);
}

bool IsIncludeDirective(std::string_view line, int pos, int& namePos) {
    const long long len = static_cast<long long>(line.size());
    const long long p = pos;
    if (p < 1 || len <= p + 2) return false;
    auto at = [&](long long i) { return line[static_cast<std::size_t>(i - 1)]; };
    if (at(p) != 'I' && at(p) != 'i') return false;
    if (at(p + 1) == ' ') {
        namePos = pos + 2;
        return true;
    }
    if (len <= p + 7) return false;
    constexpr std::string_view rest = "NCLUDE";
    for (int k = 0; k < 6; ++k) {
        if ((at(p + 1 + k) & ~0x20) != rest[static_cast<std::size_t>(k)]) return false;
    }
    if (at(p + 7) != ' ') return false;
    namePos = pos + 8;
    return true;
}

void LoadStreamWithRetry(const std::string& fileName, std::string& bytes) {
    for (int attempt = 1;; ++attempt) {
        try {
            ReadFileBytes(fileName, bytes);
            return;
        } catch (const EFileError& e) {
            if (attempt >= 3 || e.NotFound()) throw;
        }
        WaitBeforeRetry();
    }
}

void LoadStringsWithRetry(const std::string& fileName, TStringList& list) {
    std::string bytes;
    LoadStreamWithRetry(fileName, bytes);
    list.Clear();
    TextToLines(bytes, list);
}

TRetryDelay SetRetryDelay(TRetryDelay delay) {
    std::lock_guard<std::mutex> lock(DelayLock);
    std::swap(RetryDelay, delay);
    return delay;
}

TWriteFault SetWriteFault(TWriteFault fault) {
    std::lock_guard<std::mutex> lock(FaultLock);
    std::swap(WriteFault, fault);
    return fault;
}

}  // namespace vordin
