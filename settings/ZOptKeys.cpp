/*
 * Turns single settings, numbered lists, hit counters and module lists into keys of an ini file
 * and back, for the option handlers that share these routines. Lists are stored as a stem plus a
 * number from 1, and reading ends at the first empty value. Hit counters sit in one flat array,
 * the current counts in the first half and the previous ones in the second, and a table of
 * families maps a report kind and section to a place in it. Conversion errors carry the key and
 * file, so that a caller can gather several and raise them together at the end.
 */
#include "settings/ZOptKeys.h"

#include <algorithm>
#include <charconv>

#include "support/GString.h"

namespace vordin {

// Accepts decimal digits with at most one sign and nothing around them: "+12" gives 12, while "",
// "+-5", " 7" and "12x" throw, as does a number beyond 64 bits.
std::int64_t StrToInt64(std::string_view text) {
    std::string_view digits = text;
    const bool plus = !digits.empty() && digits.front() == '+';
    // from_chars takes a minus sign but no plus, so the plus is removed by hand.
    if (plus) digits.remove_prefix(1);
    const bool start = !digits.empty() && ((digits.front() >= '0' && digits.front() <= '9') ||
                                           (!plus && digits.front() == '-'));
    std::int64_t value = 0;
    if (start) {
        auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Without the test of the end position "12x" would pass as 12.
        if (err == std::errc() && end == digits.data() + digits.size()) return value;
    }
    throw EConvertError(QuotedValue(text) + " is not a valid integer value");
}

// Appends to what the list already holds, so a caller wanting the file's entries alone empties it
// first. A gap ends the list: with numbers 1, 2 and 4 present, 4 is not read.
void ReadListKey(const TExtendedIniFile& ini, std::string_view section, std::string_view key, TStringList& list) {
    const std::string stem(key);
    for (int i = 1;; ++i) {
        std::string value = ini.ReadString(section, stem + std::to_string(i), "");
        if (value.empty()) break;
        list.Add(value);
    }
}

void WriteListKey(TExtendedIniFile& ini, std::string_view section, std::string_view key, const TStringList& list,
                  std::int64_t bound) {
    const std::string stem(key);
    // Entries past the bound are left out of the file; the list in memory keeps them.
    const std::int64_t count = std::min<std::int64_t>(list.Count(), bound);
    for (int i = 0; i < count; ++i) ini.WriteString(section, stem + std::to_string(i + 1), list[i]);
}

std::int64_t ReadMaskKey(const TExtendedIniFile& ini, std::string_view section, std::string_view key,
                         std::int64_t def) {
    try {
        // An absent key yields the default as text, which converts back to the same number.
        return StrToInt64(ini.ReadString(section, key, std::to_string(def)));
    } catch (const EConvertError& e) {
        throw EConvertError(e.what() + IniKeyPlace(section, key, ini.FileName()));
    }
}

void RaiseReadErrors(const std::string& errors) {
    if (!errors.empty()) throw EConvertError(errors);
}

void FillHitCounters(std::int32_t* first, int n) {
    for (int i = 0; i < n; ++i) first[i] = -2;
}

// The result counts from 0 although First and section count from 1. With First 4 and 4 sections,
// section 2 gives 4 - 1 + 2 - 1 = 4, and section 5 gives -1.
int HitCounterIndex(std::span<const THitFamily> families, TReportKind kind, int section) {
    for (const auto& f : families)
        if (f.Kind == kind) return section >= 1 && section <= f.Sections ? f.First - 1 + section - 1 : -1;
    return -1;
}

std::int32_t HitCount(std::span<const THitFamily> families, std::span<const std::int32_t> counters, TReportKind kind,
                      int section, bool previous) {
    const int i = HitCounterIndex(families, kind, section);
    if (i < 0) return 0;
    // The previous count lies half the array further on: with 20 counters, index 4 pairs with
    // index 14.
    return counters[static_cast<std::size_t>(i) + (previous ? counters.size() / 2 : 0)];
}

namespace {

// Prefix "OldNum", stem "Uses" and section 3 give "OldNumUsesReportHits3". Reading and writing
// both build their keys here, so the names cannot drift apart.
std::string CounterKey(std::string_view prefix, std::string_view stem, int section) {
    std::string key(prefix);
    key += stem;
    key += "ReportHits";
    key += std::to_string(section);
    return key;
}

}  // namespace

void ReadHitCounters(const TExtendedIniFile& ini, std::string_view section, std::span<const THitFamily> families,
                     std::span<std::int32_t> counters, std::int32_t def) {
    // The families must fit in the first half of the array, since the indexes below are not
    // checked.
    const std::size_t previous = counters.size() / 2;
    for (const auto& f : families)
        for (int i = 1; i <= f.Sections; ++i) {
            const std::size_t at = static_cast<std::size_t>(f.First - 1 + i - 1);
            counters[at] = ini.ReadInteger(section, CounterKey("Num", f.Stem, i), def);
            counters[at + previous] = ini.ReadInteger(section, CounterKey("OldNum", f.Stem, i), def);
        }
}

void WriteHitCounters(TExtendedIniFile& ini, std::string_view section, std::span<const THitFamily> families,
                      std::span<const std::int32_t> counters) {
    const std::size_t previous = counters.size() / 2;
    // Writes the current counts of all families before the previous ones; an offset of 0 also
    // selects the "Num" prefix.
    for (std::size_t offset : {std::size_t{0}, previous})
        for (const auto& f : families)
            for (int i = 1; i <= f.Sections; ++i)
                ini.WriteInteger(section, CounterKey(offset ? "OldNum" : "Num", f.Stem, i),
                                 counters[static_cast<std::size_t>(f.First - 1 + i - 1) + offset]);
}

void ReadModuleList(const TExtendedIniFile& ini, std::string_view section, TStringList& names, TStringList& paths) {
    for (int i = 1;; ++i) {
        const std::string n = std::to_string(i);
        std::string name = ini.ReadString(section, "ModuleName" + n, "");
        if (name.empty()) break;
        names.Add(name);
        // Added even when empty, so that each name read gets a path of its own.
        paths.Add(ini.ReadString(section, "ModulePath" + n, ""));
    }
}

void ReplaceModuleList(TExtendedIniFile& ini, std::string_view section, const TStringList& names,
                       const TStringList* paths) {
    // Clears the old entries first; otherwise going from five modules to three would leave numbers
    // 4 and 5 to be read again.
    ini.EraseSection(section);
    for (int i = 0; i < names.Count(); ++i) {
        const std::string n = std::to_string(i + 1);
        ini.WriteString(section, "ModuleName" + n, names[i]);
        // A missing or shorter path list gives empty paths for the remaining names.
        ini.WriteString(section, "ModulePath" + n, paths && i < paths->Count() ? (*paths)[i] : std::string());
    }
}

void LoadModuleFile(const std::string& fileName, std::string_view section, TStringList& names, TStringList& paths) {
    const TExtendedIniFile ini(fileName);
    ReadModuleList(ini, section, names, paths);
}

void SaveModuleFile(const std::string& fileName, std::string_view section, const TStringList& names,
                    const TStringList& paths) {
    // The empty writer adds no settings, and keeping the file's content leaves its other sections
    // in place.
    SaveSettingsFile(fileName, true, [](TExtendedIniFile&) {}, section, &names, &paths);
}

void ClearIniSections(TExtendedIniFile& ini) {
    TStringList sections;
    // The names are collected before erasing starts, so the loop does not walk a set of sections
    // that is changing under it.
    ini.ReadSections(sections);
    for (const auto& s : sections.Items) ini.EraseSection(s.Text);
}

}  // namespace vordin
