#include "predefined/PDefTable.h"

#include "PPreDef.h"

namespace vordin {

namespace {

void PublishType(TPublishedSlot slot, TPascalType* type) {
    static TPascalType** const typeSlots[] = {
        &WellKnownTObject,  &WellKnownByte,     &WellKnownCardinal, &WellKnownInt64,   &WellKnownInteger,
        &WellKnownLongint,  &WellKnownLongWord, &WellKnownShortint, &WellKnownSmallint, &WellKnownWord,
        &WellKnownDouble,   &WellKnownExtended, &WellKnownReal,     &WellKnownReal48,  &WellKnownSingle,
    };
    if (slot >= psTObject && slot <= psSingle) *typeSlots[slot] = type;
}

}  // namespace

void ReplayPredefinedTable(const TPredefinedTable& table) {
    for (const TPredefinedRow& row : table.Rows) {
        const TDirectiveSet directives{row.Directives};
        const auto names = table.ParamNames.subspan(row.FirstParam, row.ParamCount);
        const auto kinds = table.ParamKinds.subspan(row.FirstParam, row.ParamCount);
        const auto types = table.ParamTypes.subspan(row.FirstParam, row.ParamCount);
        const auto defaults = table.ParamDefaults.subspan(row.FirstParam, row.ParamCount);
        switch (row.Kind) {
        case rkType:
            PublishType(row.Published, AddType(row.Name, row.Code));
            break;
        case rkConstant:
            AddConst(row.Name, row.Code);
            break;
        case rkVariable:
            AddVariable(row.Name, row.TypeName, directives);
            break;
        case rkFunction: {
            TPascalFunction* function = AddFunction(row.Name, names, kinds, types, defaults, row.TypeName, directives);
            if (row.Published == psSizeOf) WellKnownSizeOf = function;
            break;
        }
        case rkProcedure:
            AddProcedure(row.Name, names, kinds, types, defaults, directives);
            break;
        case rkRecordField:
            AddRecordField(row.Name, row.TypeName, row.OwnerName, directives);
            break;
        case rkClassField:
            AddClassField(row.Name, row.TypeName, row.OwnerName, row.Visibility, directives);
            break;
        case rkMember: {
            TAbsSubProg* member = AddMember(row.Code, row.Name, row.OwnerName, names, kinds, types, defaults,
                                            row.Visibility, row.ClassMethod, directives);
            if (row.Published == psTObjectFree) WellKnownTObjectFree = member;
            break;
        }
        }
    }
}

}  // namespace vordin
