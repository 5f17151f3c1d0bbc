// Name resolution as the type and member parsers use it: every type name, accessor and value they
// meet goes through the functions of this file, which hand them to the designator and expression
// parsers and the code finder.
#include "PCodPars.h"
#include "engine/keywords/PKeyword.h"

namespace vordin {

int TCodeParser::FindUnitIndex(std::string_view name) { return FFinder->FindUnit(name); }

void TCodeParser::RecordTypeUse(TAbsBaseElement* element, std::string_view name) {
    RecordUse(element, name, false, nullptr);
}

TAbsElement* TCodeParser::ResolveTypeReference() {
    // A directive word after the name ends it, also after a unit prefix ("D.TFont read FFont").
    const bool inAccessor = InAccessor;
    InAccessor = true;
    TAbsElement* type = ParseDesignator(false, TypeKinds, nullptr, nullptr, -1, nullptr);
    InAccessor = inAccessor;
    // A type nested in a constructed generic (TOuter<string>.TInner) is the type that construction sees.
    if (ValueRead == nullptr || ValueRead == type || !ValueRead->HasAttribute(eaNestedType)) return type;
    const auto* declared = ElementAs<TPascalType>(AliasedType(ElementAs<TAbsBaseElement>(type)));
    if (auto* seen = ElementAs<TPascalType>(ValueRead);
        declared != nullptr && seen != nullptr && seen != declared && seen->Owner == declared && seen->Outer != declared->Outer)
        type = seen;
    return type;
}

TAbsElement* TCodeParser::ResolveValueName() {
    return ParseDesignator(false, GeneralKinds, nullptr, nullptr, -1, nullptr);
}

TAbsBaseElement* TCodeParser::ResolveAccessor(TPascalType* owner, bool write, bool fieldsAllowed) {
    if (TokenKind != tkIdentifier) return nullptr;
    const TKindSet kinds = write ? (fieldsAllowed ? TKindSet{ekMethodProcedure, ekRecordProcedure, ekClassField,
                                                             ekRecordField}
                                                  : TKindSet{ekMethodProcedure})
                                 : (fieldsAllowed ? TKindSet{ekMethodFunction, ekRecordFunction, ekClassField,
                                                             ekRecordField}
                                                  : TKindSet{ekMethodFunction});
    return ElementAs<TAbsBaseElement>(ParseDesignator(write, kinds, owner, nullptr, -1, nullptr));
}

void TCodeParser::StepOverValue(bool stopAtColon, bool stopAtComma) {
    ParseValueExpression(nullptr, nullptr, true, stopAtColon, stopAtComma);
}

void TCodeParser::ParseVariantLabels() { ParseValueExpression(nullptr, nullptr, false, true, false, true); }

bool TCodeParser::NameStartsValue() {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    int i = LookAhead.Total - LookAhead.Unread;
    // The token after the peeked one is read only after a dot: a waiting directive may follow "=".
    while (LookAhead.Buffered(i) && LookAhead.TokenKind(i) == tkDot && LookAhead.Buffered(i + 1) &&
           LookAhead.TokenKind(i + 1) == tkIdentifier)
        i += 2;
    if (!LookAhead.Buffered(i)) return false;
    kind = LookAhead.TokenKind(i);
    return kind == tkRange || kind == tkLeftParen ||
           (kind == tkOperator && LookAhead.TokenText(i) != "<" && LookAhead.TokenText(i) != ">");
}

void TCodeParser::ParseNamedSubrange() {
    // A subrange type keeps the type of its bounds (TCol of cRed..cGreen) for what the bounds give; the
    // names declared are taken first, as reading the bounds clears them.
    TPascalType* declared = nullptr;
    for (int i = 0; i < DeclaredNames.Count() && declared == nullptr; ++i)
        if (auto* type = ElementAs<TPascalType>(reinterpret_cast<TAbsElement*>(DeclaredNames.Object(i)));
            type != nullptr && type->TypeKind == tkSimple && type->DeclaredType == nullptr)
            declared = type;
    TAbsBaseElement* bounds = nullptr;
    ParseValueExpression(nullptr, nullptr, true, false, false, true, &bounds);
    if (declared == nullptr) return;
    if (OrdinalIndexType(bounds) != nullptr) {
        declared->IndexType = bounds;
    } else if (SystemStringOf(bounds) != nullptr) {
        // A string of a code page (type AnsiString(CP_UTF8)) is of that string type.
        declared->DeclaredType = bounds;
        declared->TypeKind = tkLongString;
    }
}

void TCodeParser::StepOverBracketed() { ParseExpression(false, TokenKind == tkLeftBracket ? 2 : 0, nullptr, -1, nullptr); }

bool TCodeParser::TryAbsoluteClause() { return TryAbsolute(); }

void TCodeParser::ParseMemberConstSection(TPascalType* owner) {
    ParseConstSection(false, owner);
}

}  // namespace vordin
