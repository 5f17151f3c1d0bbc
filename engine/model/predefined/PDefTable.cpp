/*
 * Turns a constant declaration table into calls of the registration operations. For each row the
 * loop cuts the names out of the table's text, gathers the parameter slices and then branches on
 * the row kind. Results of published rows also go into global WellKnown pointers, so a later
 * replay that publishes the same slot overwrites them.
 */
#include "predefined/PDefTable.h"

#include <vector>

#include "PPreDef.h"

namespace vordin {

namespace {

void PublishType(TPublishedSlot slot, TPascalType* type) {
    // Indexed by the slot value, so the order must match TPublishedSlot from psTObject (0) to
    // psSingle (14).
    static TPascalType** const typeSlots[] = {
        &WellKnownTObject,  &WellKnownByte,     &WellKnownCardinal, &WellKnownInt64,   &WellKnownInteger,
        &WellKnownLongint,  &WellKnownLongWord, &WellKnownShortint, &WellKnownSmallint, &WellKnownWord,
        &WellKnownDouble,   &WellKnownExtended, &WellKnownReal,     &WellKnownReal48,  &WellKnownSingle,
    };
    // psNone (-1) and the two routine slots fall outside this range and store nothing here.
    if (slot >= psTObject && slot <= psSingle) *typeSlots[slot] = type;
}

}  // namespace

void ReplayPredefinedTable(const TPredefinedTable& table) {
    // Yields views into the table's text, without copying; a zero length gives an empty name.
    const auto text = [&table](TPredefinedText t) { return table.Text.substr(t.Offset, t.Length); };
    std::vector<std::string_view> paramNames, paramTypes;
    for (const TPredefinedRow& row : table.Rows) {
        const std::string_view name = text(row.Name), typeName = text(row.TypeName), owner = text(row.OwnerName);
        const TDirectiveSet directives{row.Directives};
        paramNames.clear();
        paramTypes.clear();
        // With FirstParam 10 and ParamCount 3 this reads entries 10, 11 and 12; a count of 0
        // leaves both lists empty.
        for (std::uint32_t k = row.FirstParam; k < row.FirstParam + row.ParamCount; ++k) {
            paramNames.push_back(text(table.ParamNames[k]));
            paramTypes.push_back(text(table.ParamTypes[k]));
        }
        const TParamNames names(paramNames);
        const TParamTypes types(paramTypes);
        const auto kinds = table.ParamKinds.subspan(row.FirstParam, row.ParamCount);
        const auto defaults = table.ParamDefaults.subspan(row.FirstParam, row.ParamCount);
        switch (row.Kind) {
        case rkType:
            // AddType runs for unpublished rows too; PublishType then ignores the result.
            PublishType(row.Published, AddType(name, row.Code));
            break;
        case rkConstant:
            AddConst(name, row.Code);
            break;
        case rkVariable:
            AddVariable(name, typeName, directives);
            break;
        case rkFunction: {
            TPascalFunction* function = AddFunction(name, names, kinds, types, defaults, typeName, directives);
            if (row.Published == psSizeOf) WellKnownSizeOf = function;
            break;
        }
        case rkProcedure:
            AddProcedure(name, names, kinds, types, defaults, directives);
            break;
        case rkRecordField:
            AddRecordField(name, typeName, owner, directives);
            break;
        case rkClassField:
            AddClassField(name, typeName, owner, row.Visibility, directives);
            break;
        case rkMember: {
            TAbsSubProg* member = AddMember(row.Code, name, owner, names, kinds, types, defaults,
                                            row.Visibility, row.ClassMethod, directives);
            if (row.Published == psTObjectFree) WellKnownTObjectFree = member;
            break;
        }
        }
    }
}

}  // namespace vordin
