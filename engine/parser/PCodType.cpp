// Type sections and type expressions of the code parser.
#include <algorithm>
#include <string>
#include <vector>

#include "PCodPars.h"
#include "PObjPool.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"

namespace vordin {

namespace {

constexpr std::uint32_t Bit(int n) { return 1u << n; }
constexpr std::uint32_t DotNetArrayTargets = Bit(10) | Bit(12) | Bit(14);
constexpr std::uint32_t GenericTargets = ((1u << 24) - 1) & ~((1u << 14) - 1);  // 14 to 23

bool IsDotNet(int target) { return target == 8 || target == 10 || target == 12 || target == 14; }

// The bit of a hint or varargs that follows a declaration, 0 for another word.
int HintBit(int code) {
    switch (code) {
    case kwDeprecated:
        return drDeprecated;
    case kwExperimental:
        return drExperimental;
    case kwPlatform:
        return drPlatform;
    case kwVarargs:
        return drVarargs;
    default:
        return 0;
    }
}

// The calling conventions a procedural type's heading may be followed by.
bool IsCallingConvention(int code) {
    switch (code) {
    case kwCdecl:
    case kwExport:
    case kwFar:
    case kwNear:
    case kwPascal:
    case kwRegister:
    case kwSafecall:
    case kwStdcall:
        return true;
    default:
        return false;
    }
}

// Kinds whose element type is kept in ElementType / ElementTypeKind.
bool IsArrayKind(int kind) { return kind == tkStaticArray || kind == tkDynamicArray; }

bool IsStructuredKind(int kind) {
    return kind == tkStaticArray || kind == tkDynamicArray || kind == tkFile || kind == tkPointer || kind == tkSet;
}

TAbsTypedElement* NameAt(const TStringList& names, int i) {
    return ElementAs<TAbsTypedElement>(reinterpret_cast<TAbsElement*>(names.Object(i)));
}

}  // namespace

void TCodeParser::NestingError() {
    const TSourceLocation l = GetLocation();
    const bool known = Modules && Modules->HasModule(l.Module);
    throw EOwnHandledError("Nesting deeper than " + std::to_string(MaxTypeNesting) + " levels at " +
                           (known ? Modules->FileNameAt(l) : ModuleName) + " row " +
                           std::to_string(known ? Modules->LineNumberAt(l) : l.Line + 1));
}

TCodeParser::TTypeNestingGuard::TTypeNestingGuard(TCodeParser& parser) : FParser(parser) {
    if (FParser.TypeNesting >= MaxTypeNesting) FParser.NestingError();
    ++FParser.TypeNesting;
}

// --- Sections and declarations --------------------------------------------------------------

void TCodeParser::ParseTypeSection(TPascalType* owner) {
    ContextCode = 1;
    // A pointer's base is declared in its own section; a class's or record's nested one is a section too.
    struct TSectionGuard {
        TCodeParser& Parser;
        std::size_t First;
        TSourceLocation Start;
        ~TSectionGuard() {
            Parser.PointerSectionFirst = First;
            Parser.TypeSectionStart = Start;
        }
    } section{*this, std::exchange(PointerSectionFirst, PendingPointerBases.size()),
              std::exchange(TypeSectionStart, GetLocation())};
    NextToken();
    // A section whose declarations all stand in an include file not found is empty.
    if (IsStrictReserved() && TextReadWhole()) SyntaxError(246);
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(247);
        if (TokenKind == tkIdentifier) {
            if (IsStrictReserved() || (owner && IsVisibilityWord())) {
                if (owner == nullptr) RequireSemicolonBeforeSectionEnd();
                Advance = false;  // the body reads the word
                ContextCode = 0;
                EndPointerSection(owner != nullptr);
                return;
            }
            ParseTypeDeclaration(owner);
            Advance = TokenKind == tkSemicolon;
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else {
            RefuseIllegalCharacter(258);
        }
        if (Advance) NextToken();
    }
}

void TCodeParser::ParseTypeDeclaration(TPascalType* owner) {
    DeclaredNames.Clear();
    const std::string name = TokenText;
    const TSourceLocation at = GetLocation();
    NextToken();
    // The type parameters come first: a forward declaration is completed by the declaration of its
    // name and arity (IList and IList<T> are two types).
    TGenericScope generics(*this);
    const std::size_t firstParameter = GenericParams.size();
    int arity = 0;
    if (TokenKind == tkOperator && TokenText == "<") {
        Advance = true;
        arity = ParseGenericParams(nullptr, true);
        if (Advance) NextToken();
    }
    TPascalType* p = FindPendingClass(name, arity, at);
    if (!p) p = FindPendingInterface(name, arity, at);
    if (!p) p = FindPendingDispInterface(name, arity, at);
    if (!p) {
        p = TakeType(name, at, Scope, tkSimple);
        if (TPascalElements* types = Context.Table(csTypes)) types->Add(p);
    }
    if (arity > 0) {
        p->GenericArity = arity;
        auto& parameters = p->UseGenerics().Parameters;
        parameters.clear();
        for (std::size_t i = firstParameter; i < GenericParams.size(); ++i)
            parameters.push_back(ElementAs<TAbsBaseElement>(GenericParams[i]));
    }
    // A pointer base named before its type (PFoo = ^TFoo) in this section is written without type arguments.
    if (arity == 0 && PendingPointerBases.size() > PointerSectionFirst) TakePointerBases(name, p);
    if (owner) {
        p->Outer = owner;
        p->SetAttribute(eaNestedType, true);
    }
    DeclaredNames.Add(name, reinterpret_cast<std::intptr_t>(p));
    if (Scope == esLocal && Routines.Count > 0) {
        p->EnclosingRoutine = CurrentRoutine();
        CurrentFrame()->Types.Append(p);
    }
    if (TokenKind != tkEquals) SyntaxError(245);
    ParseType(p);
    // Types constructed of it inside its own declaration (TBox<T> = record ... TBox<T> ...) take its kind.
    if (p->Generics != nullptr)
        for (TPascalType* made : p->Generics->Constructions.Items()) {
            made->TypeKind = p->TypeKind;
            made->ElementTypeKind = p->ElementTypeKind;
        }
}

namespace {

// The types of the table named name whose kind is from and that take arity type parameters; the first
// one found takes kind to, and every type declared as it follows (looked for only with aliases: some
// type was declared as a forward one).
TPascalType* CompleteForward(TPascalElements* types, std::string_view name, int arity, TTypeKind from, TTypeKind to,
                             const TSourceLocation& location, bool aliases) {
    if (!types) return nullptr;
    TPascalType* found = nullptr;
    for (TAbsElement* e : types->Namesakes(name)) {
        auto* t = ElementAs<TPascalType>(e);
        if (t && t->TypeKind == from && t->GenericArity == arity) {
            found = t;
            break;
        }
    }
    if (!found) return nullptr;
    found->TypeKind = to;
    const int oldModule = found->GetModuleIndex();
    found->SetLocation(location);
    types->Relocated(found, oldModule);
    if (aliases)
        for (TAbsElement* item : types->Items())
            if (auto* t = ElementAs<TPascalType>(item); t && t->DeclaredType == found) t->TypeKind = to;
    return found;
}

}  // namespace

TPascalType* TCodeParser::FindPendingClass(std::string_view name, int arity, const TSourceLocation& location) {
    if (PendingClasses <= 0 || (Scope != esInterfaced && Scope != esGlobal)) return nullptr;
    TPascalType* t = CompleteForward(Context.Table(csTypes), name, arity, tkClassForward, tkClass, location,
                                     ForwardAliases > 0);
    if (t) --PendingClasses;
    return t;
}

TPascalType* TCodeParser::FindPendingInterface(std::string_view name, int arity, const TSourceLocation& location) {
    if (TargetVersion <= 2 || PendingInterfaces <= 0 || Scope == esLocal) return nullptr;
    TPascalType* t = CompleteForward(Context.Table(csTypes), name, arity, tkInterfaceForward, tkInterface, location,
                                     ForwardAliases > 0);
    if (t) --PendingInterfaces;
    return t;
}

TPascalType* TCodeParser::FindPendingDispInterface(std::string_view name, int arity,
                                                   const TSourceLocation& location) {
    if (TargetVersion <= 2 || PendingDispInterfaces <= 0 || Scope == esLocal) return nullptr;
    TPascalType* t = CompleteForward(Context.Table(csTypes), name, arity, tkDispInterfaceForward, tkDispInterface,
                                     location, ForwardAliases > 0);
    if (t) --PendingDispInterfaces;
    return t;
}

// --- Type expressions -----------------------------------------------------------------------

TAbsElement* TCodeParser::ParseType(TAbsElement* declared) {
    TTypeNestingGuard guard(*this);

    auto* declaredType = ElementAs<TPascalType>(declared);
    TAbsElement* result = nullptr;
    bool caret = false;
    bool distinct = false;
    bool reference = false;
    NextToken();
    for (bool more = true; more;) {
        more = false;
        if (TokenKind == tkIdentifier && IsStrictReservedWord(TokenText)) {
            Keyword = ReservedCode(TokenText);
            switch (Keyword) {
            case kwArray:
                ParseArrayType(true, false);
                break;
            case kwClass:
                if (!declaredType) SyntaxError(235);
                ParseClassType(declaredType);
                ResolveEarlyTypeReferences(declaredType);
                break;
            case kwDispinterface:
                if (!declaredType) SyntaxError(236);
                ParseInterfaceType(declaredType, true);
                break;
            case kwInterface:
                if (!declaredType) SyntaxError(237);
                ParseInterfaceType(declaredType, false);
                break;
            case kwObject:
                if (!declaredType) SyntaxError(239);
                if (IsDotNet(TargetVersion)) SyntaxError(238);
                ParseObjectType(declaredType);
                break;
            case kwRecord:
                ParseRecordType(declaredType);
                break;
            case kwFile:
                ParseFileType();
                break;
            case kwFunction:
            case kwProcedure:
                ParseProcType(Keyword == kwFunction, false, reference);
                break;
            case kwSet:
                ParseSetType();
                break;
            case kwString: {
                TTokenKind kind;
                std::string_view text;
                PeekToken(kind, text);
                if (kind == tkDot)
                    ParseNamedSubrange();  // string.KLow..9
                else
                    ParseStringType();
                break;
            }
            case kwPacked:
                NextToken();
                more = true;
                break;
            case kwConst:
                // The items of "array of const" take any value: no later type (a function's result) is theirs.
                DeclaredNames.Clear();
                break;
            case kwType: {
                TTokenKind kind;
                std::string_view text;
                PeekToken(kind, text);
                NextToken();
                if (kind == tkIdentifier && FastSameText(text, "of")) {
                    ParseTypeOf();
                } else {
                    more = true;  // a distinct type is parsed like its base
                    distinct = declaredType != nullptr;
                }
                break;
            }
            default:
                break;
            }
        } else if (TokenKind == tkIdentifier) {
            TTokenKind kind;
            std::string_view text;
            if (TargetVersion >= 15 && TokenIs("reference")) {
                PeekToken(kind, text);
                if (kind == tkIdentifier && FastSameText(text, "to")) {
                    NextToken();
                    NextToken();
                    reference = true;
                    more = true;
                    continue;
                }
            }
            if (NameStartsValue()) {
                ParseNamedSubrange();
                break;
            }
            // A pointer's base name (PFoo = ^TFoo) may wait for the end of its type section.
            const bool base = caret && declaredType != nullptr;
            std::string name;
            if (base) name = TokenText;
            // The type of its name that the section declares later, of whatever kind, hides one declared
            // outside it: such a base is looked up where the section ends.
            if (base && PointerBaseWaits(name)) {
                WaitForPointerBase(std::move(name), declaredType, GetLocation(), true);
                NextToken();
                ParseHints(nullptr);
                break;
            }
            result = ResolveTypeReference();
            // Type arguments the name took (TArray<string>), or that follow it.
            std::vector<TAbsBaseElement*> arguments = std::move(TypeArgumentsRead);
            // A base not found yet, or found only as a type of the table (a predefined one, one not declared
            // yet), waits too, with the type found until then.
            if (base && arguments.empty() && (result == nullptr || !result->HasSourceLocation()))
                WaitForPointerBase(std::move(name), declaredType, declaredType->StartLocation, false);
            if (TokenIs("string")) {
                ParseStringType();
                break;
            }
            if (TokenKind == tkOperator && TokenText == "<") {
                arguments.clear();
                ParseGenericArgs(&arguments);
                PeekToken(kind, text);
                if (kind == tkSemicolon) {
                    NextIsSemicolon();
                    Advance = false;
                } else if (kind == tkAssign) {
                    NextToken();  // the value of an inline variable follows
                }
            }
            // A constructed type (TBox<Integer>) of its arguments.
            if (!arguments.empty()) result = WithTypeArguments(result, arguments);
            ApplyType(result);
            ApplyArrayTypeArgument(result, arguments);
            ParseHints(nullptr);
        } else if (TokenKind == tkString || TokenKind == tkCharLiteral || TokenKind == tkIntegerLiteral ||
                   TokenKind == tkReal) {
            ParseNamedSubrange();  // a subrange of literals ('a'..'z')
        } else if (TokenKind == tkLeftParen) {
            ParseEnumType(declaredType);
        } else if (TokenKind == tkCaret) {
            ApplyTypeKind(tkPointer);
            caret = true;
            NextToken();
            more = true;
        } else if (TokenKind == tkOperator) {
            if (TokenText == "<") {
                ParseGenericArgs();
            } else {
                NextToken();
                more = true;
            }
        } else {
            SyntaxError(240);
        }
    }
    if (distinct) MakeDistinct(declaredType);
    if (declared)
        declared->EndLocation = GetLocation();
    else
        ApplyEndLocation();
    Advance = false;  // the token after the type is current
    return result;
}

void TCodeParser::ApplyTypeKind(int kind) {
    for (int i = 0; i < DeclaredNames.Count(); ++i) {
        TAbsTypedElement* e = NameAt(DeclaredNames, i);
        if (!e) continue;
        if (e->TypeKind == tkSimple)
            e->TypeKind = static_cast<TTypeKind>(kind);
        else if (IsStructuredKind(e->TypeKind) && !(IsArrayKind(e->TypeKind) && IsArrayKind(e->ElementTypeKind)))
            e->ElementTypeKind = static_cast<TTypeKind>(kind);  // arrays of arrays written out stay so
        else if (IsArrayKind(e->TypeKind) && e->ElementType == nullptr && (kind == tkLongString || kind == tkShortString))
            e->ElementType = StringKindType(kind);  // their innermost items of a string type
    }
}

void TCodeParser::ApplyType(TAbsElement* type) {
    // Only types are applied: a subrange bound that names a constant leaves the kind to the bounds.
    auto* t = ElementAs<TPascalType>(type);
    if (!t) return;
    for (int i = 0; i < DeclaredNames.Count(); ++i) {
        TAbsTypedElement* e = NameAt(DeclaredNames, i);
        if (!e || e == t) continue;
        if (IsStructuredKind(e->TypeKind)) {
            e->ElementType = AliasedType(t);
        } else if (!e->DeclaredType && e->TypeKind == tkSimple) {
            if (ElementIs<TPascalType>(e) && (t->TypeKind == tkClassForward || t->TypeKind == tkInterfaceForward ||
                                              t->TypeKind == tkDispInterfaceForward))
                ++ForwardAliases;
            e->DeclaredType = t;
            // System's UTF8String and RawByteString, which its tables give no kind, are strings.
            e->TypeKind = t->TypeKind == tkSimple && SystemStringOf(t) != nullptr ? tkLongString : t->TypeKind;
            e->ElementType = t->ElementType;
            e->ElementTypeKind = t->ElementTypeKind;
        }
    }
}

// A distinct type (TMyStr = type string) is a type of its own for helpers; its values keep the
// members of its base, reached as an ancestor's.
void TCodeParser::MakeDistinct(TPascalType* type) {
    type->SetAttribute(eaDistinctType, true);
    TAbsBaseElement* base = type->DeclaredType != nullptr ? AliasedType(type->DeclaredType) : StringKindType(type->TypeKind);
    if (type->DeclaredType == nullptr) type->DeclaredType = base;
    if (base != nullptr && base != type && type->Owner == nullptr) type->Owner = base;
}

TAbsBaseElement* TCodeParser::OrdinalIndexType(TAbsBaseElement* type) {
    const auto* t = ElementAs<TPascalType>(type);
    if (t == nullptr) return nullptr;
    const int k = t->TypeKind;
    // A subrange type (TSub = 1..5) is declared without a kind of its own.
    const bool subrange = k == tkSimple && t->DeclaredType == nullptr && t->HasSourceLocation();
    return subrange || k == tkEnumeration || k == tkSubrange || k == tkChar || k == tkBoolean || k == tkInteger
               ? type
               : nullptr;
}

void TCodeParser::ApplyIndexType(TAbsBaseElement* type) {
    if (OrdinalIndexType(type) == nullptr) return;
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        if (TAbsTypedElement* e = NameAt(DeclaredNames, i); e != nullptr && e->TypeKind == tkStaticArray)
            e->IndexType = type;
}

void TCodeParser::ApplyArrayTypeArgument(const TAbsElement* type, const std::vector<TAbsBaseElement*>& arguments) {
    // A generic array of its type parameter (System's TArray<T> = array of T, or the module's own).
    const auto* array = ElementAs<TPascalType>(type);
    if (array == nullptr || array->TypeKind != tkDynamicArray || arguments.size() != 1 || arguments.front() == nullptr)
        return;
    const TAbsBaseElement* item = array->ElementType;
    const bool parameter = item != nullptr
                               ? !item->HasSourceLocation() && item->GetScope() == esLocal
                               : array->ElementTypeKind == tkSimple && array->StartLocation.Module == PredefinedModule;
    if (!parameter) return;
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        if (TAbsTypedElement* e = NameAt(DeclaredNames, i); e != nullptr && e != array && e->TypeKind == tkDynamicArray)
            e->ElementType = arguments.front();
}

void TCodeParser::ApplyEndLocation() {
    const TSourceLocation l = GetLocation();
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        if (auto* e = reinterpret_cast<TAbsElement*>(DeclaredNames.Object(i))) e->EndLocation = l;
}

void TCodeParser::ApplyArrayDimensions(const std::vector<TAbsTypedElement*>& arrays) {
    if (ArrayDimensions.size() < 2 || arrays.empty()) return;
    // The innermost items: kept as the element type, or as its kind when written out without one.
    const TAbsTypedElement* first = arrays.front();
    TAbsBaseElement* items = first->ElementType;
    const auto* typed = ElementAs<TAbsTypedElement>(items);
    const int kind = typed != nullptr                      ? typed->TypeKind
                     : IsArrayKind(first->ElementTypeKind) ? tkSimple
                                                           : first->ElementTypeKind;
    TAbsBaseElement* next = nullptr;
    for (std::size_t i = ArrayDimensions.size() - 1; i > 0; --i) {
        TPascalType* inner = TakeType("", first->StartLocation, first->GetScope(), ArrayDimensions[i].first);
        inner->IndexType = ArrayDimensions[i].second;
        inner->ElementType = items;
        inner->ElementTypeKind =
            static_cast<TTypeKind>(next != nullptr ? ArrayDimensions[i + 1].first : kind);
        inner->Items = next;
        next = inner;
    }
    for (TAbsTypedElement* e : arrays) e->Items = next;
}

void TCodeParser::ParseArrayType(bool openAllowed, bool paramType) {
    bool bounds = false;
    // The outermost array of a declaration collects every dimension, its inner arrays' too (those of
    // the same names: a field's array in a record of items is a declaration of its own).
    const TAbsElement* owner = DeclaredNames.Count() > 0 ? NameAt(DeclaredNames, 0) : nullptr;
    const bool outermost = owner == nullptr || owner != ArrayOwner;
    struct TOuter {
        TCodeParser& Parser;
        bool Outermost;
        const TAbsElement* Owner;
        std::vector<std::pair<int, TAbsBaseElement*>> Dimensions;
        ~TOuter() {
            if (!Outermost) return;
            Parser.ArrayOwner = Owner;
            Parser.ArrayDimensions = std::move(Dimensions);
        }
    } outer{*this, outermost, ArrayOwner, {}};
    if (outermost) {
        outer.Dimensions = std::exchange(ArrayDimensions, {});
        ArrayOwner = owner;
    }
    NextToken();
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(79);
        if (TokenKind == tkIdentifier && ReservedCode(TokenText) != kwNone) {
            Keyword = ReservedCode(TokenText);
            if (Keyword == kwOf && (bounds || openAllowed)) {
                if (!bounds) {
                    ApplyTypeKind(tkDynamicArray);
                    ArrayDimensions.emplace_back(tkDynamicArray, nullptr);
                }
                std::vector<TAbsTypedElement*> arrays;
                if (outermost)
                    for (int i = 0; i < DeclaredNames.Count(); ++i)
                        if (TAbsTypedElement* e = NameAt(DeclaredNames, i); e != nullptr && IsArrayKind(e->TypeKind))
                            arrays.push_back(e);
                ParseType(nullptr);
                if (outermost) ApplyArrayDimensions(arrays);
                return;
            }
            if (Keyword == kwEnd) return;
            SyntaxError(76);
        } else if (TokenKind == tkIdentifier) {
            if (!TryAbsoluteClause()) Advance = false;
            return;
        } else if (TokenKind == tkEquals || TokenKind == tkRightParen || TokenKind == tkRightBracket ||
                   TokenKind == tkSemicolon) {
            DeclaredNames.Clear();
            Advance = false;
            return;
        } else if (TokenKind == tkLeftBracket) {
            if (paramType) SyntaxError(77);
            TTokenKind kind;
            std::string_view text;
            PeekToken(kind, text);
            const bool dynamic = kind == tkComma;
            if (dynamic) {
                RequireTargetIn(DotNetArrayTargets);
                ApplyTypeKind(tkDynamicArray);
            } else {
                ApplyTypeKind(tkStaticArray);
            }
            const bool first = !bounds;
            bounds = true;
            std::vector<TAbsBaseElement*>& indexes = BoundTypes;
            indexes.clear();
            IndexTypesRead = &indexes;
            // A range of names (array[cRed..cGreen]) leaves the names declared.
            BoundNames.Items.assign(DeclaredNames.Items.begin(), DeclaredNames.Items.end());
            StepOverBracketed();
            IndexTypesRead = nullptr;
            if (DeclaredNames.Empty()) DeclaredNames.Items.swap(BoundNames.Items);
            // Each index's ordinal type (array[TCol], array[cRed..cGreen], array[Boolean]), which Low
            // and High of the array (of the items for the later ones) give.
            for (TAbsBaseElement* index : indexes)
                ArrayDimensions.emplace_back(dynamic ? tkDynamicArray : tkStaticArray,
                                             dynamic ? nullptr : OrdinalIndexType(index));
            if (dynamic && indexes.empty()) ArrayDimensions.emplace_back(tkDynamicArray, nullptr);
            if (first && outermost && !indexes.empty()) ApplyIndexType(indexes.front());
        } else {
            SyntaxError(78);
        }
        if (Advance) NextToken();
    }
}

void TCodeParser::ParseStringType() {
    int kind = TargetVersion > 1 ? tkLongString : tkShortString;
    NextToken();
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) {
            ApplyTypeKind(kind);
            SyntaxError(232);
        }
        if (TokenKind == tkIdentifier || TokenKind == tkEquals || TokenKind == tkRightParen ||
            TokenKind == tkRightBracket || TokenKind == tkSemicolon || TokenKind == tkAssign) {
            if (TokenKind == tkIdentifier) {
                Keyword = ReservedCode(TokenText);
                if (Keyword != kwOf) EndStringType();
            }
            Advance = false;
            ApplyTypeKind(kind);
            return;
        }
        if (TokenKind == tkLeftBracket) {
            StepOverBracketed();
            kind = tkShortString;  // a string with a length
        } else if (TokenKind != tkIntegerLiteral) {
            SyntaxError(231);
        }
        if (Advance) NextToken();
    }
}

void TCodeParser::EndStringType() {
    const int code = GetDirectiveCode(TokenText);
    if (code == kwAbsolute) TryAbsoluteClause();
}

void TCodeParser::ParseSetType() {
    ApplyTypeKind(tkSet);
    ExpectWord("of");
    ParseType(nullptr);
}

void TCodeParser::ParseFileType() {
    NextToken();
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(139);
        if (TokenIs("of")) {
            if (IsDotNet(TargetVersion)) SyntaxError(136);
            ApplyTypeKind(tkFile);
            ParseType(nullptr);
            DeclaredNames.Clear();
            if (TokenKind == tkIdentifier && GetDirectiveCode(TokenText) == kwAbsolute) TryAbsoluteClause();
            if (TokenKind != tkSemicolon) SyntaxError(137);
            Advance = false;
            return;
        }
        // A strict reserved word after "file" (a ";" missing) ends an untyped file too.
        if (TokenKind == tkRightParen || TokenKind == tkSemicolon || IsStrictReserved()) {
            ApplyTypeKind(tkUntypedFile);
            DeclaredNames.Clear();
            Advance = false;
            return;
        }
        if (TokenKind != tkIdentifier) SyntaxError(138);
        if (Advance) NextToken();
    }
}

void TCodeParser::ParseEnumType(TPascalType* type) {
    ApplyTypeKind(tkEnumeration);
    // The values of a scoped enumeration are nested in it: only its name reaches them (TE.eA).
    const bool scoped = type != nullptr && ScopedEnumsOn();
    NextToken();
    int depth = 1;
    // A value is declared after its explicit value: the name in (KX = KX) is another declaration's.
    TPascalConstant* pending = nullptr;
    const auto declare = [&] {
        if (pending == nullptr) return;
        if (TPascalElements* constants = Context.Table(csConstants)) constants->Add(pending);
        if (Scope == esLocal && Routines.Count > 0 && !scoped) CurrentFrame()->Constants.Append(pending);
        pending = nullptr;
    };
    for (;;) {
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(114);
            break;
        case tkIdentifier: {
            if (IsStrictReserved()) SyntaxError(112);
            declare();
            TPascalConstant* c = TakeConstant(TokenText, GetLocation(), Scope, tkSimple);
            c->SetAttribute(eaEnumConstant, true);
            c->Owner = type;
            if (scoped) c->Outer = type;
            if (Scope == esLocal && Routines.Count > 0) c->EnclosingRoutine = CurrentRoutine();
            pending = c;
            break;
        }
        case tkString:
        case tkIntegerLiteral:
        case tkReal:
        case tkCharLiteral:
        case tkSemicolon:
        case tkOperator:
            break;
        case tkComma:
            declare();
            break;
        case tkEquals:
            RequireTarget(6);
            StepOverValue(false, true);
            declare();
            Advance = false;
            break;
        case tkLeftParen:
            ++depth;
            break;
        case tkRightParen:
            if (depth == 1) {
                declare();
                NextToken();
                return;
            }
            --depth;
            break;
        default:
            SyntaxError(113);
        }
        if (Advance) NextToken();
    }
}

TAbsBaseElement* TCodeParser::ParseProcType(bool isFunction, bool anonymous, bool reference) {
    ApplyTypeKind(tkProcedure);
    // The types or variables declared: a parameter list read before the result replaces DeclaredNames.
    std::vector<TAbsTypedElement*> declared;
    TAbsSubProg* signature = nullptr;
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        if (TAbsTypedElement* e = NameAt(DeclaredNames, i); e != nullptr && e->TypeKind == tkProcedure) {
            declared.push_back(e);
            if (reference) e->SetAttribute(eaReferenceTo, true);
            // A procedural type keeps its parameters and result, for the overloads that take it.
            if (auto* type = ElementAs<TPascalType>(e); type != nullptr && !anonymous && signature == nullptr) {
                if (isFunction)
                    signature = TakeFunction(type->Name, NullLocation, Scope);
                else
                    signature = TakeProcedure(type->Name, NullLocation, Scope);
                type->Signature = signature;
            }
        }
    TAbsBaseElement* result = nullptr;
    // The directives follow the heading in any order, each with or without a ";" before it.
    bool separated = false;
    NextToken();
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(173);
        const bool afterSemicolon = std::exchange(separated, TokenKind == tkSemicolon);
        if (TokenKind == tkIdentifier && !IsReservedWord(TokenText)) {
            if (!anonymous) {
                if (ProcTypeDirective(declared, afterSemicolon)) continue;
                Advance = false;
                return result;
            }
            if (!ParseProcTypeDirective()) {
                Advance = false;
                return result;
            }
        } else if (TokenKind == tkIdentifier) {
            Keyword = ReservedCode(TokenText);
            // "library", a hint that is a reserved word; "is nested", a routine's local procedural type.
            if (!anonymous &&
                ((Keyword == kwLibrary && TargetVersion >= 6) || (Keyword == kwIs && NextWordIs("nested")))) {
                if (Keyword == kwLibrary)
                    for (TAbsTypedElement* e : declared) SetDirective(e, drLibrary);
                else
                    NextToken();
                NextToken();
                continue;
            }
            if (Keyword == kwConst || Keyword == kwLabel || Keyword == kwType || Keyword == kwVar) {
                if (!anonymous) {
                    Advance = false;
                    return result;
                }
                // The local sections of an anonymous method.
                if (Keyword == kwConst)
                    ParseConstSection(false, nullptr);
                else if (Keyword == kwLabel)
                    ParseLabelSection();
                else if (Keyword == kwType)
                    ParseTypeSection(nullptr);
                else
                    ParseVarSection(false);
                continue;
            }
            if (Keyword != kwOf) {
                Advance = false;
                return result;
            }
            RequireTarget(1);
            ExpectWord("object");
            for (TAbsTypedElement* e : declared) e->SetAttribute(eaOfObject, true);
        } else if (TokenKind == tkColon) {
            if (!isFunction) SyntaxError(171);
            // A call's value is the result: kept as the element type of the procedural type.
            result = ParseResultType(ElementAs<TAbsPascalFunction>(signature));
            for (TAbsTypedElement* e : declared) e->ElementType = result;
        } else if (TokenKind == tkEquals || TokenKind == tkAssign) {
            Advance = false;
            return result;
        } else if (TokenKind == tkRightParen) {
            return result;
        } else if (TokenKind == tkLeftParen) {
            if (signature != nullptr)
                ParseSignatureParams(signature);
            else
                ParseParamList(nullptr, false, anonymous);
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else if (TokenKind != tkSemicolon) {
            SyntaxError(172);
        }
        if (Advance) NextToken();
    }
}

// A directive of a procedural type: a calling convention, "varargs" or a hint ("deprecated" with its
// text). After a ";" a word followed by ":", "," or "<" (or "=" but in a typed constant or a variable)
// names the next declaration. The token after the directive is current.
bool TCodeParser::ProcTypeDirective(const std::vector<TAbsTypedElement*>& declared, bool afterSemicolon) {
    if (afterSemicolon) {
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        // Only a typed constant's or a variable's value follows a directive after "=".
        const bool valued = !declared.empty() && !ElementIs<TPascalType>(declared.front());
        if (kind == tkColon || kind == tkComma || (kind == tkOperator && text == "<") || (kind == tkEquals && !valued))
            return false;
    }
    const int code = GetDirectiveCode(TokenText);
    const int bit = HintBit(code);
    if (bit == 0 && !IsCallingConvention(code) && !FastSameText(TokenText, "winapi")) return false;
    if (bit != 0)
        for (TAbsTypedElement* e : declared) SetDirective(e, bit);
    NextToken();
    if (bit == drDeprecated && (TokenKind == tkString || TokenKind == tkCharLiteral)) {
        JoinLiteralParts();
        NextToken();
    }
    return true;
}

// A directive of an anonymous method's heading: a calling convention, stepped over with what follows.
bool TCodeParser::ParseProcTypeDirective() {
    const int code = GetDirectiveCode(TokenText);
    if (!IsCallingConvention(code)) return false;
    if (code == kwStdcall) {
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        if (kind == tkIdentifier && FastSameText(text, "of")) {
            NextToken();
            NextToken();
        }
    }
    StepOverValue(false, false);
    return true;
}

void TCodeParser::ParseTypeOf() {
    NextToken();
    if (TokenKind != tkIdentifier) SyntaxError(234);
    if (ReservedCode(TokenText) == kwNone) {
        ApplyType(ResolveTypeReference());
        return;
    }
    if (ReservedCode(TokenText) != kwInterface) SyntaxError(233);
    ExpectSemicolon();
}

int TCodeParser::ParseGenericParams(TAbsBaseElement* element, bool declare) {
    RequireTargetIn(GenericTargets);
    Advance = true;
    bool constraint = false;
    int count = 0;
    // The parameters of the group the constraints after ":" apply to (<K, V: class>).
    std::size_t groupStart = GenericParams.size();
    if (element != nullptr && declare) element->UseGenerics().Parameters.clear();
    // A class constraint (a class type, or "class" for TObject) gives the group's values its members.
    auto constrain = [&](TAbsElement* type) {
        auto* ancestor = ElementAs<TAbsBaseElement>(AliasedType(ElementAs<TAbsBaseElement>(type)));
        if (!declare || ancestor == nullptr) return;
        for (std::size_t i = groupStart; i < GenericParams.size(); ++i)
            if (auto* parameter = ElementAs<TAbsBaseElement>(GenericParams[i]); parameter != nullptr &&
                                                                               parameter->Owner == nullptr)
                parameter->Owner = ancestor;
    };
    for (;;) {
        if (Advance)
            NextToken();
        else
            Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(121);
            break;
        case tkIdentifier:
            Keyword = ReservedCode(TokenText);
            if (!constraint) {
                ++count;
                if (declare) {
                    // A type of its own, without source: its members are those of any type.
                    TPascalType* parameter = TakeType(TokenText, NullLocation, esLocal, tkSimple);
                    GenericParams.push_back(parameter);
                    if (element != nullptr) element->UseGenerics().Parameters.push_back(parameter);
                    ClearFinderCache();
                }
            } else if (Keyword == kwNone) {
                TAbsElement* type = ResolveTypeReference();
                auto* t = ElementAs<TPascalType>(AliasedType(ElementAs<TAbsBaseElement>(type)));
                const TTypeKind k = t != nullptr ? t->TypeKind : tkSimple;
                if (k == tkClass || k == tkClassForward) {
                    constrain(type);
                } else if (declare && (k == tkInterface || k == tkDispInterface)) {
                    // An interface constraint gives the group's values the interface's members too.
                    for (std::size_t i = groupStart; i < GenericParams.size(); ++i)
                        if (auto* parameter = ElementAs<TPascalType>(GenericParams[i]))
                            parameter->Interfaces.Use().Append(t);
                }
                Advance = false;
            } else if (Keyword == kwClass) {
                constrain(PredefinedType("TObject"));
            }
            break;
        case tkColon:
            constraint = true;
            break;
        case tkSemicolon:
            constraint = false;
            groupStart = GenericParams.size();
            break;
        case tkOperator:
            if (TokenText == ">") {
                if (element) element->GenericArity = count;
                Advance = true;
                return count;
            }
            if (TokenText == "<") {
                // The arguments of a generic argument (IEnumerable<T> in TFunc<T, IEnumerable<T>>).
                ParseGenericArgs();
                Advance = true;
                break;
            }
            SyntaxError(120);
        default:
            break;
        }
    }
}

int TCodeParser::ParseGenericArgs(std::vector<TAbsBaseElement*>* arguments) {
    RequireTargetIn(GenericTargets);
    Advance = true;
    int count = 1;
    for (;;) {
        if (Advance) NextToken();
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(125);
            break;
        case tkIdentifier: {
            // An argument "array of T" is a dynamic array type of its own (TArray<array of string>).
            TPascalType* array = nullptr;
            if (ReservedCode(TokenText) == kwArray) {
                NextToken();
                if (ReservedCode(TokenText) != kwOf) SyntaxError(124);
                NextToken();
                if (TokenKind != tkIdentifier) SyntaxError(124);
                if (arguments != nullptr) {
                    array = TakeType("", GetLocation(), Scope, tkDynamicArray);
                    arguments->push_back(array);
                }
            }
            if (ReservedCode(TokenText) != kwNone) {
                TAbsBaseElement* type = ReservedCode(TokenText) == kwString ? StringType() : nullptr;
                if (array != nullptr)
                    array->ElementType = type;
                else if (arguments != nullptr)
                    arguments->push_back(type);
                break;
            }
            TAbsElement* type = ResolveTypeReference();
            TAbsBaseElement* value = ValueType(WithTypeArguments(type, TypeArgumentsRead));
            if (array != nullptr)
                array->ElementType = value;
            else if (arguments != nullptr)
                arguments->push_back(value);
            if (TokenKind == tkColon || TokenKind == tkComma || TokenKind == tkOperator) {
                Advance = false;
                break;
            }
            return count;
        }
        case tkColon:
            SyntaxError(122);
            break;
        case tkComma:
            ++count;
            break;
        case tkOperator:
            if (TokenText == ">") return count;
            if (TokenText == "<") SyntaxError(123);
            break;
        default:
            SyntaxError(124);
        }
    }
}

TAbsBaseElement* TCodeParser::ResolveTypeName(int typeKind, bool classReference, bool constructed) {
    NextToken();
    if (TokenKind != tkIdentifier) {
        Advance = false;
        return nullptr;
    }
    if (TargetVersion < 8) {
        // A unit and a type at most: no dotted unit names, no nested types.
        int dots = 0;
        for (char c : TokenText) dots += c == '.';
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        for (int i = LookAhead.Total - LookAhead.Unread;
             i + 1 < LookAhead.Total && LookAhead.TokenKind(i) == tkDot && LookAhead.TokenKind(i + 1) == tkIdentifier;
             i += 2)
            ++dots;
        if (dots > 1) SyntaxError(148);
    }
    auto* type = ElementAs<TAbsBaseElement>(ResolveTypeReference());
    const std::vector<TAbsBaseElement*> arguments = std::move(TypeArgumentsRead);
    // A type without source (its unit not found) takes the kind its place gives it.
    if (auto* t = ElementAs<TPascalType>(type); t != nullptr && !t->HasSourceLocation() && t->TypeKind == tkSimple &&
                                                std::find(GenericParams.begin(), GenericParams.end(), t) == GenericParams.end())
        t->TypeKind = static_cast<TTypeKind>(classReference ? tkClassRef : typeKind);
    // An ancestor of type arguments (TDict<string, V>) is that constructed type.
    return constructed ? WithTypeArguments(type, arguments) : type;
}

void TCodeParser::ParseHints(TAbsElement* element) {
    // A word after a ";" (that a procedural type's directives took) names the next declaration.
    if (TargetVersion < 6 || PrevTokenKind == tkSemicolon) return;
    while (TokenKind == tkIdentifier) {
        const int code = GetDirectiveCode(TokenText);
        int bit = HintBit(code);
        if (code == kwFinal) bit = drFinal;
        else if (code == kwLibrary) bit = drLibrary;
        else if (code == kwLocal) bit = drLocal;
        if (bit == 0) return;
        if (element)
            SetDirective(element, bit);
        else
            SetDirectiveOnNames(bit);
        if (bit == drDeprecated) {
            TTokenKind kind;
            std::string_view text;
            PeekToken(kind, text);
            if ((kind == tkIdentifier && !IsReservedWord(text)) || kind == tkString || kind == tkCharLiteral)
                NextToken();
        }
        NextToken();
    }
}

void TCodeParser::ParseAttributes() {
    RequireTarget(8);
    NextToken();
    for (;;) {
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(1);
            break;
        case tkRightBracket:
            return;
        case tkIdentifier:
            if (!IsStrictReservedWord(TokenText)) {
                ResolveAttributeName();
                continue;
            }
            break;
        case tkLeftParen:
        case tkLeftBracket:
            StepOverBracketed();
            break;
        default:
            break;
        }
        NextToken();
    }
}

// The class of an attribute is named without its "Attribute" suffix ([Test] for TestAttribute) or in
// full; a name that is no class (an interface GUID constant) is found as a value.
void TCodeParser::ResolveAttributeName() {
    std::vector<std::string> parts{std::string(StripAmpersand(TokenText))};
    NextToken();
    while (TokenKind == tkDot) {
        NextToken();
        if (TokenKind != tkIdentifier) return;
        parts.emplace_back(StripAmpersand(TokenText));
        NextToken();
    }
    int moduleFilter = -1;
    std::size_t first = 0;
    if (parts.size() > 1 && (moduleFilter = FFinder->FindUnit(parts[0])) >= 0) first = 1;
    TAbsElement* previous = nullptr;
    for (std::size_t i = first; i < parts.size(); ++i) {
        auto find = [&](const std::string& name, TKindSet kinds) {
            int kind = 0;
            TAbsElement* withTarget = nullptr;
            return FFinder->FindIdentifier(name, false, false, 0, -1, kinds, previous, moduleFilter, GetLocation(),
                                           false, true, kind, withTarget);
        };
        TAbsElement* e = i + 1 == parts.size() ? find(parts[i] + "Attribute", TypeKinds) : nullptr;
        const bool suffixed = e != nullptr;
        if (e == nullptr) e = find(parts[i], GeneralKinds);
        if (e == nullptr) return;
        RecordUse(e, suffixed ? std::string_view() : std::string_view(parts[i]), false, previous);
        previous = e;
        moduleFilter = -1;
    }
}

bool TCodeParser::PointerBaseWaits(std::string_view name) {
    TTokenKind next;
    std::string_view text;
    PeekToken(next, text);
    if (next != tkSemicolon && next != tkIdentifier) return false;  // a dotted name, type arguments
    int kind = 0;
    TAbsElement* withTarget = nullptr;
    // Looked up without a read: the name is read where the section ends.
    std::vector<const TAbsElement*>& reads = FFinder->InterfaceReads;
    const std::size_t noted = reads.size();
    const TAbsElement* seen = FFinder->FindIdentifier(name, false, false, 0, -1, TypeKinds, nullptr, -1, GetLocation(),
                                                      false, true, kind, withTarget);
    reads.resize(noted);
    return seen != nullptr && seen->HasSourceLocation() &&
           !(seen->GetModuleIndex() == ModuleIndex && LocationAtOrAfter(seen->StartLocation, TypeSectionStart));
}

void TCodeParser::WaitForPointerBase(std::string name, TPascalType* pointer, const TSourceLocation& at,
                                     bool visible) {
    PendingPointerNames[name].push_back(PendingPointerBases.size());
    PendingPointerBases.push_back({std::move(name), pointer, at, visible});
}

void TCodeParser::TakePointerBases(std::string_view name, TPascalType* base) {
    const auto found = PendingPointerNames.find(name);
    if (found == PendingPointerNames.end()) return;
    // The section's own are the last ones; the latest is taken first.
    std::vector<std::size_t>& waiting = found->second;
    for (; !waiting.empty() && waiting.back() >= PointerSectionFirst; waiting.pop_back()) {
        TPendingPointerBase& b = PendingPointerBases[waiting.back()];
        TPascalType* const pointer = std::exchange(b.Pointer, nullptr);
        // A base not declared yet has its reference where the name was read.
        const TAbsBaseElement* const early = pointer->ElementType;
        pointer->ElementType = base;
        if (early == nullptr || early->IsPredefined() || !ResolveEarlyTypeReferences(base))
            base->AddTaggedReference(b.At, rtRead);
    }
    if (waiting.empty()) PendingPointerNames.erase(found);
    while (PendingPointerBases.size() > PointerSectionFirst && PendingPointerBases.back().Pointer == nullptr)
        PendingPointerBases.pop_back();
}

void TCodeParser::EndPointerSection(bool nested) {
    const std::size_t first = PointerSectionFirst;
    // The section's entries leave the index; those that go on waiting come back where they move to.
    for (std::size_t i = first; i < PendingPointerBases.size(); ++i) {
        if (PendingPointerBases[i].Pointer == nullptr) continue;
        const auto found = PendingPointerNames.find(PendingPointerBases[i].Name);
        if (found == PendingPointerNames.end()) continue;
        std::vector<std::size_t>& waiting = found->second;
        while (!waiting.empty() && waiting.back() >= first) waiting.pop_back();
        if (waiting.empty()) PendingPointerNames.erase(found);
    }
    std::size_t kept = first;
    for (std::size_t i = kept; i < PendingPointerBases.size(); ++i) {
        TPendingPointerBase& b = PendingPointerBases[i];
        if (b.Pointer == nullptr) continue;
        if (!b.Visible) {
            if (!nested) continue;
            if (kept != i) PendingPointerBases[kept] = std::move(b);
            PendingPointerNames[PendingPointerBases[kept].Name].push_back(kept);
            ++kept;
            continue;
        }
        int kind = 0;
        TAbsElement* withTarget = nullptr;
        auto* base = ElementAs<TAbsBaseElement>(FFinder->FindIdentifier(b.Name, false, false, 0, -1, TypeKinds, nullptr,
                                                                         -1, b.At, false, true, kind, withTarget));
        if (base == nullptr) continue;
        b.Pointer->ElementType = AliasedType(base);
        base->AddTaggedReference(b.At, rtRead);
        RecordBadCaseAt(base, b.Name, b.At);
        MarkHelperReached();
        MarkUnitUsed(base->GetModuleIndex());
    }
    PendingPointerBases.resize(kept);
}

bool TCodeParser::ResolveEarlyTypeReferences(TPascalType* type) {
    if (EarlyTypeReferences.empty()) return false;
    const auto found = EarlyTypeReferences.find(type->Name);
    if (found == EarlyTypeReferences.end()) return false;
    TEarlyTypeReferences& references = found->second;
    type->AddTaggedReference(references.At[references.Taken], InLoop() ? rtReadInLoop : rtRead);
    if (++references.Taken == references.At.size()) EarlyTypeReferences.erase(found);
    return true;
}

}  // namespace vordin
