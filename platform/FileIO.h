// Whole-file reads with the system's file error.
#pragma once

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

// The lines of text, split on CR LF, LF and lone CR; a final line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace vordin
