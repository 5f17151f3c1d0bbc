#include "predefined/PDefTable.h"

#include <vector>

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
    const auto text = [&table](TPredefinedText t) { return table.Text.substr(t.Offset, t.Length); };
    std::vector<std::string_view> paramNames, paramTypes;
    for (const TPredefinedRow& r : table.Rows) {
        const struct {
            TPredefinedRowKind Kind;
            std::string_view Name, TypeName, OwnerName;
            int Code, Visibility;
            bool ClassMethod;
            TPublishedSlot Published;
        } row{r.Kind, text(r.Name), text(r.TypeName), text(r.OwnerName), r.Code, r.Visibility, r.ClassMethod,
              r.Published};
        const TDirectiveSet directives{r.Directives};
        paramNames.clear();
        paramTypes.clear();
        for (std::uint32_t k = r.FirstParam; k < r.FirstParam + r.ParamCount; ++k) {
            paramNames.push_back(text(table.ParamNames[k]));
            paramTypes.push_back(text(table.ParamTypes[k]));
        }
        const TParamNames names(paramNames);
        const TParamTypes types(paramTypes);
        const auto kinds = table.ParamKinds.subspan(r.FirstParam, r.ParamCount);
        const auto defaults = table.ParamDefaults.subspan(r.FirstParam, r.ParamCount);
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
