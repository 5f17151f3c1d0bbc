// Test helpers for file writes: a write that fails as on a full disk, and the entries of a folder.
#pragma once

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/BFile.h"

namespace vordin::test {

// For one scope, every file written through ReplaceFile whose name ends with suffix fails with code
// (or as a given fault decides).
class TScopedWriteFault {
public:
    explicit TScopedWriteFault(std::string suffix = {}, int code = ENOSPC)
        : Old(SetWriteFault([suffix = std::move(suffix), code](const std::string& fileName) {
              return fileName.ends_with(suffix) ? code : 0;
          })) {}
    // fault decides every write: the errno it returns for a file name, or 0.
    explicit TScopedWriteFault(TWriteFault fault) : Old(SetWriteFault(std::move(fault))) {}
    ~TScopedWriteFault() { SetWriteFault(Old); }
    TScopedWriteFault(const TScopedWriteFault&) = delete;
    TScopedWriteFault& operator=(const TScopedWriteFault&) = delete;

private:
    TWriteFault Old;
};

// The names in folder, sorted: what a write left behind.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vordin::test
