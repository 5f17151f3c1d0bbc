// Key tables of the settings records: one entry per INI key names the field it stores and its
// default, so that defaults, reading, writing, copying and comparing follow the same list.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "settings/ReportCodes.h"
#include "support/GCustIni.h"
#include "support/GErrors.h"
#include "support/StringList.h"

namespace vordin {

// The signed 64-bit value of text (decimal, optional sign); raises EConvertError with
// "'<text>' is not a valid integer value" otherwise (the text as QuotedValue shows it).
std::int64_t StrToInt64(std::string_view text);

// Behaviour of a key beyond reading and writing its field.
enum TKeyFlags : unsigned {
    kfNoCopy = 1,        // left out of the record copy
    kfNoCompare = 2,     // left out of the change test
    kfReport = 4,        // reset by the "default reports" operation
    kfKeepIfEmpty = 8,   // an empty or missing value leaves the field as it is
};

// The field of a key. A 64-bit field is a section mask: read as text and converted strictly.
// A list is stored as the key followed by 1, 2, ...; reading stops at the first empty value.
template <class R>
using TFieldRef = std::variant<bool R::*, std::int32_t R::*, std::int64_t R::*, std::string R::*, TStringList R::*>;

template <class R>
struct TOptionKey {
    std::string_view Key;
    TFieldRef<R> Field;
    std::int64_t Default = 0;   // Booleans, integers, masks; for a list the number of entries saved
    std::string_view Text = {};  // default of a string
    unsigned Flags = 0;
    // An enumeration of the values 0..Values-1 (none when 0): a value outside reads as the default.
    std::int32_t Values = 0;
};

template <class R>
bool IsMaskKey(const TOptionKey<R>& k) {
    return std::holds_alternative<std::int64_t R::*>(k.Field);
}

// Reading of the entries of a list key; appends to list.
void ReadListKey(const TExtendedIniFile& ini, std::string_view section, std::string_view key, TStringList& list);
void WriteListKey(TExtendedIniFile& ini, std::string_view section, std::string_view key, const TStringList& list,
                  std::int64_t bound);
// Raises EConvertError naming the value, the key, the section and the file when the value is no integer.
std::int64_t ReadMaskKey(const TExtendedIniFile& ini, std::string_view section, std::string_view key,
                         std::int64_t def);

// Lists are not touched: their defaults come from reading.
template <class R>
void SetKeyDefault(R& r, const TOptionKey<R>& k) {
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(r.*field)>;
            if constexpr (std::is_same_v<T, bool>) {
                r.*field = k.Default != 0;
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                r.*field = static_cast<std::int32_t>(k.Default);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                r.*field = k.Default;
            } else if constexpr (std::is_same_v<T, std::string>) {
                r.*field = std::string(k.Text);
            }
        },
        k.Field);
}

template <class R>
void ReadKey(const TExtendedIniFile& ini, std::string_view section, R& r, const TOptionKey<R>& k) {
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(r.*field)>;
            if constexpr (std::is_same_v<T, bool>) {
                r.*field = ini.ReadBool(section, k.Key, k.Default != 0);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                const auto def = static_cast<std::int32_t>(k.Default);
                const std::int32_t value = ini.ReadInteger(section, k.Key, def);
                r.*field = k.Values > 0 && (value < 0 || value >= k.Values) ? def : value;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                r.*field = ReadMaskKey(ini, section, k.Key, k.Default);
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (k.Flags & kfKeepIfEmpty) {
                    std::string value = ini.ReadString(section, k.Key, "");
                    if (!value.empty()) r.*field = std::move(value);
                } else {
                    r.*field = ini.ReadString(section, k.Key, k.Text);
                }
            } else {
                ReadListKey(ini, section, k.Key, r.*field);
            }
        },
        k.Field);
}

template <class R>
void WriteKey(TExtendedIniFile& ini, std::string_view section, const R& r, const TOptionKey<R>& k) {
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(r.*field)>;
            if constexpr (std::is_same_v<T, const bool>) {
                ini.WriteBool(section, k.Key, r.*field);
            } else if constexpr (std::is_same_v<T, const std::int32_t>) {
                ini.WriteInteger(section, k.Key, r.*field);
            } else if constexpr (std::is_same_v<T, const std::int64_t>) {
                ini.WriteString(section, k.Key, std::to_string(r.*field));
            } else if constexpr (std::is_same_v<T, const std::string>) {
                ini.WriteString(section, k.Key, r.*field);
            } else {
                WriteListKey(ini, section, k.Key, r.*field, k.Default);
            }
        },
        k.Field);
}

// A list is copied by content: the destination keeps its own sort mode.
template <class R>
void CopyKey(const R& source, R& dest, const TOptionKey<R>& k) {
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(dest.*field)>;
            if constexpr (std::is_same_v<T, TStringList>) {
                (dest.*field).Items = (source.*field).Items;
            } else {
                dest.*field = source.*field;
            }
        },
        k.Field);
}

// Strings compare exactly; lists entry by entry.
template <class R>
bool SameKey(const R& a, const R& b, const TOptionKey<R>& k) {
    return std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(a.*field)>;
            if constexpr (std::is_same_v<T, const TStringList>) {
                return (a.*field).Texts() == (b.*field).Texts();
            } else {
                return a.*field == b.*field;
            }
        },
        k.Field);
}

template <class R>
void SetKeyDefaults(R& r, std::span<const TOptionKey<R>> keys, unsigned onlyFlags = 0) {
    for (const auto& k : keys)
        if ((k.Flags & onlyFlags) == onlyFlags) SetKeyDefault(r, k);
}

// Runs read; an EConvertError that it raises is added to errors (a line each) and the load goes on.
template <class F>
void ReadNotingErrors(std::string& errors, F&& read) {
    try {
        std::forward<F>(read)();
    } catch (const EConvertError& e) {
        if (!errors.empty()) errors += '\n';
        errors += e.what();
    }
}
// Raises the errors that ReadNotingErrors kept, as one EConvertError; nothing when there are none.
void RaiseReadErrors(const std::string& errors);

// Masks last, in their order. A mask that is no integer keeps its default; the others are still read,
// then one EConvertError names every key that failed.
template <class R>
void ReadKeys(const TExtendedIniFile& ini, std::string_view section, R& r, std::span<const TOptionKey<R>> keys,
              bool masks) {
    std::string errors;
    for (const auto& k : keys)
        if (IsMaskKey(k) == masks) ReadNotingErrors(errors, [&] { ReadKey(ini, section, r, k); });
    RaiseReadErrors(errors);
}

template <class R>
void WriteKeys(TExtendedIniFile& ini, std::string_view section, const R& r, std::span<const TOptionKey<R>> keys) {
    for (const auto& k : keys) WriteKey(ini, section, r, k);
}

template <class R>
void CopyKeys(const R& source, R& dest, std::span<const TOptionKey<R>> keys) {
    for (const auto& k : keys)
        if (!(k.Flags & kfNoCopy)) CopyKey(source, dest, k);
}

// everyKey: also the keys that the change test leaves out.
template <class R>
bool KeysDiffer(const R& a, const R& b, std::span<const TOptionKey<R>> keys, bool everyKey = false) {
    for (const auto& k : keys)
        if ((everyKey || !(k.Flags & kfNoCompare)) && !SameKey(a, b, k)) return true;
    return false;
}

template <class R>
std::vector<TOptionKey<R>> JoinKeys(std::initializer_list<std::span<const TOptionKey<R>>> parts) {
    std::vector<TOptionKey<R>> keys;
    for (auto part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// The keys that project and multi-project options share, for a record R with fields of these names.
template <class R>
std::span<const TOptionKey<R>> OutputKeysOf() {
    static const TOptionKey<R> keys[] = {
        {"UseSubFolders", &R::UseSubFolders, 1, "", kfNoCompare},
        {"MultipleReportFiles", &R::MultipleReportFiles, 1},
        {"ReportFormat", &R::ReportFormat, 0, "", 0, 3},
        {"ReportTimeStamp", &R::ReportTimeStamp, 1},
        {"SectionsInTree", &R::SectionsInTree, 1},
        {"KeepBackup", &R::KeepBackup, 1, "", kfNoCompare},
        {"ShowReportTime", &R::ShowReportTime, 0},
        {"RefreshReports", &R::RefreshReports, 1, "", kfNoCompare},
    };
    return keys;
}

template <class R>
std::span<const TOptionKey<R>> IdentifierListKeysOf() {
    static const TOptionKey<R> keys[] = {
        {"ShowConstants", &R::ShowConstants, 1, "", kfReport},
        {"ShowClassFields", &R::ShowClassFields, 1, "", kfReport},
        {"ShowRecFields", &R::ShowRecFields, 1, "", kfReport},
        {"ShowLabels", &R::ShowLabels, 1, "", kfReport},
        {"ShowParameters", &R::ShowParameters, 1, "", kfReport},
        {"ShowProps", &R::ShowProps, 1, "", kfReport},
        {"ShowSubprograms", &R::ShowSubprograms, 1, "", kfReport},
        {"ShowTypes", &R::ShowTypes, 1, "", kfReport},
        {"ShowVariables", &R::ShowVariables, 1, "", kfReport},
        {"ShowLocalIds", &R::ShowLocalIds, 1, "", kfReport},
        {"SortMode", &R::SortMode, 0, "", kfReport},
    };
    return keys;
}

template <class R>
std::span<const TOptionKey<R>> FormatKeysOf() {
    static const TOptionKey<R> keys[] = {
        {"UseFrames", &R::UseFrames, 1},
        {"UseFrameBorder", &R::UseFrameBorder, 1},
        {"ShowSectionIndex", &R::ShowSectionIndex, 1},
        {"UseClassAttention", &R::UseClassAttention, 1},
        {"UseClassIDName", &R::UseClassIDName, 1},
        {"UseClassIDType", &R::UseClassIDType, 1},
        {"UseClassIDLocation", &R::UseClassIDLocation, 1},
        {"UseClassContents", &R::UseClassContents, 1},
        {"UseClassLabel", &R::UseClassLabel, 1},
        {"UseClassLegend", &R::UseClassLegend, 1},
        {"UseClassNumeric", &R::UseClassNumeric, 1},
        {"UseClassMainHeader", &R::UseClassMainHeader, 1},
        {"UseClassReportHeader", &R::UseClassReportHeader, 1},
        {"UseClassSectionHeader", &R::UseClassSectionHeader, 1},
        {"UseClassTableBorder", &R::UseClassTableBorder, 1},
        {"UseClassTableLegend", &R::UseClassTableLegend, 1},
        {"StyleSheetPath", &R::StyleSheetPath},
        {"HeaderIncludePath", &R::HeaderIncludePath},
        {"FooterIncludePath", &R::FooterIncludePath},
        {"IndexFrameStyleSheetPath", &R::IndexFrameStyleSheetPath},
        {"IndexFrameHeaderIncludePath", &R::IndexFrameHeaderIncludePath},
        {"IndexFrameFooterIncludePath", &R::IndexFrameFooterIncludePath},
    };
    return keys;
}

// A report family that keeps hit counters: its sections 1..Sections have their current counts at
// counter entries First..First+Sections-1 (1-based), their previous counts further on by the
// number of current entries.
struct THitFamily {
    std::string_view Stem;
    std::int32_t Sections;
    TReportKind Kind;
    std::int32_t First;
};

// Sets the n counters from first on to -2 (never counted).
void FillHitCounters(std::int32_t* first, int n);

// The 0-based counter index of a section of kind, or -1 when the kind has no counters there.
int HitCounterIndex(std::span<const THitFamily> families, TReportKind kind, int section);

// The current or previous count of a section; 0 when the kind has no counters there.
std::int32_t HitCount(std::span<const THitFamily> families, std::span<const std::int32_t> counters, TReportKind kind,
                      int section, bool previous);

// "Num<stem>ReportHits<i>" for every section, then "OldNum<stem>ReportHits<i>".
void ReadHitCounters(const TExtendedIniFile& ini, std::string_view section, std::span<const THitFamily> families,
                     std::span<std::int32_t> counters, std::int32_t def);
void WriteHitCounters(TExtendedIniFile& ini, std::string_view section, std::span<const THitFamily> families,
                      std::span<const std::int32_t> counters);

// Module lists of a project file: "ModuleName<i>" and "ModulePath<i>".
void ReadModuleList(const TExtendedIniFile& ini, std::string_view section, TStringList& names, TStringList& paths);
// Replaces the section by the pairs of names and paths (a missing path is written empty).
void ReplaceModuleList(TExtendedIniFile& ini, std::string_view section, const TStringList& names,
                       const TStringList* paths);

// Drops every section of the memory copy, so that a save writes the new content alone.
void ClearIniSections(TExtendedIniFile& ini);

// One save of a settings file through a temporary file: keep leaves the file's other sections, else
// the file holds what write puts in alone; with names the module list replaces the modules section.
template <class Write>
void SaveSettingsFile(const std::string& fileName, bool keep, Write write, std::string_view modulesSection,
                      const TStringList* names, const TStringList* paths) {
    TExtendedIniFile ini(fileName);
    if (!keep) ClearIniSections(ini);
    write(ini);
    if (names) ReplaceModuleList(ini, modulesSection, *names, paths);
    ini.UpdateFile();
}

// The module list of a file: appended to the lists; written in place of the old one.
void LoadModuleFile(const std::string& fileName, std::string_view section, TStringList& names, TStringList& paths);
void SaveModuleFile(const std::string& fileName, std::string_view section, const TStringList& names,
                    const TStringList& paths);

}  // namespace vordin
