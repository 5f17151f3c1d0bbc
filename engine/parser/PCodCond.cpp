// Names in $IF and $ELSEIF expressions: the compiler reads them where the directive stands, whether
// or not its branch is taken, so each is resolved in the scope of that place and its unit is needed.
// The scan hands them over with the offsets of their directives (TCodeLines::ConditionNames); they
// come due at the first token after the directive (NextToken). A Declared(X) test is answered where the
// scan waits for the parse to reach its directive (AnswerDeclared). The places where $T switches the typed
// @ operator and $SCOPEDENUMS scoped enumerations come with them.
#include <algorithm>
#include <string_view>

#include "PCodPars.h"

namespace vordin {

bool TCodeParser::SwitchOn(std::int8_t TConditionName::*state) const {
    if (TokenStart < Source.data() || TokenStart > Source.data() + Source.size()) return false;
    const auto at = static_cast<std::size_t>(TokenStart - Source.data());
    auto place = std::upper_bound(ConditionNames.begin(), ConditionNames.end(), at,
                                  [](std::size_t offset, const TConditionName& c) { return offset < c.Offset; });
    while (place != ConditionNames.begin())
        if (const std::int8_t on = (*--place).*state; on != 0) return on > 0;
    return false;
}

template <typename TLook>
void TCodeParser::InConditionScope(TLook look) {
    // A directive before the end of a uses clause sees the units of the clauses before it only:
    // none in a main file or an interface, the interface's in an implementation, which then needs
    // them in the interface. Without an implementation uses clause nothing is loaded after it.
    const std::int32_t state = State;
    const bool beforeUnits = BeforeUnits && (state != psImplementation || ImplementationUses->Count() > 0);
    if (beforeUnits && state != psImplementation) {
        // Nothing of the units is seen yet: Declared(X) sees System's names only.
        look(true, true);
        return;
    }
    // Only the interface's units: the implementation's are hidden from the finder and its cache.
    const TStringList* const uses = FFinder->ImplementationUses;
    const TStringList* const names = FFinder->ImplementationUsesNames;
    struct TRestore {
        TCodeParser& Parser;
        std::int32_t State;
        const TStringList* Uses;
        const TStringList* Names;
        ~TRestore() {
            Parser.State = State;
            Parser.FFinder->ImplementationUses = Uses;
            Parser.FFinder->ImplementationUsesNames = Names;
        }
    } restore{*this, state, uses, names};
    if (beforeUnits) {
        State = psInterface;
        FFinder->ImplementationUses = FFinder->ImplementationUsesNames = nullptr;
    }
    look(beforeUnits, false);
}

void TCodeParser::ResolveConditionNames() {
    InConditionScope([this](bool beforeUnits, bool systemOnly) {
        while (ConditionNameDue()) {
            const TConditionName& due = ConditionNames[NextConditionName++];
            if (!systemOnly && !due.Name.empty()) ResolveConditionName(due.Name, beforeUnits);
        }
    });
}

bool TCodeParser::AnswerDeclared(std::string_view name) {
    bool found = false;
    InConditionScope([&](bool beforeUnits, bool systemOnly) {
        found = ResolveConditionName(name, beforeUnits, false, systemOnly);
    });
    return found;
}

// The longest dotted prefix that names a unit (or System) qualifies the name after it; a name after
// a dot is a member of the element before it. A name found nowhere credits nothing.
bool TCodeParser::ResolveConditionName(std::string_view name, bool noCache, bool credit, bool systemOnly) {
    int moduleFilter = systemOnly ? -2 : -1;
    std::size_t start = 0;
    for (std::size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
        const std::string_view prefix = name.substr(0, dot);
        const int unit = FastSameText(prefix, "System") ? -2 : systemOnly ? -1 : FFinder->FindUnit(prefix);
        if (unit != -1) {
            moduleFilter = unit;
            start = dot + 1;
        }
    }
    TAbsElement* qualifier = nullptr;
    for (bool first = true; start < name.size(); first = false) {
        const std::size_t dot = name.find('.', start);
        const std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty() || (!first && qualifier == nullptr)) return false;
        if (first && dot != std::string_view::npos && ReservedCode(part) == kwString) {
            // string.KHelper: a member of the string type.
            qualifier = StringType();
            start = dot + 1;
            continue;
        }
        int kind = 0;
        TAbsElement* withTarget = nullptr;
        TAbsElement* element = FFinder->FindIdentifier(part, false, false, 0, -1, GeneralKinds, qualifier,
                                                       first ? moduleFilter : -1, GetLocation(), first, noCache, kind,
                                                       withTarget);
        if (withTarget != nullptr && credit) RecordReadName(withTarget, {});
        if (element == nullptr) return false;
        if (credit) {
            MarkHelperReached();
            RecordReadName(element, part);
        }
        // A name met without its declaration (a unit without source) is not declared.
        if (dot == std::string_view::npos) return element->HasSourceLocation() || element->IsPredefined();
        qualifier = MemberScope(element);
        if (ElementIs<TPascalType>(element)) qualifier = HelpedKey(static_cast<TAbsBaseElement*>(qualifier));
        start = dot + 1;
    }
    return false;
}

}  // namespace vordin
