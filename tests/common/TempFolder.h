// Test helpers: a temporary folder tree removed afterwards, and environment variables set for one scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vordin::test {

class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vordin-XXXXXX").string();
        // mkdtemp puts the name it made into pattern itself, so it needs a writable string; on
        // failure Root stays empty.
        if (::mkdtemp(pattern.data())) Root = pattern;
    }
    ~TTempFolder() {
        std::error_code ec;
        // An empty Root means no folder was made; the error_code keeps a failed removal from
        // throwing out of the destructor.
        if (!Root.empty()) std::filesystem::remove_all(Root, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return Root; }
    std::string operator/(const std::string& rel) const { return Root + "/" + rel; }

    // Writes a file (creating its folders); returns its path.
    std::string Write(const std::string& rel, const std::string& content = {}) const {
        const std::filesystem::path p = Root + "/" + rel;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps "\r\n" as given; the temporary stream is closed at the end of the
        // statement, before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::string Folder(const std::string& rel) const {
        std::filesystem::create_directories(Root + "/" + rel);
        return Root + "/" + rel;
    }

private:
    std::string Root;
};

class TScopedEnv {
public:
    // value nullopt unsets the variable.
    TScopedEnv(std::string name, const std::optional<std::string>& value) : Name(std::move(name)) {
        // Copied before the variable changes, since setenv may invalidate the pointer that getenv
        // gave.
        if (const char* old = std::getenv(Name.c_str())) Old = old;
        if (value) ::setenv(Name.c_str(), value->c_str(), 1);
        else ::unsetenv(Name.c_str());
    }
    ~TScopedEnv() {
        if (Old) ::setenv(Name.c_str(), Old->c_str(), 1);
        else ::unsetenv(Name.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string Name;
    // Without a value when the variable was unset, which differs from an empty value.
    std::optional<std::string> Old;
};

}  // namespace vordin::test
