// The result types of the System routines whose result follows their arguments (Abs, Copy, High ...),
// kept as data beside the declaration tables: for each routine, rows of the argument a call passes and
// the result it gives. The parser chooses among a routine's rows as among overloads (docs/predefined.md).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vordin {

// What the first argument of a row takes: a value of that type, or that type itself (High(TCol)).
enum TCallArgument : std::uint8_t {
    caNone,          // no argument: the routine named without an argument list
    caType,          // a value of the System type the row names, ranked as for a parameter of that type
    caAny,           // anything, also a value whose type is not known
    caInteger,       // of an integer type
    caReal,          // of a floating-point type
    caOrdinal,       // of an ordinal type: integer, character, Boolean, enumeration or subrange
    caEnumeration,
    caEnumSubrange,  // a subrange of an enumeration (TSub = cRed..cGreen)
    caString,        // of a string type, long or short
    caDynamicArray,  // of a dynamic array type, System's TArray<T> too
    caStaticArray,   // of a static array type, an open array parameter too
};

// What a row gives.
enum TCallResult : std::uint8_t {
    crNone,
    crType,      // the System type the row names; "string" and "Char" are the target's
    crArgument,  // the first argument's type
    crIndex,     // the index type of a static array (Integer for an open array)
    crBase,      // the type of a subrange's bounds (TCol of cRed..cGreen)
    crJoined,    // the arguments' types joined by "+", as Concat joins them
    crFolded,    // of a constant first argument, the System type the row names: a number the
                 // compilers fold (Ord('a')); nothing of another argument
};

struct TSystemCallRow {
    std::string_view Routine;
    std::uint8_t MinArguments;
    std::uint8_t MaxArguments;
    TCallArgument Argument;
    std::string_view ArgumentType;  // of caType
    TCallResult Result;
    std::string_view ResultType;  // of crType
    // Where the compilers give different types and the language's rule is not settled: a second
    // result, credited beside the first.
    TCallResult Other = crNone;
    std::string_view OtherType = {};
    // The targets the row serves.
    std::uint8_t FirstTarget = 0;
    std::uint8_t LastTarget = 255;
};

// Every row, grouped by routine in the order of the routines' names (ASCII letters without case).
std::span<const TSystemCallRow> SystemCallRows();
// The rows of a routine; empty when it has none.
std::span<const TSystemCallRow> SystemCallRows(std::string_view routine);

}  // namespace vordin
