#include "predefined/PDefCalls.h"

#include <algorithm>
#include <array>

namespace vordin {

namespace {

using R = TSystemCallRow;

// Grouped by routine, the routines in the order of their names. Where Free Pascal's System differs
// from Delphi's, the row follows Delphi; a row with a second result stands where the two disagree and
// Delphi's rule is not settled.
constexpr std::array Rows = {
    // The magnitude of an integer is an Integer or an Int64, chosen as between overloads (Cardinal
    // takes the Int64); of a real number its own type.
    R{"Abs", 1, 1, caType, "Integer", crType, "Integer"},
    R{"Abs", 1, 1, caType, "Int64", crType, "Int64"},
    R{"Abs", 1, 1, caReal, {}, crArgument, {}},
    // Free Pascal has no Currency or Comp overload: it gives an Extended.
    R{"Abs", 1, 1, caType, "Currency", crArgument, {}, crType, "Extended"},
    R{"Abs", 1, 1, caType, "Comp", crArgument, {}, crType, "Extended"},
    // Always an untyped pointer, whatever {$T} says.
    R{"Addr", 1, 1, caAny, {}, crType, "Pointer"},
    // Strings (or characters) joined: the type of their sum; dynamic arrays joined.
    R{"Concat", 1, 255, caString, {}, crJoined, {}},
    R{"Concat", 1, 255, caType, "Char", crJoined, {}},
    R{"Concat", 1, 255, caDynamicArray, {}, crJoined, {}},
    // A part of a string or of a dynamic array, of the same type (Free Pascal gives a UnicodeString
    // for a WideString); a character's copy is a string.
    R{"Copy", 1, 3, caString, {}, crArgument, {}},
    R{"Copy", 1, 3, caDynamicArray, {}, crArgument, {}},
    R{"Copy", 1, 3, caType, "Char", crType, "string"},
    // The bounds of an ordinal type are of that type; of a subrange of an enumeration Free Pascal gives
    // the enumeration. Of a static array its index type, of a dynamic array or a string an Integer.
    R{"High", 1, 1, caOrdinal, {}, crArgument, {}},
    R{"High", 1, 1, caEnumSubrange, {}, crArgument, {}, crBase, {}},
    R{"High", 1, 1, caStaticArray, {}, crIndex, {}},
    R{"High", 1, 1, caDynamicArray, {}, crType, "Integer"},
    R{"High", 1, 1, caString, {}, crType, "Integer"},
    R{"Low", 1, 1, caOrdinal, {}, crArgument, {}},
    R{"Low", 1, 1, caEnumSubrange, {}, crArgument, {}, crBase, {}},
    R{"Low", 1, 1, caStaticArray, {}, crIndex, {}},
    R{"Low", 1, 1, caDynamicArray, {}, crType, "Integer"},
    R{"Low", 1, 1, caString, {}, crType, "Integer"},
    // The ordinal number in the smallest standard integer type that holds the type's values: an
    // integer type's own, a Byte for an AnsiChar and a Boolean, a Word for a WideChar. Free Pascal gives
    // an enumeration's an Integer and the other Booleans' a signed type.
    R{"Ord", 1, 1, caInteger, {}, crArgument, {}},
    // Of a constant character, a number the compilers fold: also an Integer constant.
    R{"Ord", 1, 1, caType, "AnsiChar", crType, "Byte", crFolded, "Integer"},
    R{"Ord", 1, 1, caType, "WideChar", crType, "Word", crFolded, "Integer"},
    R{"Ord", 1, 1, caType, "Boolean", crType, "Byte"},
    R{"Ord", 1, 1, caType, "ByteBool", crType, "Byte", crType, "Shortint"},
    R{"Ord", 1, 1, caType, "WordBool", crType, "Word", crType, "Smallint"},
    R{"Ord", 1, 1, caType, "LongBool", crType, "Cardinal", crType, "Integer"},
    R{"Ord", 1, 1, caEnumeration, {}, crType, "Integer", crType, "Byte"},
    R{"Ord", 1, 1, caEnumSubrange, {}, crType, "Integer", crType, "Byte"},
    R{"Pred", 1, 1, caOrdinal, {}, crArgument, {}},
    R{"Ptr", 1, 1, caAny, {}, crType, "Pointer"},
    // Without an argument a real number, of an integer range an Integer.
    R{"Random", 0, 0, caNone, {}, crType, "Extended"},
    R{"Random", 1, 1, caInteger, {}, crType, "Integer"},
    // As Abs; Free Pascal squares a Cardinal into a UInt64.
    R{"Sqr", 1, 1, caType, "Integer", crType, "Integer"},
    R{"Sqr", 1, 1, caType, "Int64", crType, "Int64"},
    R{"Sqr", 1, 1, caType, "Cardinal", crType, "Int64", crType, "UInt64"},
    R{"Sqr", 1, 1, caReal, {}, crArgument, {}},
    R{"Sqr", 1, 1, caType, "Currency", crArgument, {}, crType, "Extended"},
    R{"Sqr", 1, 1, caType, "Comp", crArgument, {}, crType, "Extended"},
    R{"Succ", 1, 1, caOrdinal, {}, crArgument, {}},
    // Of the same type as its argument (Free Pascal swaps a Byte as a Word).
    R{"Swap", 1, 1, caInteger, {}, crArgument, {}},
    R{"TypeInfo", 1, 1, caAny, {}, crType, "Pointer"},
};

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr int CompareNames(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool Grouped() {
    for (std::size_t i = 1; i < Rows.size(); ++i)
        if (CompareNames(Rows[i - 1].Routine, Rows[i].Routine) > 0) return false;
    return true;
}
static_assert(Grouped(), "the rows of a routine stand together, the routines in the order of their names");

}  // namespace

std::span<const TSystemCallRow> SystemCallRows() { return Rows; }

std::span<const TSystemCallRow> SystemCallRows(std::string_view routine) {
    const auto [first, last] = std::equal_range(
        Rows.begin(), Rows.end(), routine, [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, TSystemCallRow>)
                return CompareNames(a.Routine, b) < 0;
            else
                return CompareNames(a, b.Routine) < 0;
        });
    return {first, last};
}

}  // namespace vordin
