/*
 * Converts between semicolon-joined text and TStringList. The reading functions add to the list
 * without clearing it. Plain and trimmed reading keep empty items in the middle, while marked
 * reading goes by words and skips them.
 */
#include "support/GSList.h"

#include "support/GString.h"

namespace vordin {

namespace {

// "a;;b;" gives "a", an empty item and "b"; empty text gives nothing.
template <typename F>
void SplitSemicolons(std::string_view text, F f) {
    while (!text.empty()) {
        const auto p = text.find(';');
        if (p == std::string_view::npos) {
            f(text);
            return;
        }
        f(text.substr(0, p));
        text.remove_prefix(p + 1);
        if (text.empty()) return;  // a trailing ';' yields no empty item
    }
}

}  // namespace

void SemicolonTextToStrings(std::string_view text, TStringList& list) {
    SplitSemicolons(text, [&](std::string_view item) { list.Add(item); });
}

void SemicolonTextToTrimmedList(std::string_view text, TStringList& list) {
    SplitSemicolons(text, [&](std::string_view item) { list.Add(TrimView(item)); });
}

std::string StringsToSemicolonText(const TStringList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out += ';';
        out += list[i];
    }
    return out;
}

void SemicolonTextToMarkedStrings(std::string_view text, TStringList& list) {
    const int n = WordCount(text, ";");
    for (int i = 1; i <= n; ++i) {
        const std::string item = ExtractWord(i, text, ";");
        // "Temp<+>" is stored as "Temp" with object 1, and anything behind the mark is dropped.
        // MarkedStringsToSemicolonText puts the mark back for object 1.
        const auto p = item.find(SubfolderMark);
        if (p != std::string::npos)
            list.Add(std::string_view(item).substr(0, p), 1);
        else
            list.Add(item, 0);
    }
}

std::string MarkedStringsToSemicolonText(const TStringList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out += ';';
        out += list[i];
        if (list.Object(i) == 1) out += SubfolderMark;
    }
    return out;
}

std::string NormalizeSemicolonList(std::string_view text) {
    TStringList list;
    // Sorting and duplicate handling are set before filling, so they apply to each item as it is
    // added.
    list.Sorted = true;
    list.Duplicates = TDuplicates::dupIgnore;
    SemicolonTextToTrimmedList(text, list);
    return StringsToSemicolonText(list);
}

void DeleteStringsFrom(TStringList& list, int index) {
    if (index < 0) index = 0;
    // Deleting from the end keeps the indexes still to be visited unchanged.
    for (int i = list.Count() - 1; i >= index; --i) list.Delete(i);
}

}  // namespace vordin
