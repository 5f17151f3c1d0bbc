#include "platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/PathNames.h"

namespace vordin {

namespace {

std::string EnvFolder(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !IsAbsolutePathName(v)) return {};
    return NormalizePath(v);
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs ("$HOME/..." or an absolute path); empty when absent.
std::string UserDirsDocuments(const std::string& configFolder, const std::string& home) {
    if (configFolder.empty()) return {};
    std::ifstream in(configFolder + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        std::string_view s = line;
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        if (s.substr(0, key.size()) != key) continue;
        s.remove_prefix(key.size());
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
        std::string value;
        if (s.substr(0, 5) == "$HOME") {
            if (home.empty()) return {};
            value = home + std::string(s.substr(5));
        } else {
            value = std::string(s);
        }
        return IsAbsolutePathName(value) ? NormalizePath(value) : std::string();
    }
    return {};
}

}  // namespace

std::string XdgConfigFolder() {
    std::string folder = EnvFolder("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = EnvFolder("HOME");
        if (!home.empty()) folder = NormalizePath(home + "/.config");
    }
    return folder;
}

std::string XdgDocumentsFolder() {
    std::string folder = EnvFolder("XDG_DOCUMENTS_DIR");
    if (!folder.empty()) return folder;
    const std::string home = EnvFolder("HOME");
    folder = UserDirsDocuments(XdgConfigFolder(), home);
    if (folder.empty() && !home.empty()) folder = NormalizePath(home + "/Documents");
    return folder;
}

std::string ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace vordin
