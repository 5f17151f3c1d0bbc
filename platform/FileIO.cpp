#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/PathNames.h"

namespace vordin {

EFileError::EFileError(const std::string& message, int code) : EVordinError(message), Code(code) {}

bool EFileError::NotFound() const { return Code == ENOENT || Code == ENOTDIR || Code == ENAMETOOLONG; }

namespace {

[[noreturn]] void RaiseFileError(const std::string& fileName, int code) {
    throw EFileError("Cannot open file \"" + fileName + "\". " + std::strerror(code), code);
}

}  // namespace

void ReadFileBytes(const std::string& fileName, std::string& bytes) {
    std::string path = FindPathNoCase(fileName);
    if (path.empty()) path = NormalizePath(fileName);
    if (path.empty() || path.size() > MaxPathLength) RaiseFileError(fileName, ENAMETOOLONG);
    // Without blocking, so that a named pipe or a device is refused instead of waited on or read forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) RaiseFileError(fileName, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        RaiseFileError(fileName, code);
    }
    std::string data;
    // The size is a hint only: the file may still grow or shrink while it is read.
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            RaiseFileError(fileName, code);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    bytes = std::move(data);
}

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

bool ReadFileStamp(const std::string& fileName, TFileStamp& stamp) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<std::int64_t>(st.st_size);
    stamp.ModifiedNs = Nanoseconds(st.st_mtim);
    stamp.ChangedNs = Nanoseconds(st.st_ctim);
    return true;
}

std::int64_t FileClockNowNs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

namespace {

// Position of the first CR or LF at or after i; n when none. Eight bytes are tested at once for a
// byte below 14; each such byte is then looked at.
inline std::size_t NextLineBreak(const char* d, std::size_t n, std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, d + i, 8);
            for (std::uint64_t m = (w - ones * 14) & ~w & highs; m != 0; m &= m - 1) {
                const std::size_t k = i + static_cast<std::size_t>(std::countr_zero(m) >> 3);
                if (d[k] == '\r' || d[k] == '\n') return k;
            }
        }
    }
    for (; i < n; ++i)
        if (d[i] == '\r' || d[i] == '\n') return i;
    return n;
}

}  // namespace

std::string_view WithoutUtf8Bom(std::string_view text) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (text.starts_with(Bom)) text.remove_prefix(Bom.size());
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 16 + 1);
    const char* const data = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = NextLineBreak(data, n, 0); i < n; i = NextLineBreak(data, n, start)) {
        lines.push_back(text.substr(start, i - start));
        if (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace vordin
