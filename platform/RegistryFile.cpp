#include "platform/RegistryFile.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>

#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "platform/TextFold.h"

namespace vordin {

namespace {

enum class TFormat { fmNone, fmRegedit5, fmRegedit4, fmWine };

constexpr std::string_view UserRoot = "HKEY_CURRENT_USER";

// One byte per character: code units above 255 have no 8-bit form.
void AppendUnit(std::string& out, unsigned unit) { out += unit < 256 ? static_cast<char>(unit) : '?'; }

std::string DecodeFileBytes(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::string out;
        out.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            AppendUnit(out, static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        return out;
    }
    return std::string(WithoutUtf8Bom(bytes));
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one backslash escape starting after the backslash at s[i]; appends the character.
void ReadEscape(std::string_view s, std::size_t& i, std::string& out) {
    const char c = s[i++];
    switch (c) {
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'a': out += '\a'; return;
        case 'b': out += '\b'; return;
        case 'e': out += '\x1B'; return;
        case 'f': out += '\f'; return;
        case 'v': out += '\v'; return;
        case 'x': {
            unsigned v = 0;
            int n = 0;
            for (; n < 4 && i < s.size() && HexDigit(s[i]) >= 0; ++n) v = v * 16 + HexDigit(s[i++]);
            if (n == 0) out += 'x';
            else AppendUnit(out, v);
            return;
        }
        default:
            if (c >= '0' && c <= '7') {
                unsigned v = c - '0';
                for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n) v = v * 8 + (s[i++] - '0');
                AppendUnit(out, v);
                return;
            }
            out += c;  // "\\", "\"" and any other character stand for themselves
    }
}

// A quoted text starting at s[i] == '"'; i ends after the closing quote. False when it is not closed.
bool ReadQuoted(std::string_view s, std::size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') return true;
        if (c == '\\' && i < s.size()) ReadEscape(s, i, out);
        else out += c;
    }
    return false;
}

std::string FoldKey(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return FoldedText(key);
}

// "xx,xx,..." into bytes; false on anything else.
bool ReadHexBytes(std::string_view s, std::string& bytes) {
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == ',' || c == ' ' || c == '\t' || c == '\\') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size() || HexDigit(c) < 0 || HexDigit(s[i + 1]) < 0) return false;
        bytes += static_cast<char>(HexDigit(c) * 16 + HexDigit(s[i + 1]));
        i += 2;
    }
    return true;
}

// The text of a hex string value up to its terminating zero: UTF-16LE, or 8-bit for REGEDIT4.
std::string HexToText(std::string_view bytes, bool wide) {
    std::string out;
    if (!wide) return std::string(bytes.substr(0, bytes.find('\0')));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (unit == 0) break;
        AppendUnit(out, unit);
    }
    return out;
}

// The data of one value in text form; false for kinds that are not read as text or malformed data.
bool ReadData(std::string_view s, TFormat format, std::string& data) {
    if (!s.empty() && s[0] == '"') {
        std::size_t i = 0;
        return ReadQuoted(s, i, data);
    }
    if (s.substr(0, 7) == "str(2):" || s.substr(0, 7) == "str(1):") {
        std::size_t i = 7;
        return ReadQuoted(s, i, data);
    }
    if (s.substr(0, 6) == "dword:") {
        const std::string_view digits = TrimBlanks(s.substr(6));
        if (digits.empty() || digits.size() > 8) return false;
        unsigned long v = 0;
        for (char c : digits) {
            if (HexDigit(c) < 0) return false;
            v = v * 16 + HexDigit(c);
        }
        data = std::to_string(v);
        return true;
    }
    if (s.substr(0, 7) == "hex(2):" || s.substr(0, 7) == "hex(1):") {
        std::string bytes;
        if (!ReadHexBytes(s.substr(7), bytes)) return false;
        data = HexToText(bytes, format != TFormat::fmRegedit4);
        return true;
    }
    return false;
}

TFormat HeaderFormat(std::string_view line) {
    line = TrimBlanks(line);
    if (line == "Windows Registry Editor Version 5.00") return TFormat::fmRegedit5;
    if (line == "REGEDIT4") return TFormat::fmRegedit4;
    if (line.substr(0, 21) == "WINE REGISTRY Version") return TFormat::fmWine;
    return TFormat::fmNone;
}

}  // namespace

bool TRegistryFile::LoadFromFile(const std::string& fileName) {
    Clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    return LoadFromText(DecodeFileBytes(bytes.str()));
}

bool TRegistryFile::LoadFromText(std::string_view text) {
    Clear();
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t n = 0;
    while (n < lines.size() && TrimBlanks(lines[n]).empty()) ++n;
    const TFormat format = n < lines.size() ? HeaderFormat(lines[n]) : TFormat::fmNone;
    if (format == TFormat::fmNone) return false;
    Wine = format == TFormat::fmWine;
    std::vector<TValue>* current = nullptr;
    std::string line;
    for (++n; n < lines.size(); ++n) {
        line.assign(TrimBlanks(lines[n]));
        // Hex data goes on over lines that end in a backslash.
        while (!line.empty() && line.back() == '\\' && line[0] != '[' && n + 1 < lines.size()) {
            line.pop_back();
            line += TrimBlanks(lines[++n]);
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            current = nullptr;
            std::string key;
            if (format == TFormat::fmWine) {
                std::size_t i = 1;
                while (i < line.size() && line[i] != ']') {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        ++i;
                        ReadEscape(line, i, key);
                    } else {
                        key += line[i++];
                    }
                }
                if (i >= line.size()) continue;
            } else {
                const std::size_t close = line.rfind(']');
                if (close == std::string::npos) continue;
                const std::string_view name = std::string_view(line).substr(1, close - 1);
                if (name.size() < UserRoot.size() || !FastSameText(name.substr(0, UserRoot.size()), UserRoot) ||
                    (name.size() > UserRoot.size() && name[UserRoot.size()] != '\\')) {
                    continue;  // another root, or a key to delete
                }
                key = name.substr(UserRoot.size());
            }
            current = &Keys[FoldKey(key)];
            continue;
        }
        if (!current) continue;
        std::string name;
        std::size_t i = 0;
        if (line[0] == '@') {
            i = 1;
        } else if (!ReadQuoted(line, i, name)) {
            continue;
        }
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string data;
        if (!ReadData(TrimBlanks(std::string_view(line).substr(i)), format, data)) continue;
        bool replaced = false;
        for (TValue& v : *current) {
            if (FastSameText(v.Name, name)) {
                v.Data = data;
                replaced = true;
                break;
            }
        }
        if (!replaced) current->push_back({std::move(name), std::move(data)});
    }
    return true;
}

bool TRegistryFile::ReadString(std::string_view key, std::string_view name, std::string& value) const {
    const auto it = Keys.find(FoldKey(key));
    if (it == Keys.end()) return false;
    if (name == "@") name = {};
    for (const TValue& v : it->second) {
        if (FastSameText(v.Name, name)) {
            value = v.Data;
            return true;
        }
    }
    return false;
}

bool TRegistryFile::KeyExists(std::string_view key) const { return Keys.count(FoldKey(key)) != 0; }

std::string UserRegistryFileName() {
    if (const char* named = std::getenv("VORDIN_REGISTRY")) return named;
    std::string prefix;
    if (const char* wine = std::getenv("WINEPREFIX"); wine && *wine) {
        prefix = wine;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        prefix = std::string(home) + "/.wine";
    } else {
        return {};
    }
    std::string fileName = prefix + "/user.reg";
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? fileName : std::string();
}

namespace {

// Runs use(registry, fileName) on the user's registry file, loaded again whenever it changed, under a
// lock; false when there is no such file.
template <class TUse>
bool UseUserRegistry(TUse&& use) {
    static std::mutex lock;
    static TRegistryFile registry;
    static std::string loadedName;
    static struct timespec loadedTime {};
    static off_t loadedSize = -1;
    const std::string fileName = UserRegistryFileName();
    if (fileName.empty()) return false;
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> guard(lock);
    if (fileName != loadedName || st.st_size != loadedSize || st.st_mtim.tv_sec != loadedTime.tv_sec ||
        st.st_mtim.tv_nsec != loadedTime.tv_nsec) {
        registry.LoadFromFile(fileName);
        loadedName = fileName;
        loadedSize = st.st_size;
        loadedTime = st.st_mtim;
    }
    use(static_cast<const TRegistryFile&>(registry), fileName);
    return true;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string ReadUserRegistryString(std::string_view key, std::string_view name) {
    try {
        std::string value;
        UseUserRegistry([&](const TRegistryFile& registry, const std::string&) {
            registry.ReadString(key, name, value);
        });
        return value;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return {};
    }
}

std::string MapWineDrives(std::string_view paths) {
    try {
        std::string prefix;
        UseUserRegistry([&prefix](const TRegistryFile& registry, const std::string& fileName) {
            if (registry.IsWine()) prefix = PathFolder(MakeAbsoluteTo(fileName, {}));
        });
        if (prefix.empty()) return std::string(paths);
        std::array<std::optional<std::string>, 26> drives;  // the folder of each letter, once looked up
        std::string out;
        for (std::size_t from = 0; from <= paths.size();) {
            auto to = paths.find(';', from);
            if (to == std::string_view::npos) to = paths.size();
            std::string_view item = paths.substr(from, to - from);
            const auto start = item.find_first_not_of(" \t");
            if (start != std::string_view::npos && item.size() - start >= 2 && IsDriveLetter(item[start]) &&
                item[start + 1] == ':' &&
                (item.size() - start == 2 || item[start + 2] == '\\' || item[start + 2] == '/')) {
                const char letter = static_cast<char>(item[start] | 0x20);
                auto& drive = drives[static_cast<std::size_t>(letter - 'a')];
                if (!drive) {
                    TPathKind kind = TPathKind::pkNone;
                    drive = FindPathNoCase(prefix + "/dosdevices/" + letter + ":", &kind);
                    if (kind != TPathKind::pkFolder) drive->clear();
                }
                if (!drive->empty()) {
                    out += item.substr(0, start);
                    out += *drive;
                    item.remove_prefix(start + 2);
                }
            }
            out += item;
            if (to < paths.size()) out += ';';
            from = to + 1;
        }
        return out;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::string(paths);
    }
}

}  // namespace vordin
