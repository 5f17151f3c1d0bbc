// A list of 8-bit texts, each paired with an integer or pointer value (the "object").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vordin {

struct TStringItem {
    std::string Text;
    std::intptr_t Object = 0;
};

enum class TDuplicates { dupAccept, dupIgnore, dupError };

class TStringList {
public:
    std::vector<TStringItem> Items;
    // A sorted list keeps its entries in AnsiCompareText order and inserts at the sorted place.
    bool Sorted = false;
    TDuplicates Duplicates = TDuplicates::dupAccept;

    TStringList() = default;
    TStringList(std::initializer_list<std::string_view> texts);

    int Count() const { return static_cast<int>(Items.size()); }
    bool Empty() const { return Items.empty(); }
    const std::string& operator[](int i) const { return Items.at(static_cast<std::size_t>(i)).Text; }
    std::string& operator[](int i) { return Items.at(static_cast<std::size_t>(i)).Text; }
    std::intptr_t Object(int i) const { return Items.at(static_cast<std::size_t>(i)).Object; }
    void SetObject(int i, std::intptr_t value) { Items.at(static_cast<std::size_t>(i)).Object = value; }

    // Appends (or inserts at the sorted place); returns the index, or -1 when a duplicate was ignored.
    int Add(std::string_view text, std::intptr_t object = 0);
    void Insert(int index, std::string_view text, std::intptr_t object = 0);
    void Delete(int index);
    void Clear() { Items.clear(); }
    // Index of the first entry equal to text by FastSameText; -1 when none.
    int IndexOf(std::string_view text) const;
    // Binary search of a sorted list: true and index of the match, else false and the insert position.
    bool Find(std::string_view text, int& index) const;
    void Sort();

    std::vector<std::string> Texts() const;
    // Entries joined by CR LF, each followed by one.
    std::string Text() const;
};

}  // namespace vordin
