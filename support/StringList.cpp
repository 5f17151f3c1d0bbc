#include "support/StringList.h"

#include <algorithm>

#include "platform/VordinError.h"
#include "support/GAsmCode.h"
#include "support/GString.h"

namespace vordin {

TStringList::TStringList(std::initializer_list<std::string_view> texts) {
    for (auto t : texts) Add(t);
}

int TStringList::Add(std::string_view text, std::intptr_t object) {
    if (!Sorted) {
        Items.push_back({std::string(text), object});
        return Count() - 1;
    }
    int index = 0;
    if (Find(text, index)) {
        if (Duplicates == TDuplicates::dupIgnore) return -1;
        if (Duplicates == TDuplicates::dupError) throw EVordinError("String list does not allow duplicates");
    }
    Items.insert(Items.begin() + index, {std::string(text), object});
    return index;
}

void TStringList::Insert(int index, std::string_view text, std::intptr_t object) {
    if (index < 0 || index > Count()) throw EListError(index);
    Items.insert(Items.begin() + index, {std::string(text), object});
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) throw EListError(index);
    Items.erase(Items.begin() + index);
}

int TStringList::IndexOf(std::string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if (FastSameText(Items[static_cast<std::size_t>(i)].Text, text)) return i;
    return -1;
}

bool TStringList::Find(std::string_view text, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = AnsiCompareText(Items[static_cast<std::size_t>(mid)].Text, text);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != TDuplicates::dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    std::stable_sort(Items.begin(), Items.end(), [](const TStringItem& a, const TStringItem& b) {
        return AnsiCompareText(a.Text, b.Text) < 0;
    });
}

std::vector<std::string> TStringList::Texts() const {
    std::vector<std::string> out;
    out.reserve(Items.size());
    for (const auto& item : Items) out.push_back(item.Text);
    return out;
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& item : Items) {
        out += item.Text;
        out += "\r\n";
    }
    return out;
}

}  // namespace vordin
