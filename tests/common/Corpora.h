// The shared folder of real code bases beside the repository (absent in a user's clone).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vordin::test {

// $VORDIN_CORPORA, else "../shared/corpora" beside the repository; empty when that is no folder.
inline std::string SharedCorporaFolder() {
    const char* named = std::getenv("VORDIN_CORPORA");
    const std::string folder =
        named && *named ? std::string(named) : std::string(VORDIN_SOURCE_DIR) + "/../shared/corpora";
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

}  // namespace vordin::test
