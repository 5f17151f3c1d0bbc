// Name resolution as the type and member parsers use it: every type name, accessor and value they
// meet goes through the functions of this file.
#include <string>

#include "engine/PCodPars.h"
#include "engine/PObjPool.h"
#include "engine/PUtilCla.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// Gives the number stored with the matching entry, or -1 for a null list or no match.
// FindUnitIndex takes a negative number as "not a used unit".
int UsesModule(const TStringList* uses, std::string_view name) {
    if (!uses) return -1;
    for (int i = 0; i < uses->Count(); ++i)
        if (FastSameText((*uses)[i], name)) return static_cast<int>(uses->Object(i));
    return -1;
}

}  // namespace

// The implementation list is asked first, so a name that stands in both lists gets the number from
// there.
int TCodeParser::FindUnitIndex(std::string_view name) {
    const int i = UsesModule(ImplementationUses, name);
    return i >= 0 ? i : UsesModule(InterfaceUses, name);
}

void TCodeParser::RecordTypeUse(TAbsBaseElement* element, const TSourceLocation& location) {
    if (element) element->AddTaggedReference(location, rtRead);
}

// Reads a dotted name and looks up its last part as a type. For "A.B.C" the prefix grows from "A"
// to "A.B" and the name ends as "C". The tokens are consumed even when nothing is found.
TAbsElement* TCodeParser::ResolveTypeReference() {
    const TSourceLocation location = GetLocation();
    std::string prefix, name = TokenText;
    int unit = -1;
    NextToken();
    while (TokenKind == tkDot) {
        NextToken();
        if (TokenKind != tkIdentifier) break;
        prefix += (prefix.empty() ? "" : ".") + name;
        // The first prefix that names a used unit wins: once "A" has matched, "A.B" is no longer
        // looked up. Without a match the unit stays -1.
        if (unit < 0) unit = FindUnitIndex(prefix);
        name = TokenText;
        NextToken();
    }
    TPascalElements* types = Context.Table(csTypes);
    if (!types) return nullptr;
    int interfaceUse = -1, implementationUse = -1;
    auto* found = ElementAs<TAbsBaseElement>(types->FindDeclaration(name, ModuleIndex, unit, InterfaceUses,
                                                                    ImplementationUses, true, -1, interfaceUse,
                                                                    implementationUse));
    if (found) RecordTypeUse(found, location);
    return found;
}

// Only the first name is searched for: in "FData.X" the use is recorded for FData and the part
// behind the dot is stepped over. With a null owner the tokens are still consumed, which keeps the
// parser in step.
TAbsBaseElement* TCodeParser::ResolveAccessor(TPascalType* owner, bool write, bool fieldsAllowed) {
    if (TokenKind != tkIdentifier) return nullptr;
    const TSourceLocation location = GetLocation();
    const std::string name = TokenText;
    NextToken();
    while (TokenKind == tkDot) {
        NextToken();
        if (TokenKind == tkIdentifier) NextToken();
    }
    if (!owner) return nullptr;
    TOwnerChain chain(8, 8);
    CollectOwnerChain(owner, chain);
    const int tables[] = {write ? csMethodProcedures : csMethodFunctions,
                          write ? csRecordProcedures : csRecordFunctions, csClassFields, csRecordFields};
    for (int c = 0; c < chain.Count; ++c) {
        // One chain entry is tried in all its permitted tables before the next entry, so a field
        // of an earlier entry beats an accessor method of a later one.
        for (int t = 0; t < (fieldsAllowed ? 4 : 1); ++t) {
            TPascalElements* table = Context.Table(tables[t]);
            if (TAbsBaseElement* hit = table ? FindOwnedNamesake(table, name, chain[c]) : nullptr) {
                RecordTypeUse(hit, location);
                return hit;
            }
        }
    }
    return nullptr;
}

TPascalType* TCodeParser::DeclareUnknownType(int typeKind, std::string_view name) {
    EarlyTypeReferences.Add(name, PackLocation(GetLocation()));
    TPascalElements* types = Context.Table(csTypes);
    TAbsElement* first = nullptr;
    if (types && types->FindPredefined(name, first)) {
        if (auto* t = ElementAs<TPascalType>(first)) {
            // Only a predefined type still marked tkSimple takes the wanted kind; one with another
            // kind is returned as it is, whatever the caller asked for.
            if (t->TypeKind == tkSimple) t->TypeKind = static_cast<TTypeKind>(typeKind);
            return t;
        }
    }
    TPascalType* t = TakeType(name, NullLocation, Scope, typeKind);
    if (types) types->Add(t);
    return t;
}

// Leaves the current token at once, so it must be called on the token before the value. A stop
// leaves the ending token current with Advance false, so that it is not skipped; at the end of
// input Advance stays true.
void TCodeParser::StepOverValue(bool stopAtColon, bool stopAtComma) {
    NextToken();
    int depth = 0;
    for (;;) {
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            return;
        case tkIdentifier:
            if (IsReservedWord(TokenText)) {
                Keyword = ReservedCode(TokenText);
                switch (Keyword) {
                case kwAnd:
                case kwDiv:
                case kwMod:
                case kwNil:
                case kwNot:
                case kwOr:
                case kwShl:
                case kwShr:
                case kwString:
                case kwXor:
                    break;
                case kwLibrary:
                    if (TargetVersion >= 6) SetDirectiveOnNames(drLibrary);
                    break;
                default:
                    // Any other reserved word ends the value at whatever bracket depth, so an
                    // unclosed bracket does not swallow the declarations that follow.
                    Advance = false;
                    return;
                }
            } else if (depth == 0 && (TokenIs("name") || TokenIs("read") || TokenIs("write"))) {
                Advance = false;
                return;
            }
            break;
        case tkColon:
            if (stopAtColon) {
                Advance = false;
                return;
            }
            break;
        case tkLeftParen:
        case tkLeftBracket:
            ++depth;
            break;
        case tkRightParen:
        case tkRightBracket:
            if (depth == 0) {
                Advance = false;
                return;
            }
            --depth;
            break;
        case tkCaret:
            NextToken();
            if (TokenKind == tkEndOfInput) SyntaxError(110);
            // A caret may begin a control character such as ^[ or ^\. The bracket or backslash is
            // then skipped with it, as counting that "[" would upset the depth. Other tokens go
            // through the switch themselves.
            if (TokenKind != tkLeftBracket && TokenKind != tkRightBracket && TokenText != "\\") Advance = false;
            break;
        case tkSemicolon:
            if (depth == 0) {
                Advance = false;
                return;
            }
            break;
        case tkComma:
            if (stopAtComma && depth == 0) {
                Advance = false;
                return;
            }
            break;
        case tkString:
        case tkCharLiteral:
        case tkIntegerLiteral:
        case tkReal:
        case tkEquals:
        case tkRange:
        case tkOperator:
        case tkAt:
        case tkDot:
            break;
        default:
            SyntaxError(111);
        }
        if (Advance) NextToken();
    }
}

// Must be called on an opener, which brings the depth to 1; it returns on the matching closer, not
// behind it. Round and square brackets share one count.
void TCodeParser::StepOverBracketed() {
    const int endError = TokenKind == tkLeftParen ? 2 : 1;
    int depth = 0;
    for (;; NextToken()) {
        if (TokenKind == tkEndOfInput) SyntaxError(endError);
        if (TokenKind == tkLeftParen || TokenKind == tkLeftBracket) ++depth;
        if ((TokenKind == tkRightParen || TokenKind == tkRightBracket) && --depth == 0) return;
    }
}

bool TCodeParser::TryAbsoluteClause() {
    if (TokenKind != tkIdentifier || GetDirectiveCode(TokenText) != kwAbsolute) return false;
    if (TargetVersion == 8 || TargetVersion == 10 || TargetVersion == 12 || TargetVersion == 14) SyntaxError(73);
    SetDirectiveOnNames(drAbsolute);
    DeclaredNames.Clear();
    NextToken();
    if (TokenKind == tkIntegerLiteral) {
        NextToken();
        // In "absolute 64:73" the first NextToken reaches the second number and the next one
        // leaves it.
        if (TokenKind == tkColon) {
            NextToken();
            NextToken();
        }
    } else if (TokenKind == tkIdentifier) {
        ResolveTypeReference();
    } else {
        SyntaxError(74);
    }
    Advance = false;
    return true;
}

// Steps over the constants without declaring them, up to a visibility word or a strictly reserved
// word. Both ways out must set ContextCode back to 0.
void TCodeParser::ParseMemberConstSection(TPascalType* owner) {
    (void)owner;
    ContextCode = 1;
    NextToken();
    for (;;) {
        if (TokenKind == tkEndOfInput) SyntaxError(109);
        if (IsStrictReserved()) break;
        if (TokenKind == tkIdentifier && ParseClassVisibility(true)) {
            Advance = true;  // taken: the body goes on after the word
            ContextCode = 0;
            return;
        }
        // StepOverBracketed stops on the closer and the NextToken below leaves it, so words within
        // the brackets are not tested as section ends.
        if (TokenKind == tkLeftParen || TokenKind == tkLeftBracket) StepOverBracketed();
        NextToken();
    }
    Advance = false;
    ContextCode = 0;
}

}  // namespace vordin
