// Whole-file reads with the system's file error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VordinError.h"

namespace vordin {

// A file that cannot be opened or read; Code is the errno value.
class EFileError : public EVordinError {
public:
    EFileError(const std::string& message, int code);
    int Code;
    // The file does not exist (no retry can help).
    bool NotFound() const;
};

// Replaces bytes with the content of the file, found case-insensitively (FindPathNoCase).
// Raises EFileError: 'Cannot open file "<name>". <reason>'.
void ReadFileBytes(const std::string& fileName, std::string& bytes);

// One state of a file on disk: which file it is, its size and its modification and change times. Two
// equal stamps mean an unchanged file unless it was changed within the granularity of the file times.
struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the regular file fileName (the name as written); false for anything else.
bool ReadFileStamp(const std::string& fileName, TFileStamp& stamp);
// Now, on the clock the file times come from, in nanoseconds.
std::int64_t FileClockNowNs();

// The lines of text, split on CR LF, LF and lone CR; a final line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

// text without the UTF-8 byte-order mark it may start with.
std::string_view WithoutUtf8Bom(std::string_view text);

}  // namespace vordin
