// A System declaration table as data: rows in registration order and the flat parameter arrays
// that the rows' parameter lists are slices of. The tables are generated at build time from the
// declaration files of engine/predefined/data (see docs/predefined.md).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vordin {

// The registration operation of a row.
enum TPredefinedRowKind : std::uint8_t {
    rkType,
    rkConstant,
    rkVariable,
    rkFunction,
    rkProcedure,
    rkRecordField,
    rkClassField,
    rkMember,
};

// The published well-known element that a row fills, or none.
enum TPublishedSlot : std::int8_t {
    psNone = -1,
    psTObject,
    psByte,
    psCardinal,
    psInt64,
    psInteger,
    psLongint,
    psLongWord,
    psShortint,
    psSmallint,
    psWord,
    psDouble,
    psExtended,
    psReal,
    psReal48,
    psSingle,
    psSizeOf,
    psTObjectFree,
};

// A name as a slice of its table's text; the tables hold no pointers, so loading the program
// relocates nothing in them.
struct TPredefinedText {
    std::uint32_t Offset;
    std::uint32_t Length;
};

struct TPredefinedRow {
    TPredefinedRowKind Kind;
    TPredefinedText Name;
    TPredefinedText TypeName;   // type of a variable or field, result of a function
    TPredefinedText OwnerName;  // fields and members
    int Code;                    // type kind of a type or constant, member kind of a member
    int Visibility;              // class fields and members
    bool ClassMethod;            // members
    std::uint64_t Directives;
    std::uint32_t FirstParam;    // slice of the table's parameter arrays
    std::uint32_t ParamCount;
    TPublishedSlot Published;
};

struct TPredefinedTable {
    std::string_view Text;  // every name of the table, each once
    std::span<const TPredefinedRow> Rows;
    std::span<const TPredefinedText> ParamNames;
    std::span<const int> ParamKinds;
    std::span<const TPredefinedText> ParamTypes;
    std::span<const bool> ParamDefaults;
};

// Registers every row in order through the loader's registration operations, one call per row,
// and stores the published rows' elements.
void ReplayPredefinedTable(const TPredefinedTable& table);

}  // namespace vordin
