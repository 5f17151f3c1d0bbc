#include "support/GCustIni.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/FileIO.h"
#include "platform/VordinError.h"
#include "support/BFile.h"
#include "support/GAsmCode.h"
#include "support/GString.h"

namespace vordin {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool NeedsQuotes(std::string_view v) {
    if (v.empty()) return false;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    return blank(v.front()) || blank(v.back()) || Unquote(v).size() != v.size();
}

// Control bytes other than the tab; outside values they mark binary content.
bool HasControlByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 32 && c != '\t') || byte == 127;
    });
}

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) return std::nullopt;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return text;
}

template <typename Sections>
auto FindSection(Sections& sections, std::string_view name) -> decltype(&sections[0]) {
    for (auto& s : sections)
        if (FastSameText(s.Name, name)) return &s;
    return nullptr;
}

template <typename Section>
auto FindEntry(Section* section, std::string_view key) -> decltype(&section->Entries[0]) {
    if (section)
        for (auto& e : section->Entries)
            if (!e.Raw && FastSameText(e.Key, key)) return &e;
    return nullptr;
}

[[noreturn]] void WriteFailed(const std::string& fileName, const std::string& reason) {
    throw EVordinError("Cannot write file " + fileName + ": " + reason);
}

}  // namespace

TIniText ParseIniText(std::string_view text) {
    TIniText result;
    TIniSection* current = nullptr;
    text = WithoutUtf8Bom(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        line = TrimView(line.substr(0, line.find('\0')));
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r')) ++pos;
        if (line.empty()) continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            name = TrimView(name.substr(0, name.find(']')));
            current = &result.Sections.emplace_back(TIniSection{std::string(name), {}});
            continue;
        }
        if (!current) continue;
        std::size_t eq = line.find('=');
        if (line.front() == ';' || eq == std::string_view::npos) {
            current->Entries.push_back({std::string(line), {}, true});
        } else {
            current->Entries.push_back(
                {std::string(TrimView(line.substr(0, eq))), std::string(Unquote(TrimView(line.substr(eq + 1)))), false});
        }
    }
    return result;
}

std::string IniTextFault(std::string_view text) {
    text = WithoutUtf8Bom(text);
    if (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
    if (text.find('\0') != std::string_view::npos) return "it holds NUL characters";
    std::string lineFault;
    int number = 0;
    for (const std::string_view raw : SplitLines(text)) {
        ++number;
        const std::string_view line = TrimView(raw);
        // A setting's value holds any byte but NUL and line ends (paths are stored as written); elsewhere
        // control bytes mark binary content.
        std::string_view outsideValue = raw;
        if (!line.empty() && line.front() != '[' && line.front() != ';' && line.front() != '#') {
            const std::size_t eq = raw.find('=');
            if (eq != std::string_view::npos) {
                outsideValue = raw.substr(0, eq);
            } else if (lineFault.empty()) {
                lineFault = "line " + std::to_string(number) + " is not a setting";
            }
        }
        if (HasControlByte(outsideValue)) return "it holds binary bytes";
    }
    return lineFault;
}

namespace {

// A change made within this time after the file's last change may leave its stamp as it was (file
// times are taken from a coarse clock, on some file systems in whole seconds or two).
constexpr std::int64_t UnsettledNs = 2'000'000'000;

// The parsed text of the file read last. A load reads a thousand single values from one file: they
// all use one parse while the file's stamp stays the same. While the file's last change is recent,
// a change could still keep the stamp, so each read then compares the file's bytes with those parsed.
struct TParsedFileCache {
    std::mutex Lock;
    std::string Name;
    TFileStamp Stamp;
    // The bytes parsed, kept until the stamp is settled.
    std::string Bytes;
    bool Settled = false;
    std::shared_ptr<const TIniText> Text;
};

TParsedFileCache& ParsedFileCache() {
    static TParsedFileCache cache;
    return cache;
}

void ForgetParsedFile() {
    TParsedFileCache& c = ParsedFileCache();
    std::lock_guard<std::mutex> guard(c.Lock);
    c.Text.reset();
    c.Bytes.clear();
}

// The parsed file as it is on disk now; null when it cannot be read.
std::shared_ptr<const TIniText> ParsedFile(const std::string& fileName) {
    TFileStamp stamp;
    if (!ReadFileStamp(fileName, stamp)) return nullptr;
    TParsedFileCache& c = ParsedFileCache();
    std::lock_guard<std::mutex> guard(c.Lock);
    const bool sameStamp = c.Text && c.Name == fileName && c.Stamp == stamp;
    if (sameStamp && c.Settled) return c.Text;
    // Taken before the read: a change after it gets a later file time.
    const bool settled = FileClockNowNs() - std::max(stamp.ModifiedNs, stamp.ChangedNs) > UnsettledNs;
    std::optional<std::string> text = ReadWholeFile(fileName);
    if (!text) return nullptr;
    if (!sameStamp || *text != c.Bytes) {
        c.Text = std::make_shared<const TIniText>(ParseIniText(*text));
        c.Name = fileName;
        c.Stamp = stamp;
        c.Bytes = std::move(*text);
    }
    // Bytes that do not match the stamp's size changed after the stamp was taken: never settled.
    c.Settled = settled && static_cast<std::int64_t>(c.Bytes.size()) == stamp.Size;
    if (c.Settled) std::string().swap(c.Bytes);
    return c.Text;
}

}  // namespace

std::optional<std::int32_t> IniInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    }
    std::int32_t value = 0;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (err != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string IniKeyPlace(std::string_view section, std::string_view key, std::string_view fileName) {
    return " (key \"" + std::string(key) + "\" in section [" + std::string(section) + "] of " + std::string(fileName) +
           ")";
}

std::string ReadProfileString(const std::string& fileName, std::string_view section, std::string_view key,
                              std::string_view def, std::size_t bufferSize) {
    const std::shared_ptr<const TIniText> ini = ParsedFile(fileName);
    if (!ini) return std::string(def);
    const TIniEntry* e = FindEntry(FindSection(ini->Sections, section), key);
    if (!e) return std::string(def);
    return e->Value.substr(0, bufferSize > 0 ? bufferSize - 1 : 0);
}

TExtendedIniFile::TExtendedIniFile(std::string fileName) : Name(std::move(fileName)) {
    std::error_code ec;
    if (!std::filesystem::exists(Name, ec)) return;
    // The same parse serves the reads that follow.
    const std::shared_ptr<const TIniText> parsed = ParsedFile(Name);
    if (!parsed) throw EVordinError("Cannot read file " + Name);
    Data = *parsed;
}

bool IniValueFits(std::string_view value) {
    // A line break ends the entry; a NUL ends the value read back.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string TExtendedIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    return ReadProfileString(Name, section, key, def, ExtendedIniBufferSize);
}

std::int32_t TExtendedIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    return IniInteger(ReadString(section, key, "")).value_or(def);
}

bool TExtendedIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TExtendedIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (HasControlByte(section) || HasControlByte(key) || !IniValueFits(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        TrimView(key).empty() || key.front() == ';' || key.front() == '[') {
        throw EVordinError("Invalid INI entry [" + std::string(section) + "] " + std::string(key));
    }
    TIniSection* s = FindSection(Data.Sections, section);
    if (!s) s = &Data.Sections.emplace_back(TIniSection{std::string(section), {}});
    if (TIniEntry* e = FindEntry(s, key)) {
        e->Value = value;
    } else {
        s->Entries.push_back({std::string(key), std::string(value), false});
    }
}

void TExtendedIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, FastIntToStr(value));
}

void TExtendedIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TExtendedIniFile::DeleteKey(std::string_view section, std::string_view key) {
    TIniSection* s = FindSection(Data.Sections, section);
    if (TIniEntry* e = FindEntry(s, key)) s->Entries.erase(s->Entries.begin() + (e - s->Entries.data()));
}

void TExtendedIniFile::EraseSection(std::string_view section) {
    if (TIniSection* s = FindSection(Data.Sections, section))
        Data.Sections.erase(Data.Sections.begin() + (s - Data.Sections.data()));
}

void TExtendedIniFile::ReadSection(std::string_view section, TStringList& keys) const {
    keys.Clear();
    if (const TIniSection* s = FindSection(Data.Sections, section))
        for (const auto& e : s->Entries)
            if (!e.Raw) keys.Add(e.Key);
}

void TExtendedIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (const auto& s : Data.Sections) sections.Add(s.Name);
}

void TExtendedIniFile::ReadSectionValues(std::string_view section, TStringList& lines) const {
    lines.Clear();
    if (const TIniSection* s = FindSection(Data.Sections, section))
        for (const auto& e : s->Entries)
            if (!e.Raw) lines.Add(e.Key + "=" + e.Value);
}

bool TExtendedIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindEntry(FindSection(Data.Sections, section), key) != nullptr;
}

void TExtendedIniFile::UpdateFile() const {
    ForgetParsedFile();
    std::string text;
    for (const auto& s : Data.Sections) {
        text += "[" + s.Name + "]\r\n";
        for (const auto& e : s.Entries) {
            if (e.Raw) {
                text += e.Key;
            } else if (NeedsQuotes(e.Value)) {
                text += e.Key + "=\"" + e.Value + "\"";
            } else {
                text += e.Key + "=" + e.Value;
            }
            text += "\r\n";
        }
        text += "\r\n";
    }

    try {
        ReplaceFile(Name, text);
    } catch (const EFileError& e) {
        WriteFailed(Name, std::strerror(e.Code));
    }
    ForgetParsedFile();
}

}  // namespace vordin
