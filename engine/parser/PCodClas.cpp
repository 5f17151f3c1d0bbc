// Bodies of classes, objects, records, interfaces and dispinterfaces; properties and field lists.
#include "PCodPars.h"
#include "PObjPool.h"
#include "PPreDef.h"
#include "PUtilCla.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// Sets of targets are kept as bits of one 32-bit word, the bit at n standing for target n, so sets
// join with "|" and a test is one shift. n must be from 0 to 31.
constexpr std::uint32_t Bit(int n) { return 1u << n; }
// The set from first up to target 23. TargetsFrom(8) is 0xFFFFFF without its low eight bits,
// 0xFFFF00. A target of 24 or more is in no set built here, so the 24 has to grow before such a
// target can be accepted.
constexpr std::uint32_t TargetsFrom(int first) { return ((1u << 24) - 1) & ~((1u << first) - 1); }
// The four even targets 8, 10, 12 and 14. Both class parsers test sets, not a lowest target,
// because some constructs are taken by these four and not by the odd ones between them.
constexpr std::uint32_t DotNet = Bit(8) | Bit(10) | Bit(12) | Bit(14);
constexpr std::uint32_t Targets8On = TargetsFrom(8);
// Targets 8, 10, 12, 14 and 16 to 23: a "class constructor" or "class destructor" in a class is
// refused for 9, 11, 13 and 15.
constexpr std::uint32_t ClassStructorTargets = DotNet | TargetsFrom(16);
// Target 8 and targets 10 to 23. Target 9 is left out on purpose of the expression: it takes
// record helpers and visibility words (see ParseRecordType) but no other record members.
constexpr std::uint32_t RecordMemberTargets = Bit(8) | TargetsFrom(10);
constexpr std::uint32_t EmptyRecordTargets = Bit(10) | Bit(12) | Bit(14);

// The range is tested before the shift, because shifting a 32-bit value by a negative count or by
// 32 and more is undefined. A target outside 0 to 31 is in no set.
bool InTargets(int target, std::uint32_t targets) { return target >= 0 && target < 32 && ((targets >> target) & 1u); }

// A body's ";" that follows a member (a visibility word, a field, a heading's directives): only a
// declaration without body, "class;" or "class(TBase);", ends at a ";" before "end".
constexpr std::string_view SemicolonInBody = "\";\" where a member or \"end\" is expected";

}  // namespace

// The method resolutions of an enclosing class wait while a nested class or object collects its own.
class TCodeParser::TKeepResolutions {
public:
    // The list's entries move to FSaved, and Clear then makes sure that the nested body starts
    // with an empty list, whatever the move left behind. ApplyMethodResolutions goes through the
    // whole list, so an entry of the outer class left in it would be matched against the nested
    // type.
    explicit TKeepResolutions(TStringList& list) : FList(list), FSaved(std::move(list)) { FList.Clear(); }
    // Puts the outer entries back on every way out of the body and drops the nested ones. The
    // nested type must therefore have applied its resolutions before its parse method returns.
    ~TKeepResolutions() { FList = std::move(FSaved); }
    // A copy would restore the list a second time, from entries already moved away.
    TKeepResolutions(const TKeepResolutions&) = delete;
    TKeepResolutions& operator=(const TKeepResolutions&) = delete;

private:
    TStringList& FList;
    TStringList FSaved;
};

// The visibility methods below only set Visibility; the owner hears of a section when a field is
// read in it, as ParseFieldList calls this for each field name. A null owner is passed over.
void TCodeParser::NoteVisibility(TPascalType* owner) {
    if (owner) owner->NoteVisibilitySection(Visibility);
}

// --- Classes --------------------------------------------------------------------------------

void TCodeParser::ParseClassType(TPascalType* type) {
    // Entered at the word "class". The three guards undo their changes when the method returns by
    // any path, so the returns inside the loop need no cleanup of their own.
    TKeepResolutions keep(MethodResolutions);
    TTypeBodyGuard body(*this, type);
    TVisibilityScope visibility(*this, viDefault);
    // The ancestor when none is written. ParseAncestorList replaces it if the first name resolves,
    // and "class of" replaces it by the class referred to.
    type->Owner = WellKnownTObject;
    type->TypeKind = tkClass;
    // ancestors: a list in parentheses was read. classVar: the fields that follow belong to a
    // "class var" section. members: part of a body was read, after which a ";" in the loop is an
    // error and no longer the end of a declaration.
    bool ancestors = false, classVar = false, members = false;
    NextToken();
    // The two words are looked for once, directly after "class", and one excludes the other. For a
    // target outside the set they stay unread here and go to the loop as ordinary identifiers.
    if (InTargets(TargetVersion, Targets8On)) {
        if (TokenIs("abstract")) {
            type->SetAttribute(eaAbstractClass, true);
            NextToken();
        } else if (TokenIs("sealed")) {
            type->SetAttribute(eaSealedClass, true);
            NextToken();
        }
    }
    for (;;) {
        // Set anew on each turn, because the methods called below clear it when they leave a token
        // that still has to be looked at. The step at the foot of the loop is taken only while it
        // is still true.
        Advance = true;
        // The loop relies on SyntaxError not coming back: nothing after it would end the loop at
        // the end of the text.
        if (TokenKind == tkEndOfInput) SyntaxError(104);
        if (IsStrictReserved()) {
            members = true;
            // ParseMemberSection switches on Keyword, not on the token, so it must be set before
            // that call.
            Keyword = ReservedCode(TokenText);
            switch (Keyword) {
            case kwClass: {
                // On true the "var" or "threadvar" word is current and the loop steps over it. On
                // false nothing was consumed, so the word after "class" can be peeked at again
                // below.
                if (ParseMemberSection(type, Targets8On, classVar)) break;
                TTokenKind kind;
                std::string_view text;
                PeekToken(kind, text);
                const int next = kind == tkIdentifier ? GetReservedWordCode(text) : kwNone;
                // For a class property, "class" alone is consumed in this turn. ClassMember
                // carries the fact to the next turn, where "property" has its own case and
                // ParseProperty takes the flag and clears it.
                if (next == kwProperty) {
                    RequireTargetIn(Targets8On);
                    classVar = false;
                    ClassMember = true;
                } else if (kind == tkIdentifier && FastSameText(text, "operator")) {
                    RequireTargetIn(DotNet);
                    classVar = false;
                    NextToken();
                    ParseMethodHeading(ekClassOperator, type);
                } else if (next == kwConstructor || next == kwDestructor) {
                    RequireTargetIn(ClassStructorTargets);
                    ClassMember = true;
                } else if (next == kwFunction || next == kwProcedure) {
                    ClassMember = true;
                } else {
                    SyntaxError(100);
                }
                break;
            }
            case kwConst:
            case kwType:
                RequireTarget(8);
                [[fallthrough]];
            case kwVar:
                // The result needs no test: for "const", "type" and "var" the method returns true
                // in every case. After "var" the word is still current and the loop steps over it.
                ParseMemberSection(type, Targets8On, classVar);
                break;
            case kwConstructor:
            case kwDestructor:
            case kwFunction:
            case kwProcedure:
                // A method ends a "class var" section, so a field after it is not a class field.
                classVar = false;
                ParseMethodHeading(Keyword == kwConstructor  ? ekConstructor
                                   : Keyword == kwDestructor ? ekDestructor
                                   : Keyword == kwFunction   ? ekMethodFunction
                                                             : ekMethodProcedure,
                                   type);
                break;
            case kwProperty:
                classVar = false;
                ParseProperty(type->TypeKind, type);
                break;
            case kwOf:
                // "class of TFoo" declares a class reference, not a class: the kind changes and
                // Owner holds TFoo, with aliases followed. The ";" stays current for the caller,
                // as it does at the other ends of this method.
                type->TypeKind = tkClassRef;
                type->Owner = AliasedType(ResolveTypeName(tkClass, true));
                if (TokenKind != tkSemicolon) SyntaxError(6);
                Advance = false;
                return;
            case kwEnd:
                NextToken();
                ParseHints(type);
                if (TokenKind != tkSemicolon) SyntaxError(101);
                Advance = false;
                // The resolutions wait until "end" because a clause may name a method declared
                // further down in the body. It has to happen here, while the list still holds this
                // class's own entries.
                ApplyMethodResolutions(type);
                return;
            default:
                SyntaxError(102);
            }
        } else if (TokenKind == tkIdentifier) {
            members = true;
            if (ParseClassVisibility(true)) {
                classVar = false;
            } else if (TokenIs("helper") && HelperFollows()) {
                RequireTarget(8);
                NextToken();
                if (TokenKind == tkLeftParen) {
                    ParseAncestorList(true, type);
                    ancestors = true;
                    // ParseAncestorList stops on its ")"; this steps to the "for" that must
                    // follow.
                    NextToken();
                }
                type->SetAttribute(eaIsHelper, true);
                if (!TokenIs("for")) SyntaxError(97);
                NextToken();
                if (TokenKind != tkIdentifier) SyntaxError(98);
                ReadHelpedType(type);
            } else {
                // A helper may hold class variables but no fields of its instances, so a field is
                // accepted only inside a "class var" section.
                if (type->HasAttribute(eaIsHelper) && !classVar) SyntaxError(99);
                ParseFieldList(true, type, classVar);
            }
        } else if (TokenKind == tkLeftParen) {
            ParseAncestorList(true, type);
            ancestors = true;
        } else if (TokenKind == tkLeftBracket) {
            members = true;
            ParseAttributes();
        } else if (TokenKind == tkSemicolon) {
            if (members) SyntaxError(103, SemicolonInBody);
            // "TFoo = class;" announces a class to be completed later and is counted as pending.
            // "TFoo = class(TBase);" is a complete class without a body and keeps the kind
            // tkClass.
            if (!ancestors) {
                type->TypeKind = tkClassForward;
                ++PendingClasses;
            }
            Advance = false;
            ApplyMethodResolutions(type);
            return;
        } else {
            SyntaxError(103);
        }
        if (Advance) NextToken();
    }
}

// Reads the start of a section inside a class, object or record, from Keyword, and tells whether
// it was one. targets is the caller's set, since records and objects take these sections from
// other targets than classes. type may be null for a record without a name; its attributes are
// then not set.
bool TCodeParser::ParseMemberSection(TPascalType* type, std::uint32_t targets, bool& classVar) {
    switch (Keyword) {
    case kwClass: {
        TTokenKind kind;
        std::string_view text;
        // Peeking keeps the position at "class" when the answer is false, which the callers count
        // on to examine the next word themselves.
        PeekToken(kind, text);
        if (kind != tkIdentifier) return false;
        const int next = GetReservedWordCode(text);
        // "class var" follows the caller's set, while "class threadvar" has its own lowest target,
        // 16, whichever kind of type it stands in.
        if (next == kwVar)
            RequireTargetIn(targets);
        else if (next == kwThreadvar)
            RequireTarget(16);
        else
            return false;
        // Stays set across the field lists that follow until the caller meets a visibility word, a
        // method, a property or another section and clears it.
        classVar = true;
        NextToken();
        return true;
    }
    case kwConst:
        RequireTargetIn(targets);
        classVar = false;
        // The const and type sections leave a mark on the type before they are read, so it is
        // there even for a section that turns out empty.
        if (type) type->SetAttribute(eaHasConstants, true);
        ParseMemberConstSection(type);
        return true;
    case kwType:
        RequireTargetIn(targets);
        classVar = false;
        if (type) type->SetAttribute(eaHasNestedTypes, true);
        ParseTypeSection(type);
        return true;
    case kwVar:
        RequireTargetIn(targets);
        // A plain "var" goes back to ordinary fields after a "class var" section; there is nothing
        // else to read, as the fields come to the caller's loop.
        classVar = false;
        return true;
    default:
        return false;
    }
}

// Looks one token ahead without moving. The word "helper" is not reserved, so only what follows it
// tells a helper from a field of that name.
bool TCodeParser::HelperFollows() {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    return kind == tkLeftParen || (kind == tkIdentifier && FastSameText(text, "for"));
}

// The helped type's name from the current identifier, read as every type name (dotted by a unit and
// outer types, with type arguments); the token after it is current. Without a type (a record the parser
// does not keep) the name is only resolved. An alias is followed to its type, and a helper of a
// constructed type (TArray<string>) helps that constructed type only.
void TCodeParser::ReadHelpedType(TPascalType* type) {
    if (ReservedCode(TokenText) == kwString) {
        // string is a short string under {$H-}, where the scanner writes it string[255].
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        // For string[255] the brackets are stepped over and the helper goes to the short string
        // type, whatever the length. A plain "string" takes whatever StringType gives.
        const bool sized = kind == tkLeftBracket;
        // Done for a null type as well, so that the position after the name does not depend on
        // whether the record is kept.
        if (sized) {
            NextToken();
            StepOverBracketed();
        }
        if (type != nullptr) AddHelper(type, sized ? StringKindType(tkShortString) : StringType());
        return;
    }
    TAbsElement* helped = ResolveTypeReference();
    helped = WithTypeArguments(helped, TypeArgumentsRead);
    // The alias is followed before the key is taken. If the name leads to no TPascalType,
    // AddHelper gets null and the helper is linked to no type.
    if (type != nullptr) AddHelper(type, ElementAs<TPascalType>(HelpedKey(AliasedType(ElementAs<TAbsBaseElement>(helped)))));
}

// Links helper in front of the helped type's chain. The finder is told first, also when helped is
// null, so the call does not depend on whether the helped type was found.
void TCodeParser::AddHelper(TPascalType* helper, TPascalType* helped) {
    FFinder->ForgetHelperMisses();
    helper->HelpedType = helped;
    if (helped == nullptr) return;
    helped->SetAttribute(eaHasHelper, true);
    // With helpers A and then B of one type, Helpers is B and B's NextHelper is A: the latest
    // declared comes first. A helper must be added once only; adding the one at the head again
    // would make it its own successor.
    helper->NextHelper = helped->Helpers;
    helped->Helpers = helper;
}

// Tests without stepping or changing Visibility. "strict" counts for the same targets as in
// ParseClassVisibility, but the word after it is not checked here.
bool TCodeParser::IsVisibilityWord() const {
    if (TokenKind != tkIdentifier) return false;
    const int code = GetDirectiveCode(TokenText);
    return code == kwPrivate || code == kwProtected || code == kwPublic || code == kwPublished ||
           code == kwAutomated || (code == kwStrict && InTargets(TargetVersion, Targets8On));
}

// On true Visibility is set and the last word of the visibility is current, for the caller's loop
// to step over. On false the caller goes on to treat the word as something else, in the end as a
// field name.
bool TCodeParser::ParseClassVisibility(bool publishedAllowed) {
    if (TokenKind != tkIdentifier) return false;
    switch (GetDirectiveCode(TokenText)) {
    case kwPrivate:
        Visibility = viPrivate;
        return true;
    case kwProtected:
        Visibility = viProtected;
        return true;
    case kwPublic:
        Visibility = viPublic;
        return true;
    case kwPublished:
        // Objects pass false: "published" is then an error and does not fall back to a field name.
        // "automated" is handled alike.
        if (!publishedAllowed) SyntaxError(51);
        Visibility = viPublished;
        return true;
    case kwAutomated:
        if (!publishedAllowed) SyntaxError(52);
        Visibility = viAutomated;
        return true;
    case kwStrict:
        // For targets without "strict" the word is an ordinary name. For the others it is consumed
        // by the next line, so from there on "private" or "protected" must follow, as there is no
        // way back to a field called strict.
        if (!InTargets(TargetVersion, Targets8On)) return false;
        NextToken();
        if (TokenIs("private"))
            Visibility = viStrictPrivate;
        else if (TokenIs("protected"))
            Visibility = viStrictProtected;
        else
            SyntaxError(50);
        return true;
    case kwExport:
        Advance = false;
        return false;
    default:
        return false;
    }
}

// Outside targets 8 to 23 these words are field names in a record. "automated" is not in the list,
// so it is one for every target. Target 9 takes visibility words although RecordMemberTargets
// leaves it out.
bool TCodeParser::ParseRecordVisibility() {
    if (TokenKind != tkIdentifier || !InTargets(TargetVersion, Targets8On)) return false;
    switch (GetDirectiveCode(TokenText)) {
    case kwPrivate:
        Visibility = viPrivate;
        return true;
    case kwProtected:
        Visibility = viProtected;
        return true;
    case kwPublic:
        Visibility = viPublic;
        return true;
    case kwPublished:
        Visibility = viPublished;
        return true;
    case kwStrict:
        NextToken();
        if (TokenIs("private"))
            Visibility = viStrictPrivate;
        else if (TokenIs("protected"))
            Visibility = viStrictProtected;
        else
            SyntaxError(53);
        return true;
    default:
        return false;
    }
}

// Entered at "(", left at ")" with Advance set. The first name is the ancestor and becomes the
// type's Owner; those after a comma are interfaces and go to Interfaces, in the order written.
void TCodeParser::ParseAncestorList(bool several, TPascalType* type) {
    // Classes, interfaces and objects descend from their own kind. For a type of any other kind,
    // such as a record, the first name is looked up as an interface.
    const int kind =
        type->TypeKind == tkClass || type->TypeKind == tkInterface || type->TypeKind == tkObject ? type->TypeKind
                                                                                                 : tkInterface;
    TAbsBaseElement* ancestor = AliasedType(ResolveTypeName(kind, false, true));
    // A name that does not resolve leaves Owner as the caller set it. A type naming itself must be
    // kept out too, since an owner that is the type itself closes a cycle in the chain of
    // ancestors.
    if (ancestor != nullptr && ancestor != type) type->Owner = ancestor;
    // Each name leaves the token after it current.
    for (;;) {
        // The end of the text is no error here; the caller's loop meets it again and reports it
        // with its own number.
        if (TokenKind == tkEndOfInput || TokenKind == tkRightParen) {
            Advance = true;
            return;
        }
        if (TokenKind != tkComma) {
            NextToken();
            continue;
        }
        // Objects pass several as false and so take a single ancestor; for targets up to 2 no type
        // takes more than one name.
        if (!several || TargetVersion <= 2) SyntaxError(105);
        // An interface that does not resolve is left out of the list, so the positions in
        // Interfaces need not match those in the source.
        if (auto* implemented = ElementAs<TPascalType>(ResolveTypeName(tkInterface, false)))
            type->Interfaces.Use().Append(implemented);
    }
}

// --- Objects --------------------------------------------------------------------------------

void TCodeParser::ParseObjectType(TPascalType* type) {
    // Follows the pattern of ParseClassType with these differences: members start out public, no
    // ancestor is preset, one ancestor is allowed, and "published" and "automated" are refused.
    TKeepResolutions keep(MethodResolutions);
    TTypeBodyGuard body(*this, type);
    TVisibilityScope visibility(*this, viPublic);
    type->TypeKind = tkObject;
    NextToken();
    bool ancestors = false, members = false, classVar = false;
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(163);
        // Names that are no reserved words are visibility words or fields; the reserved ones go to
        // the branch below. Both need a member to have been seen before a ";" can be an error.
        if (TokenKind == tkIdentifier && ReservedCode(TokenText) == kwNone) {
            members = true;
            if (ParseClassVisibility(false))
                classVar = false;
            else
                ParseFieldList(true, type, classVar);
        } else if (TokenKind == tkIdentifier) {
            members = true;
            Keyword = ReservedCode(TokenText);
            // Objects take the sections of records, from the same targets; a member ends a class var section.
            if (ParseMemberSection(type, RecordMemberTargets, classVar)) {
                if (Advance) NextToken();
                // The turn ends here because the lines below clear classVar, which
                // ParseMemberSection has just set if the section was "class var".
                continue;
            }
            classVar = false;
            switch (Keyword) {
            case kwClass:
                // Only noted: the next turn reads the word after "class", and an unsuitable one is
                // met by the cases there.
                ClassMember = true;
                break;
            case kwConstructor:
                ParseMethodHeading(ekConstructor, type);
                break;
            case kwDestructor:
                ParseMethodHeading(ekDestructor, type);
                break;
            case kwFunction:
                ParseMethodHeading(ekMethodFunction, type);
                break;
            case kwProcedure:
                ParseMethodHeading(ekMethodProcedure, type);
                break;
            case kwProperty:
                ParseProperty(type->TypeKind, type);
                break;
            case kwEnd:
                NextToken();
                ParseHints(type);
                if (TokenKind != tkSemicolon) SyntaxError(160);
                Advance = false;
                ApplyMethodResolutions(type);
                return;
            default:
                SyntaxError(161);
            }
        } else if (TokenKind == tkLeftParen) {
            ParseAncestorList(false, type);
            ancestors = true;
        } else if (TokenKind == tkSemicolon) {
            if (members) SyntaxError(162, SemicolonInBody);
            if (!ancestors) {
                // A forward object shares the kind and the pending count of forward classes;
                // nothing here tells the two apart afterwards.
                type->TypeKind = tkClassForward;
                ++PendingClasses;
            }
            Advance = false;
            ApplyMethodResolutions(type);
            return;
        } else {
            SyntaxError(162);
        }
        if (Advance) NextToken();
    }
}

// --- Records --------------------------------------------------------------------------------

void TCodeParser::ParseRecordType(TPascalType* type) {
    // A record without a type name (of a variable, a field, a constant or an array's elements) is a
    // type of its own, in no table: it owns its fields, so that a with statement finds them. It takes
    // no members.
    TPascalType* const fields = type ? type : TakeType("", GetLocation(), Scope, tkRecord);
    // The names that wait for this type in DeclaredNames must be dealt with before the list is
    // cleared below, because the record's own fields are collected in the same list.
    if (!type) ApplyType(fields);
    TTypeBodyGuard body(*this, type);
    TVisibilityScope visibility(*this, viDefault);
    ApplyTypeKind(tkRecord);
    DeclaredNames.Clear();
    NextToken();
    // "record;" with no body is taken for targets 10, 12 and 14 alone. The ";" is left for the
    // caller.
    if (TokenKind == tkSemicolon) {
        RequireTargetIn(EmptyRecordTargets);
        Advance = false;
        return;
    }
    // Worked out once for the whole body: methods and properties need a named record outside a
    // routine and a fitting target. As it includes type being set, the calls guarded by it can
    // pass type on without a test.
    const bool members = Scope != esLocal && InTargets(TargetVersion, RecordMemberTargets) && type;
    // The kind changes at the first member that needs it, so a record of fields alone stays
    // tkRecord.
    auto withMethods = [type] {
        if (type) type->TypeKind = tkRecordWithMethods;
    };
    // Refuses the member if the record may have none, else marks the record. The error number is
    // passed in so that the message tells which kind of member was met.
    auto member = [&](int error) {
        if (!members) SyntaxError(error);
        withMethods();
    };
    bool classVar = false;
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) return;
        if (IsStrictReserved()) {
            Keyword = ReservedCode(TokenText);
            // Tested before the switch because a break inside the switch would leave the switch
            // and not the loop.
            if (Keyword == kwEnd) break;
            switch (Keyword) {
            case kwCase:
                ParseVariantPart(fields);
                // ParseVariantPart runs up to the record's "end" and leaves it current. "end" is
                // an identifier token, so Advance becomes false and the next turn sees it;
                // otherwise it would be stepped over and the record would not close.
                Advance = TokenKind != tkIdentifier;
                break;
            case kwClass: {
                if (!members) SyntaxError(209);
                if (ParseMemberSection(type, RecordMemberTargets, classVar)) {
                    withMethods();
                    break;
                }
                TTokenKind kind;
                std::string_view text;
                PeekToken(kind, text);
                const int next = kind == tkIdentifier ? GetReservedWordCode(text) : kwNone;
                if (next == kwProperty) {
                    classVar = false;
                    withMethods();
                    ClassMember = true;
                } else if (kind == tkIdentifier && FastSameText(text, "operator")) {
                    // Operators begin at target 10, so target 8, which takes the other record
                    // members, is refused here.
                    RequireTargetIn(TargetsFrom(10));
                    classVar = false;
                    withMethods();
                    NextToken();
                    ParseMethodHeading(ekRecordOperator, type);
                } else {
                    // Covers "class function" and the like: the member is read in the next turn,
                    // which also checks that the record may have it.
                    ClassMember = true;
                }
                break;
            }
            case kwConst:
            case kwType:
            case kwVar:
                // Unlike "class var" above, these sections do not call withMethods themselves.
                ParseMemberSection(type, RecordMemberTargets, classVar);
                break;
            case kwConstructor:
                member(212);
                classVar = false;
                ParseMethodHeading(ekRecordConstructor, type);
                break;
            case kwDestructor:
                member(213);
                classVar = false;
                ParseMethodHeading(ekRecordDestructor, type);
                break;
            case kwFunction:
                member(211);
                classVar = false;
                ParseMethodHeading(ekRecordFunction, type);
                break;
            case kwProcedure:
                member(210);
                classVar = false;
                ParseMethodHeading(ekRecordProcedure, type);
                break;
            case kwProperty:
                member(214);
                classVar = false;
                ParseProperty(tkRecordWithMethods, type);
                break;
            default:
                SyntaxError(217);
            }
        } else if (TokenKind == tkIdentifier) {
            if (ParseRecordVisibility()) {
                classVar = false;
            } else if (TokenIs("helper") && HelperFollows()) {
                // Record helpers begin at target 9, so target 8 has record methods without record
                // helpers, and target 9 the reverse.
                if (TargetVersion < 9) SyntaxError(205);
                NextToken();
                if (TokenKind == tkLeftParen) {
                    if (type) ParseAncestorList(true, type);
                    NextToken();
                }
                if (type) type->SetAttribute(eaIsHelper, true);
                if (!TokenIs("for")) SyntaxError(206);
                NextToken();
                if (TokenKind != tkIdentifier) SyntaxError(207);
                ReadHelpedType(type);
            } else {
                // As in classes, a helper takes fields in a "class var" section only. fields, not
                // type, is passed on below, so that the fields of a record without a name have an
                // owner too.
                if (type && type->HasAttribute(eaIsHelper) && !classVar) SyntaxError(208);
                ParseFieldList(false, fields, classVar);
            }
        } else if (TokenKind == tkLeftParen) {
            if (Scope == esLocal || !InTargets(TargetVersion, RecordMemberTargets) || !type) SyntaxError(218);
            ParseAncestorList(true, type);
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else if (TokenKind == tkSemicolon) {
            SyntaxError(219, SemicolonInBody);
        } else if (TokenKind != tkColon) {
            SyntaxError(219);
        }
        if (Advance) NextToken();
    }
    // At the record's "end".
    NextToken();
    // "end align 16" sets an alignment. It must be an integer literal, not a constant's name or an
    // expression, and its value is not kept.
    if (TokenIs("align")) {
        RequireTarget(18);
        NextToken();
        if (TokenKind != tkIntegerLiteral) SyntaxError(215);
        NextToken();
    }
    // A record that is the last field of an enclosing type may close without a ";", as in "R:
    // record X: Integer end end". The second "end" belongs to the enclosing type and is left for
    // it.
    if (TokenIs("end")) {
        DeclaredNames.Clear();
        Advance = false;
        return;
    }
    // "absolute" can follow when the record is written in a variable's declaration. The clause is
    // read there, and the checks on the closing token below do not apply.
    if (TokenKind == tkIdentifier && GetDirectiveCode(TokenText) == kwAbsolute) {
        TryAbsoluteClause();
        return;
    }
    ParseHints(type);
    // What may follow a record: "=" before the value of a typed constant, ")" at the end of the
    // list that holds it, or ";". The token stays current, since its meaning belongs to the
    // caller.
    if (TokenKind != tkEquals && TokenKind != tkRightParen && TokenKind != tkSemicolon) SyntaxError(216);
    DeclaredNames.Clear();
    Advance = false;
}

// Reads one group, such as "A, B: Integer". The names gather in DeclaredNames until the ":", then
// ParseType gives the type to all of them, which is why the list is cleared at both ends.
void TCodeParser::ParseFieldList(bool isClass, TPascalType* owner, bool classVar) {
    DeclaredNames.Clear();
    TAbsElement* last = nullptr;
    for (bool names = true; names;) {
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(131);
            break;
        case tkIdentifier: {
            Keyword = ReservedCode(TokenText);
            // The variant part gathers and types its own fields, so the method returns at once and
            // leaves the token it stopped on to the caller.
            if (Keyword == kwCase) {
                if (isClass) SyntaxError(129);
                ParseVariantPart(owner);
                Advance = false;
                return;
            }
            TAbsTypedElement* field = nullptr;
            // A class field takes its visibility and class mark when it is made; a record field is
            // given its visibility afterwards and has no class mark. They go to separate tables,
            // and without a table the field still gets its owner and type.
            if (isClass) {
                field = TakeClassField(TokenText, GetLocation(), Scope, Visibility, classVar);
                if (TPascalElements* table = Context.Table(csClassFields)) table->Add(field);
            } else {
                field = TakeRecordField(TokenText, GetLocation(), Scope);
                field->SetVisibility(Visibility);
                if (TPascalElements* table = Context.Table(csRecordFields)) table->Add(field);
            }
            field->Owner = owner;
            NoteVisibility(owner);
            // The list holds the element's address as a number beside the name, so the type can be
            // given to the element without a lookup by name.
            DeclaredNames.Add(field->Name, reinterpret_cast<std::intptr_t>(field));
            last = field;
            break;
        }
        case tkColon:
            // The loop ends with the ":" still current, because ParseType starts from it.
            names = false;
            continue;
        case tkRightParen:
            return;
        case tkComma:
            break;
        default:
            SyntaxError(130);
        }
        if (Advance) NextToken();
    }
    ParseType(nullptr);
    DeclaredNames.Clear();
    // Hints are handed to the last name of the group only: in "A, B: Integer platform" that is B.
    ParseHints(last);
    // The loop around goes on after a ";", and reads any other token (the next name, "end") itself.
    Advance = TokenKind == tkSemicolon;
}

// Entered at "case" and left at the record's "end". It reads the selector, with or without a tag
// field, and hands the variants to ParseVariant. All the fields, the tag and those of nested parts
// included, get the same record as owner.
void TCodeParser::ParseVariantPart(TPascalType* record) {
    TTypeNestingGuard guard(*this);
    NextToken();
    // Name and place are kept before stepping on: whether they belong to a tag field is known only
    // once the ":" has been seen.
    const std::string name = TokenText;
    const TSourceLocation location = GetLocation();
    if (TokenKind == tkIdentifier) {
        // A tag field's name is declared here, not read.
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        // "case Kind: TKind of" has a ":" after the first name, so Kind is a new field. In "case
        // Byte of" the name is a use of something declared elsewhere and is resolved.
        if (kind == tkColon)
            NextToken();
        else
            ResolveValueName();
    }
    if (TokenKind == tkEndOfInput) SyntaxError(201);
    // Without a ":" the name has been read already, so the token here must be "of".
    if (TokenKind == tkIdentifier) {
        if (!TokenIs("of")) SyntaxError(198);
    } else if (TokenKind == tkColon) {
        TPascalRecordField* tag = TakeRecordField(name, location, Scope);
        tag->SetVisibility(Visibility);
        tag->Owner = record;
        if (TPascalElements* table = Context.Table(csRecordFields)) table->Add(tag);
        NextToken();
        if (TokenKind == tkIdentifier) {
            tag->DeclaredType = ElementAs<TAbsBaseElement>(ResolveTypeReference());
            if (!TokenIs("of")) SyntaxError(199);
        } else if (TokenKind == tkLeftParen) {
            // A tag may have its values listed in place, as in "case Kind: (a, b) of"; the tag
            // field gets no DeclaredType from this branch.
            ParseEnumType(nullptr);
        } else {
            SyntaxError(200);
        }
    } else {
        SyntaxError(200);
    }
    // One call reads all the variants and returns false at "end", so the loop has no body.
    while (ParseVariant(record)) {
    }
}

// The variants up to the record's "end": each label list is read as a value up to its ":", the
// fields follow in parentheses. A nested variant part reads the variants after its own as well.
bool TCodeParser::ParseVariant(TPascalType* record) {
    // In "1: (X: Byte);" the 1 is read as a label, the ":" clears labels, and the "(" therefore
    // opens the fields. Afterwards labels is true again, so that in "(1 + 2): (Y: Byte)" the first
    // "(" starts a label.
    bool labels = true;  // a label list comes next, so a "(" belongs to a label
    NextToken();
    for (;;) {
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(204);
            break;
        case tkIdentifier:
            switch (ReservedCode(TokenText)) {
            // These words can begin or continue a label's expression; kwNone stands for any
            // ordinary name, such as a constant.
            case kwNone:
            case kwAnd:
            case kwDiv:
            case kwMod:
            case kwNil:
            case kwNot:
            case kwOr:
            case kwShl:
            case kwShr:
            case kwString:  // string.KHelper
            case kwXor:
                ParseVariantLabels();
                Advance = false;
                break;
            case kwEnd:
                // "end" is left current because each variant part around this one, and finally
                // ParseRecordType, has to see the same "end" to finish.
                Advance = false;
                return false;
            default:
                SyntaxError(202);
            }
            break;
        case tkString:
        case tkIntegerLiteral:
        case tkCharLiteral:
        case tkRange:
        case tkOperator:
            ParseVariantLabels();
            Advance = false;
            break;
        case tkColon:
            labels = false;
            break;
        case tkLeftParen:
            if (labels) {
                ParseVariantLabels();
                Advance = false;
                break;
            }
            NextToken();
            ParseVariantFields(record);
            labels = true;
            Advance = false;  // its ")", a ";" or the record's "end" is looked at here
            break;
        // Separators and the ")" that closes the fields are stepped over without a check of their
        // order.
        case tkRightParen:
        case tkSemicolon:
        case tkComma:
            break;
        default:
            SyntaxError(203);
        }
        if (Advance) NextToken();
    }
}

// Entered at the token after "(". It returns at ")" or at "end" and leaves that token for
// ParseVariant, which goes on from it. An empty list "()" returns at once.
void TCodeParser::ParseVariantFields(TPascalType* record) {
    // The names of one group ("P, Q: TPoint") take the type that ends it.
    DeclaredNames.Clear();
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(135);
        if (TokenKind == tkIdentifier) {
            const int code = ReservedCode(TokenText);
            if (code == kwCase) {
                // In "0: (case Byte of 1: (A: Byte));" the nested part also takes the outer ")"
                // and the variants after it, up to "end". The next turn here then finds that "end"
                // and returns, and the outer ParseVariant does the same.
                ParseVariantPart(record);
                Advance = false;
            } else if (code == kwEnd) {
                Advance = false;
                return;
            } else {
                TPascalRecordField* field = TakeRecordField(TokenText, GetLocation(), Scope);
                field->Owner = record;
                if (TPascalElements* table = Context.Table(csRecordFields)) table->Add(field);
                DeclaredNames.Add(field->Name, reinterpret_cast<std::intptr_t>(field));
                // False means that the ")" of this field list was reached. On true the field list
                // goes on, and the step below follows the Advance that the call has set.
                if (!ParseVariantFieldType()) return;
            }
        } else if (TokenKind == tkRightParen) {
            return;
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else {
            SyntaxError(134);
        }
        if (Advance) NextToken();
    }
}

// Called with a field's name current. For "P, Q: TPoint)" the first call stops at the comma with P
// still in DeclaredNames; the second, for Q, reads the type for both and returns false at the ")".
bool TCodeParser::ParseVariantFieldType() {
    for (;;) {
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(133);
            break;
        case tkIdentifier:
            // A record's "end" can follow the type with no ";" or ")" before it. It is left
            // current for ParseVariantFields, which ends on it.
            if (TokenIs("end")) {
                Advance = false;
                return true;
            }
            break;
        case tkColon:
            ParseType(nullptr);
            DeclaredNames.Clear();
            if (TokenKind == tkRightParen) {
                Advance = false;
                return false;
            }
            if (TokenKind == tkSemicolon) {
                Advance = true;
                return true;
            }
            // Any token after the type other than ")" and ";" is judged by the next turn of this
            // loop, so it must not be stepped over.
            Advance = false;
            continue;
        case tkRightParen:
            return true;
        case tkComma:
            // DeclaredNames is not cleared here, so the names before the comma still wait for the
            // type.
            Advance = true;
            return true;
        default:
            SyntaxError(132);
        }
        if (Advance) NextToken();
    }
}

// --- Interfaces -----------------------------------------------------------------------------

void TCodeParser::ParseInterfaceType(TPascalType* type, bool dispInterface) {
    TTypeBodyGuard body(*this, type);
    TVisibilityScope visibility(*this, viDefault);
    // Held at 1 while the body is read and put back to 0 at both returns; a new way out of this
    // method has to reset it too.
    ContextCode = 1;
    if (Scope == esLocal) SyntaxError(151);
    type->TypeKind = dispInterface ? tkDispInterface : tkInterface;
    NextToken();
    bool ancestors = false, members = false;
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(156);
        if (TokenKind == tkIdentifier) {
            members = true;
            const int code = ReservedCode(TokenText);
            // Leaves the loop for the code after it, which reads the hints and the closing ";".
            if (code == kwEnd) break;
            if (code == kwFunction)
                ParseMethodHeading(dispInterface ? ekDispInterfaceFunction : ekInterfaceFunction, type);
            else if (code == kwProcedure)
                ParseMethodHeading(dispInterface ? ekDispInterfaceProcedure : ekInterfaceProcedure, type);
            else if (code == kwProperty)
                ParseProperty(dispInterface ? tkDispInterface : tkInterface, type);
            else
                SyntaxError(153);
        } else if (TokenKind == tkLeftParen) {
            if (dispInterface) SyntaxError(154);
            ParseAncestorList(true, type);
            ancestors = true;
        } else if (TokenKind == tkLeftBracket) {
            SkipGuid();
        } else if (TokenKind == tkSemicolon) {
            if (members) SyntaxError(155, SemicolonInBody);
            // A dispinterface takes no ancestor list, so one that ends here is a forward
            // declaration. "interface(IBase);" is complete without a body, and only a bare
            // "interface;" counts as pending.
            if (dispInterface) {
                type->TypeKind = tkDispInterfaceForward;
                ++PendingDispInterfaces;
            } else if (!ancestors) {
                type->TypeKind = tkInterfaceForward;
                ++PendingInterfaces;
            }
            ContextCode = 0;
            Advance = false;
            return;
        } else {
            SyntaxError(155);
        }
        if (Advance) NextToken();
    }
    NextToken();
    ParseHints(type);
    if (TokenKind != tkSemicolon) SyntaxError(152);
    Advance = false;
    ContextCode = 0;
}

void TCodeParser::SkipGuid() {
    // The bracketed identifier is read over as a value and not kept. Advance is set after the
    // call, so the interface's loop steps on whatever the call did to it.
    StepOverValue(false, false);
    Advance = true;
}

// --- Properties -----------------------------------------------------------------------------

void TCodeParser::ParseProperty(int ownerKind, TPascalType* owner) {
    // Reads in two loops: the first takes the index parameters and the type, the second the
    // specifiers up to the ";". A "default;" after that still belongs to the property.
    ExpectIdentifier();
    TPascalClassProperty* property = TakeClassProperty(TokenText, GetLocation(), Scope, Visibility, ClassMember);
    // ClassMember was set by the "class" before the property. It is used up here, or the next
    // member would count as a class member too.
    ClassMember = false;
    if (TPascalElements* table = Context.Table(csProperties)) table->Add(property);
    property->Owner = owner;
    DeclaredNames.Clear();
    DeclaredNames.Add(property->Name, reinterpret_cast<std::intptr_t>(property));
    bool indexed = false;
    for (bool head = true; head;) {
        NextToken();
        switch (TokenKind) {
        case tkColon: {
            TTokenKind next;
            std::string_view text;
            PeekToken(next, text);
            // The type's first word has to be noted before ParseType moves past it: an item type
            // "string" yields no type element, and this is then the only trace of it.
            const bool string = FastSameText(text, "string");
            TAbsElement* type = ParseType(property);
            // For "Items[I: Integer]: string" the "[" has already set tkStaticArray, so the type
            // read here is that of an item. With no element for it, ElementTypeKind becomes
            // tkLongString, or tkShortString for targets up to 1.
            if (property->TypeKind == tkStaticArray) {
                // The items of an array property; those of type string have no type element.
                property->ElementType = AliasedType(ElementAs<TAbsBaseElement>(type));
                if (string && property->ElementType == nullptr)
                    property->ElementTypeKind = TargetVersion > 1 ? tkLongString : tkShortString;
            }
            if (TokenIs("index")) {
                if (ownerKind == tkDispInterface) SyntaxError(193);
                StepOverValue(false, false);
                indexed = true;
            }
            head = false;
            break;
        }
        case tkLeftBracket:
            property->TypeKind = tkStaticArray;
            // The index parameters choose among the declarations of the name.
            property->Indexes = TakeFunction(property->Name, NullLocation, Scope);
            ParseSignatureParams(property->Indexes);
            // Comes after TypeKind is set; the head loop then goes on to the ":" and the type.
            NoteIndexOverloads(property);
            break;
        case tkSemicolon:
            // "property Name;" redeclares an inherited property without a type, so the type is
            // taken from an ancestor and there are no specifiers to read.
            InheritPropertyType(property, owner);
            NextToken();
            ParseDefaultProperty(property);
            return;
        default:
            // Something other than a type follows the name, as in "property Name write SetName;".
            // The token stays current for the specifier loop.
            indexed = false;
            head = false;
            InheritPropertyType(property, owner);
        }
    }
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(197);
        if (TokenKind == tkIdentifier) {
            if (ReservedCode(TokenText) != kwNone) SyntaxError(195);
            int code = kwNone;
            if (ParsePropertySpecifier(property, ownerKind, owner, code)) {
                if (code == kwImplements) {
                    // Interface types, dotted or generic like any other type reference.
                    for (;;) {
                        ResolveTypeName(tkInterface, false);
                        // Each name leaves the token after it current: a comma leads to the next
                        // interface, and the ";" is left to end the property.
                        if (TokenKind == tkSemicolon) break;
                        if (TokenKind != tkComma) SyntaxError(194);
                    }
                    Advance = false;
                } else if (code == kwRead || code == kwWrite) {
                    const bool write = code == kwWrite;
                    InAccessor = true;
                    NextToken();
                    // With an "index" value the accessor receives that value as an argument, which
                    // a field cannot do, so fields are then no candidates.
                    const bool fields = (ownerKind == tkClass || ownerKind == tkRecordWithMethods) && !indexed;
                    TAbsBaseElement* accessor = ResolveAccessor(owner, write, fields);
                    // Reading the property uses the result of its read function, so the function
                    // is marked here; a write accessor has no result to mark.
                    if (!write && IsFunctionElement(accessor)) accessor->SetAttribute(eaResultUsed, true);
                    (write ? property->WriteAccessor : property->ReadAccessor) = accessor;
                    InAccessor = false;
                    Advance = false;
                }
            }
        } else if (TokenKind == tkSemicolon) {
            NextToken();
            ParseDefaultProperty(property);
            DeclaredNames.Clear();
            return;
        } else if (TokenKind == tkOperator) {
            if (TokenText == "<") ParseGenericArgs();
        } else {
            SyntaxError(196);
        }
        if (Advance) NextToken();
    }
}

// Marks both properties when an array property of the same name exists in the same type or an
// ancestor. property is already in the table at this point, hence the test against itself. Without
// a table nothing is marked.
void TCodeParser::NoteIndexOverloads(TAbsPascalProperty* property) {
    const TPascalElements* properties = Context.Table(csProperties);
    if (properties == nullptr) return;
    for (TAbsElement* e : properties->Namesakes(property->Name)) {
        auto* other = ElementAs<TAbsPascalProperty>(e);
        if (other == nullptr || other == property || other->TypeKind != tkStaticArray ||
            !IsOwnerOrAncestor(property, other->Owner))
            continue;
        other->SetAttribute(eaIndexOverloads, true);
        property->SetAttribute(eaIndexOverloads, true);
    }
}

void TCodeParser::InheritPropertyType(TPascalClassProperty* property, const TPascalType* owner) {
    // Runs only for a property with no type of its own; after index parameters the kind is no
    // longer tkSimple, so nothing is overwritten.
    if (property->TypeKind != tkSimple || property->DeclaredType != nullptr || owner == nullptr) return;
    TPascalElements* properties = Context.Table(csProperties);
    AnyOwner(owner, [&](const TAbsBaseElement* ancestor) {
        const auto* inherited = ElementAs<TAbsPascalProperty>(FindOwnedNamesake(properties, property->Name, ancestor));
        // False sends the walk on to the next owner, and true ends it at the first one that has a
        // property of the name. The type's description is copied as it stands now; the accessors
        // stay the property's own.
        if (inherited == nullptr) return false;
        property->TypeKind = inherited->TypeKind;
        property->DeclaredType = inherited->DeclaredType;
        property->ElementType = inherited->ElementType;
        property->ElementTypeKind = inherited->ElementTypeKind;
        property->IndexType = inherited->IndexType;
        property->Items = inherited->Items;
        return true;
    });
}

// Called with the token after the property's ";" current. Here "default" marks the default
// property; before the ";" the same word gives a default value (see ParsePropertySpecifier). If it
// is absent, the token belongs to the next member, so Advance is cleared.
void TCodeParser::ParseDefaultProperty(TAbsPascalProperty* property) {
    if (TokenIs("default")) {
        SetDirective(property, drDefaultProperty);
        ExpectSemicolon();
        Advance = true;
    } else {
        Advance = false;
    }
}

bool TCodeParser::ParsePropertySpecifier(TAbsPascalProperty* property, int ownerKind, TPascalType* owner,
                                         int& code) {
    // code also goes back to the caller, which reads the names after "implements", "read" and
    // "write" itself. For a word that is no specifier the result is false and the caller steps
    // over it.
    code = GetDirectiveCode(TokenText);
    const bool isClass = ownerKind == tkClass, isDisp = ownerKind == tkDispInterface;
    // The token after the value may be the next specifier or the ";", so it is left for the
    // caller's loop.
    auto value = [this] {
        StepOverValue(false, false);
        Advance = false;
    };
    switch (code) {
    case kwNone:
    case kwName:
        return false;
    case kwDefault:
        if (!isClass) SyntaxError(55);
        SetDirective(property, drDefaultValue);
        value();
        break;
    case kwDispid:
        if (!isDisp) SyntaxError(59);
        SetDirective(property, drDispId);
        value();
        break;
    case kwDynamic:
        break;
    case kwImplements:
        // There must be an interface in the ancestor list for the property to implement, so a
        // class with an empty list is refused.
        if (!isClass || !owner || owner->Interfaces.Empty()) SyntaxError(58);
        SetDirective(property, drImplements);
        break;
    case kwIndex:
        if (!isClass) SyntaxError(57);
        SetDirective(property, drIndex);
        value();
        break;
    case kwMessage:
        if (!isClass) SyntaxError(60);
        value();
        break;
    case kwNodefault:
        if (!isClass) SyntaxError(62);
        SetDirective(property, drNoDefault);
        break;
    case kwRead:
        if (isDisp) SyntaxError(65);
        SetDirective(property, drRead);
        break;
    case kwReadonly:
        // "readonly" and "writeonly" belong to dispinterfaces alone, as "read" and "write" belong
        // to the other kinds; a dispinterface property has no accessors.
        if (!isDisp) SyntaxError(67);
        SetDirective(property, drReadOnly);
        break;
    case kwStored:
        if (!isClass) SyntaxError(64);
        SetDirective(property, drStored);
        value();
        break;
    case kwWrite:
        if (isDisp) SyntaxError(66);
        SetDirective(property, drWrite);
        break;
    case kwWriteonly:
        if (!isDisp) SyntaxError(68);
        SetDirective(property, drWriteOnly);
        break;
    default:
        SyntaxError(69);
    }
    return true;
}

// --- Method resolutions ---------------------------------------------------------------------

void TCodeParser::AddMethodResolution(TPascalType* owner, std::string_view interfaceName,
                                      TAbsBaseElement* interfaceType, int memberKind,
                                      std::string_view implementingName, std::string_view methodName) {
    // For a clause like "function IShape.Area = GetArea" it finds Area in IShape and keeps it
    // under the name GetArea, as that method may not be declared yet. ApplyMethodResolutions makes
    // the link. A clause whose interface or method is not found adds nothing.
    if (!owner) return;
    // The interface of the list that is the clause's, also through an alias; else the one of its name.
    TPascalType* implemented = nullptr;
    // Aliases are followed on both sides, so the clause and the ancestor list may name the same
    // interface differently.
    if (TAbsBaseElement* target = AliasedType(interfaceType))
        for (int i = 0; i < owner->Interfaces.Count() && !implemented; ++i)
            if (owner->Interfaces[i] && AliasedType(owner->Interfaces[i]) == target)
                implemented = ElementAs<TPascalType>(target);
    for (int i = 0; i < owner->Interfaces.Count() && !implemented; ++i)
        if (owner->Interfaces[i] && FastSameText(owner->Interfaces[i]->Name, interfaceName))
            implemented = owner->Interfaces[i];
    if (!implemented) return;
    TPascalElements* table =
        Context.Table(memberKind == ekMethodFunction ? csInterfaceFunctions : csInterfaceProcedures);
    // Functions and procedures are in separate tables, so a function clause cannot pick up a
    // procedure of the same name.
    if (TAbsBaseElement* method = table ? FindOwnedNamesake(table, methodName, implemented) : nullptr)
        MethodResolutions.Add(implementingName, reinterpret_cast<std::intptr_t>(method));
}

// Links each kept interface method to the method that implements it, in the type or one of its
// ancestors. It does not empty the list; TKeepResolutions does that when the type's parse ends.
void TCodeParser::ApplyMethodResolutions(TPascalType* type) {
    for (int i = 0; i < MethodResolutions.Count(); ++i) {
        auto* method = reinterpret_cast<TAbsSubProg*>(MethodResolutions.Object(i));
        // The kind of the interface's method decides which table is searched, as
        // AddMethodResolution chose it by the same distinction.
        const bool function = ElementIs<TPascalInterfaceFunction>(method);
        TPascalElements* table = Context.Table(function ? csMethodFunctions : csMethodProcedures);
        if (!table) continue;
        for (TAbsElement* e : table->Namesakes(MethodResolutions[i])) {
            auto* candidate = ElementAs<TAbsBaseElement>(e);
            if (!candidate) continue;
            const bool own = candidate->Owner == type;
            const bool inherited = IsAncestor(candidate->Owner, type) &&
                                   !(function && candidate->GetVisibility() == viPrivate);
            if (!own && !inherited) continue;
            if (auto* f = ElementAs<TPascalClassFunction>(candidate))
                f->ImplementedMethod = method;
            else if (auto* p = ElementAs<TPascalClassProcedure>(candidate))
                p->ImplementedMethod = method;
            // The first suitable namesake takes the link and the search ends; overloads of the
            // name are not told apart by their parameters.
            break;
        }
    }
}

}  // namespace vordin
