// Names in $IF and $ELSEIF expressions: the compiler reads them where the directive stands, whether
// or not its branch is taken, so each is resolved in the scope of that place and its unit is needed.
// The scan hands them over with the offsets of their directives (TCodeLines::ConditionNames); they
// come due at the first token after the directive (NextToken). A Declared(X) test is answered where the
// scan waits for the parse to reach its directive (AnswerDeclared). The places where $T switches the typed
// @ operator and $SCOPEDENUMS scoped enumerations come with them.
#include <algorithm>
#include <string_view>

#include "PCodDir.h"
#include "PCodPars.h"

namespace vordin {

namespace {

// What Declared(X) finds: every kind, labels too.
constexpr TKindSet DeclaredKinds = GeneralKinds | TKindSet{ekLabel};

}  // namespace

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

// The lookups take nothing from the finder's cache: it may hold the names of a routine that has ended.
void TCodeParser::ResolveConditionNames() {
    const bool implementation = InImplementationPart();
    InConditionScope([&](bool, bool systemOnly) {
        while (ConditionNameDue()) {
            const TConditionName& due = ConditionNames[NextConditionName++];
            if (systemOnly || due.Name.empty()) continue;
            // A unit's name that Declared finds is that unit's.
            if (!ResolveConditionName(due.Name, true, false, due.Declared) && due.Declared)
                MarkDeclaredUnit(DeclaredUnit(due.Name, implementation, due.Offset), due.Name,
                                 implementation && (BeforeUnits || BeforeUsesClauseNames(due.Offset)));
        }
    });
}

void TCodeParser::MarkDeclaredUnit(int unit, std::string_view name, bool beforeMovedNames) {
    if (beforeMovedNames && InterfaceUses != nullptr && InterfaceUsesMarks != nullptr && unit >= 0)
        for (int i = InterfaceUses->Count() - 1; i >= 0; --i) {
            if (InterfaceUses->Object(i) != unit) continue;
            // Moved, the unit would join the implementation's clause: its name is not declared here then.
            if (i < InterfaceUsesMarks->Count && reinterpret_cast<TUsesMark>((*InterfaceUsesMarks)[i]) != 1) {
                SetMark(InterfaceUsesMarks, i, 1);
                if (Modules != nullptr) Modules->KeepInInterface(ModuleIndex, i, name, unit, TKeepReason::Declared);
            }
            return;
        }
    MarkUnitUsed(unit);
}

bool TCodeParser::AnswerDeclared(std::string_view name) {
    const bool implementation = InImplementationPart();
    bool found = false, met = false;
    InConditionScope([&](bool, bool systemOnly) { found = ResolveConditionName(name, false, systemOnly, true, &met); });
    // A name met nowhere is none of System's tables either.
    // The scan waits at the directive: the text read so far ends there.
    return found || DeclaredUnit(name, implementation, Source.size()) != -1 || SystemDeclares(name, met);
}

bool TCodeParser::BeforeUsesClauseNames(std::size_t place) const {
    if (UsesClauseEnd == SIZE_MAX || place <= UsesClauseEnd) return false;
    // The token after the ";": the scanned text holds no comment, only blanks before it. The blanks
    // passed stay blanks as the text grows, so each test reads on from where the last one stopped.
    std::size_t next = std::max(UsesClauseEnd + 1, UsesClauseBlanksTo);
    while (next < Source.size() && static_cast<unsigned char>(Source[next]) <= 32) ++next;
    UsesClauseBlanksTo = next;
    return place <= next;
}

int TCodeParser::DeclaredUnit(std::string_view name, bool implementation, std::size_t place) const {
    // Free Pascal inserts the unit names of a clause after the token that follows it: from a heading to
    // there none of an interface or a main file is declared, in an implementation its own clause's.
    const bool clauseUnread = BeforeUnits || BeforeUsesClauseNames(place);
    if (clauseUnread && !implementation) return -1;
    if (FastSameText(name, "System")) return -2;
    if (FastSameText(name, HeadingName)) return ModuleIndex;
    auto inClause = [name](const TStringList* uses, const TStringList* names) {
        if (uses == nullptr) return -1;
        for (int i = 0; i < uses->Count(); ++i)
            if (FastSameText((*uses)[i], name) ||
                (names != nullptr && i < names->Count() && FastSameText((*names)[i], name)))
                return i;
        return -1;
    };
    if (const int i = inClause(InterfaceUses, InterfaceUsesNames); i >= 0) {
        const int module = static_cast<int>(InterfaceUses->Object(i));
        return module >= 0 ? module : -2;
    }
    if (!implementation || clauseUnread) return -1;
    if (const int i = inClause(ImplementationUses, ImplementationUsesNames); i >= 0) {
        const int module = static_cast<int>(ImplementationUses->Object(i));
        return module >= 0 ? module : -2;
    }
    return -1;
}

bool TCodeParser::SystemDeclares(std::string_view name, bool lookUp) {
    if (name.size() > 7 && FastSameText(name.substr(0, 7), "System.")) name.remove_prefix(7);
    if (name.empty() || name.find('.') != std::string_view::npos) return false;
    // CompilerVersion, which the System tables lack, and RTLVersion are the target's.
    if ((FastSameText(name, "CompilerVersion") || FastSameText(name, "RTLVersion")) &&
        HasVersionConstants(TargetVersion))
        return true;
    // SysInit's HInstance, from Delphi 3 on (before, System's); not on .NET.
    if (FastSameText(name, "HInstance") && TargetVersion >= 3 && TargetVersion != 8 && TargetVersion != 10 &&
        TargetVersion != 12 && TargetVersion != 14)
        return true;
    if (!lookUp) return false;
    int kind = 0;
    TAbsElement* withTarget = nullptr;
    const TAbsElement* e = FFinder->FindIdentifier(name, false, false, 0, -1, GeneralKinds, nullptr, -2, GetLocation(),
                                                   false, true, kind, withTarget);
    return e != nullptr && !e->HasSourceLocation() &&
           (e->IsPredefined() || (ElementIs<TAbsBaseElement>(e) &&
                                  static_cast<const TAbsBaseElement*>(e)->GetScope() == esSystem));
}

TAbsElement* TCodeParser::FindConditionName(std::string_view name, int moduleFilter, int& kind,
                                            TAbsElement*& withTarget) {
    kind = 0;
    withTarget = nullptr;
    if (moduleFilter == -1) {
        // The parameters read so far of the lists being read in no frame.
        for (auto p = ListParameters.rbegin(); p != ListParameters.rend(); ++p)
            if (FastSameText((*p)->Name, name)) {
                kind = ekParameter;
                return const_cast<TAbsElement*>(*p);
            }
        // The members declared so far of the types being declared, innermost first, and their ancestors'.
        for (auto body = TypeBodies.rbegin(); body != TypeBodies.rend(); ++body) {
            auto* type = const_cast<TAbsElement*>(*body);
            if (TAbsElement* m = FFinder->FindMember(name, type, false, -1, -1, DeclaredKinds, kind)) return m;
            if (TAbsElement* f = FFinder->FindOwnedElement(Context.Table(csRecordFields), TPascalElements::TName(name),
                                                           false, -1, -1, type)) {
                kind = ekRecordField;
                return f;
            }
        }
    }
    return FFinder->FindIdentifier(name, false, false, 0, -1, DeclaredKinds, nullptr, moduleFilter, GetLocation(),
                                   true, true, kind, withTarget);
}

// The longest dotted prefix that names a unit (or System) qualifies the name after it; a name after
// a dot is a member of the element before it. A name found nowhere credits nothing. The answer of a
// Declared test does not change where a unit moves, and a name System also declares stays declared
// without the unit: such a test re-binds nothing and credits no unit.
bool TCodeParser::ResolveConditionName(std::string_view name, bool credit, bool systemOnly, bool declaredTest,
                                       bool* met) {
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
    // Whether a Declared test's name credits: asked of System once, where a unit's element answers.
    // Another unit's namesake changes nothing: without the one found, the units of its other
    // declarations may be unnecessary too, and the answer would change with them all.
    int systemAlso = declaredTest ? -1 : 0;
    const auto credits = [&](const TAbsElement* e) {
        if (!credit) return false;
        if (systemAlso < 0) {
            const auto* b = ElementAs<TAbsBaseElement>(e);
            if (b != nullptr && (b->GetModuleIndex() == ModuleIndex || b->GetScope() == esSystem)) return true;
            systemAlso = SystemDeclares(name) ? 1 : 0;
        }
        return systemAlso == 0;
    };
    struct TNoteReads {
        TCodeFinder& Finder;
        bool Note;
        ~TNoteReads() { Finder.NoteInterfaceReads = Note; }
    } noteReads{*FFinder, FFinder->NoteInterfaceReads};
    if (declaredTest) FFinder->NoteInterfaceReads = false;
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
        TAbsElement* element =
            first ? FindConditionName(part, moduleFilter, kind, withTarget)
                  : FFinder->FindIdentifier(part, false, false, 0, -1, DeclaredKinds, qualifier, -1, GetLocation(),
                                            false, true, kind, withTarget);
        if (withTarget != nullptr && credits(withTarget)) RecordReadName(withTarget, {});
        if (element == nullptr) return false;
        if (met != nullptr) *met = true;
        // Another unit's declaration of its implementation is not seen (U.X).
        if (first && moduleFilter >= 0 && moduleFilter != ModuleIndex && ElementIs<TAbsBaseElement>(element) &&
            static_cast<const TAbsBaseElement*>(element)->GetScope() == esGlobal)
            return false;
        if (credits(element)) {
            MarkHelperReached();
            RecordReadName(element, part);
        }
        // A name met without its declaration (a unit without source) is not declared; System's
        // constants have no location.
        if (dot == std::string_view::npos)
            return element->HasSourceLocation() || element->IsPredefined() ||
                   (ElementIs<TAbsBaseElement>(element) &&
                    static_cast<const TAbsBaseElement*>(element)->GetScope() == esSystem);
        qualifier = MemberScope(element);
        if (ElementIs<TPascalType>(element)) qualifier = HelpedKey(static_cast<TAbsBaseElement*>(qualifier));
        start = dot + 1;
    }
    return false;
}

}  // namespace vordin
