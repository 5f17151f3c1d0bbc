// INI files: a reader of single values that behaves like the Windows profile reader, and
// TExtendedIniFile, an in-memory INI file whose single reads go to the file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/StringList.h"

namespace vordin {

// One line of a section: a key with its value, or a kept line without a key (a comment).
struct TIniEntry {
    std::string Key;
    std::string Value;
    bool Raw = false;  // Key holds the whole line
};

struct TIniSection {
    std::string Name;
    std::vector<TIniEntry> Entries;
};

// INI text in the order of the file. Lines are trimmed; values lose one pair of enclosing quotes.
struct TIniText {
    std::vector<TIniSection> Sections;
};

// A UTF-8 byte-order mark at the start is skipped; a NUL byte ends the text of its line, as it ends a
// value of the platform's profile reader; lines above the first section belong to none and are dropped.
TIniText ParseIniText(std::string_view text);

// Why text is not INI text, empty when it is: every line blank, a section header, a comment (";" or
// "#") or a key with "=", no NUL, and no control character but tabs and line ends outside the values
// of settings (a UTF-8 byte order mark at the start and an end-of-file character at the end are
// allowed). What UpdateFile writes is INI text when the file it loaded was.
std::string IniTextFault(std::string_view text);

// The value of an integer key: decimal 32-bit, with an optional sign; none for any other text.
std::optional<std::int32_t> IniInteger(std::string_view text);

// Where a key stands, for a message about its value: ' (key "<key>" in section [<section>] of <file>)'.
std::string IniKeyPlace(std::string_view section, std::string_view key, std::string_view fileName);

// Whether a value can be stored: it holds no line break (CR or LF) and no NUL.
bool IniValueFits(std::string_view value);

// Read buffers, in bytes: a value is cut to one byte less.
inline constexpr std::size_t ProfileBufferSize = 2048;
inline constexpr std::size_t ExtendedIniBufferSize = 32768;

// The value of key in section of the file on disk, or def when the file, the section or the key is
// missing. Sections and keys compare without case; the first section of the name and in it the
// first key of the name count; the value is trimmed, loses one pair of enclosing quotation marks
// (" or ') and is cut to bufferSize - 1 bytes.
std::string ReadProfileString(const std::string& fileName, std::string_view section, std::string_view key,
                              std::string_view def, std::size_t bufferSize = ProfileBufferSize);

// An INI file held in memory. Single reads (ReadString and the typed reads) go to the file on disk;
// writes, deletions and the listing reads use the memory copy; UpdateFile saves the memory copy.
// Nothing is saved unless UpdateFile is called.
class TExtendedIniFile {
public:
    // Loads the file when it exists; a file that exists but cannot be read raises EVordinError.
    explicit TExtendedIniFile(std::string fileName);

    const std::string& FileName() const { return Name; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // A value that is no decimal 32-bit integer reads as def.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // True for any integer but 0.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // A line break or NUL in the value, a control byte but the tab in the section or key, "]" in the
    // section or "=" in the key (or an empty key) would break the file: such a write raises EVordinError
    // and changes nothing. A value's other bytes are stored as they are.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // The lists are cleared first.
    void ReadSection(std::string_view section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    void ReadSectionValues(std::string_view section, TStringList& lines) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Writes the memory copy to a temporary file of its own in the same folder and renames it over the file,
    // with CR LF line ends: each section as "[name]", its lines and one empty line. A value that
    // would not read back unchanged (blanks at an end, or enclosing quotes) is written in quotes.
    // Raises EVordinError when the file cannot be written; the old file then stays as it was.
    void UpdateFile() const;

private:
    std::string Name;
    TIniText Data;
};

}  // namespace vordin
