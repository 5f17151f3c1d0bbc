// Read-only view of the user's registry (HKEY_CURRENT_USER) taken from a registry export file:
// regedit's text format ("Windows Registry Editor Version 5.00" or "REGEDIT4") or Wine's user.reg.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vordin {

class TRegistryFile {
public:
    // Replaces the content with the file's; false (and empty) when it is missing, unreadable or has no
    // known header. Lines that cannot be read are skipped.
    bool LoadFromFile(const std::string& fileName);
    bool LoadFromText(std::string_view text);
    void Clear() {
        Keys.clear();
        Wine = false;
    }

    // Key paths are relative to HKEY_CURRENT_USER ("Software\Borland\Delphi\7.0"); keys and value names
    // compare case-insensitively; "" or "@" names the default value. String, expandable string and
    // DWORD values (as decimal text) can be read; false for anything else or anything missing.
    bool ReadString(std::string_view key, std::string_view name, std::string& value) const;
    bool KeyExists(std::string_view key) const;
    std::size_t KeyCount() const { return Keys.size(); }
    // True when the content came from Wine's own registry file.
    bool IsWine() const { return Wine; }

private:
    struct TValue {
        std::string Name;
        std::string Data;
    };
    std::unordered_map<std::string, std::vector<TValue>> Keys;  // by folded key path
    bool Wine = false;
};

// The registry file of this user: $VORDIN_REGISTRY, else $WINEPREFIX/user.reg (default ~/.wine/user.reg)
// when it exists; empty when there is none.
std::string UserRegistryFileName();

// A string value of the user's registry file, read again whenever the file changes; empty when the file,
// the key or the value is missing. Never throws.
std::string ReadUserRegistryString(std::string_view key, std::string_view name);

// Paths read from the user's registry (one path or a ";" list) with every leading drive ("C:") replaced
// by the folder that stands for it under Wine, <prefix>/dosdevices/c:, when the registry file in use is
// Wine's (its folder being the prefix) and that folder exists; every other path stays as it is.
// Never throws.
std::string MapWineDrives(std::string_view paths);

}  // namespace vordin
