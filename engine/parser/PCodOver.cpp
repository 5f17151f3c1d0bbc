// Overload resolution: calls of overloaded routines wait for their arguments and are recorded on the
// overload that the arguments choose.
#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "PCodPars.h"
#include "PPreDef.h"
#include "PUtilCla.h"
#include "PUtilSub.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

bool IsTypeElement(const TAbsElement* e) { return ElementIs<TPascalType>(e); }

bool IsLiteralKind(int kind) { return (kind >= okInteger && kind <= okText) || kind == okNil; }

// A type that tells nothing: none, or a placeholder of a name that was not resolved.
bool UnknownType(const TAbsElement* type) {
    return type == nullptr || (!type->HasSourceLocation() && !type->IsPredefined());
}

// An ancestor of the type that has no source and is not predefined: what lies above it is unknown.
bool UnknownAncestry(const TAbsElement* type) {
    return AnyOwner(type, [](const TAbsBaseElement* p) { return UnknownType(p); });
}

// How many steps up from the argument's type the parameter's type lies: 0 for the type itself (or
// a type declared as it), 1 for its ancestor and so on; -1 when the parameter does not take it.
int InheritanceDistance(const TAbsElement* argumentType, const TAbsElement* wanted) {
    if (argumentType == wanted) return 0;
    const auto* type = ElementAs<TPascalType>(argumentType);
    if (type == nullptr || wanted == nullptr ||
        (type->TypeKind != tkClass && type->TypeKind != tkObject && type->TypeKind != tkInterface))
        return -1;
    int steps = 0;
    const TAbsBaseElement* top = type;
    const bool found = AnyOwner(type, [&](const TAbsBaseElement* a) {
        ++steps;
        top = a;
        return a == wanted;
    });
    if (found) return steps;
    // An interface declared without an ancestor descends from the System's root interface.
    const auto* root = ElementAs<TAbsTypedElement>(top);
    return type->TypeKind == tkInterface && root != nullptr && root->TypeKind == tkInterface && root->Owner == nullptr &&
                   !root->IsPredefined() && wanted->IsPredefined() &&
                   (FastSameText(wanted->Name, "IInterface") || FastSameText(wanted->Name, "IUnknown"))
               ? steps + 1
               : -1;
}

// A class (or one of its ancestors) lists the interface or a descendant of it: 1 yes, 0 no, -1 not known
// (an ancestor not known, a System class other than TObject, whose interfaces the tables do not list, or
// an interface listed that is not known).
int Implements(const TAbsElement* classType, const TAbsElement* wanted) {
    const auto* type = ElementAs<TPascalType>(classType);
    if (type == nullptr || (type->TypeKind != tkClass && type->TypeKind != tkObject)) return 0;
    bool known = !UnknownAncestry(type);
    auto lists = [&](const TAbsBaseElement* c) {
        const auto* t = ElementAs<TPascalType>(c);
        if (t == nullptr) return false;
        if (t->IsPredefined() && t != WellKnownTObject) known = false;
        for (int i = 0; i < t->Interfaces.Count(); ++i) {
            if (InheritanceDistance(t->Interfaces[i], wanted) >= 0) return true;
            const auto* listed = ElementAs<TAbsBaseElement>(t->Interfaces[i]);
            if (listed == nullptr || UnknownType(listed) || UnknownAncestry(listed) || listed->Generics != nullptr ||
                listed->GenericArity > 0)
                known = false;
        }
        return false;
    };
    return lists(type) || AnyOwner(type, lists) ? 1 : known ? 0 : -1;
}

// The System's untyped Pointer.
bool UntypedPointer(const TAbsElement* type) {
    return type != nullptr && type->IsPredefined() && FastSameText(type->Name, "Pointer");
}

// What overload resolution compares of the type of an argument or a parameter.
enum TValueClass {
    vcUnknown,   // nothing known: any parameter may take it
    vcUntyped,   // an untyped parameter, or one of the System unit's without a type: takes any value
    vcInteger,
    vcReal,
    vcChar,
    vcString,
    vcBoolean,
    vcEnumeration,
    vcSubrange,  // of a base not known here
    vcClass,     // classes, objects and interfaces
    vcVariant,
    vcRecord,    // a record with methods: its operators may convert
    vcOther,     // arrays, sets, pointers, procedural types, class references, files: by their kind
};

struct TValueShape {
    int Class = vcUnknown;
    const TAbsElement* Type = nullptr;  // at the end of its alias chain
    int Kind = tkSimple;
    TIntegerRange Range;
    bool RangeKnown = false;
};

// The shape of a type; of a kind alone when there is no type element. platformBytes: as for
// SystemIntegerRange.
TValueShape ShapeOf(const TAbsElement* type, int platformBytes, int kind = tkSimple) {
    TValueShape s;
    s.Type = type;
    const auto* typed = ElementAs<TAbsTypedElement>(type);
    if (type != nullptr && (typed == nullptr || UnknownType(type))) return s;
    s.Kind = typed != nullptr ? typed->TypeKind : kind;
    // The System unit's integer types (and NativeInt, Variant, which its tables give no kind).
    if (type != nullptr && type->StartLocation.Module == PredefinedModule && (s.Kind == tkInteger || s.Kind == tkSimple)) {
        if (SystemIntegerRange(type, s.Range, platformBytes)) {
            s.RangeKnown = true;
            s.Class = vcInteger;
            return s;
        }
        if (IsSystemIntegerName(type->Name)) {
            s.Class = vcInteger;
            return s;
        }
        if (FastSameText(type->Name, "Variant") || FastSameText(type->Name, "OleVariant")) {
            s.Class = vcVariant;
            return s;
        }
        if (IsSystemStringName(type->Name)) {
            s.Class = vcString;
            return s;
        }
    }
    switch (s.Kind) {
    case tkInteger: s.Class = vcInteger; break;
    case tkFloat: s.Class = vcReal; break;
    case tkChar: s.Class = vcChar; break;
    case tkLongString:
    case tkShortString: s.Class = vcString; break;
    case tkBoolean: s.Class = vcBoolean; break;
    case tkEnumeration: s.Class = vcEnumeration; break;
    case tkSubrange: s.Class = vcSubrange; break;
    case tkClass:
    case tkClassForward:
    case tkObject:
    case tkInterface:
    case tkInterfaceForward:
    case tkDispInterface:
    case tkDispInterfaceForward: s.Class = vcClass; break;
    case tkRecordWithMethods: s.Class = vcRecord; break;
    case tkSimple: break;  // a subrange of constants, or a type not known
    default: s.Class = vcOther; break;
    }
    return s;
}

// A generic type or a constructed one.
bool Generic(const TAbsElement* type) {
    const auto* base = ElementAs<TAbsBaseElement>(type);
    return base != nullptr && (base->Generics != nullptr || base->GenericArity > 0);
}

bool IsScalarClass(int c) {
    return c == vcInteger || c == vcReal || c == vcChar || c == vcString || c == vcBoolean || c == vcEnumeration ||
           c == vcClass;
}

// Ranks of an argument for a parameter: the lower the better; Unsure where the types do not tell.
constexpr int NoFit = -1;
constexpr int Unsure = -2;
// A variable for a var parameter of another string type of its kind (SpiUtf8 for a var RawUtf8): Free
// Pascal's fit, none in Delphi; only a parameter of the variable's own type beats it.
constexpr int LooseVariable = -3;
// A parameterless function called (F(), V(), (F)) for a procedural type it fits: Free Pascal's choice where
// no overload takes the result as its own type, not Delphi's; only a parameter of the result's type beats it.
constexpr int CalledValue = -4;
// A procedural variable not called (V) for a parameter of its own type, and its result for a parameter of
// the result's type: both as good as exact, the variable's own type first (Free Pascal's order).
constexpr int OwnProcedural = -5;
constexpr int NotCalledResult = -6;
constexpr int ExactRank = 0;
constexpr int KindRank = 5;       // another type of the same kind (AnsiChar for Char, Double for Single)
constexpr int FamilyRank = 4;     // a unit's string type for a string of its own kind (TDist to AnsiString)
constexpr int CharToString = 10;
constexpr int AnyInteger = 10;    // an integer whose width is not known
constexpr int InterfaceRank = 19; // a class for an interface it implements: after its ancestors
constexpr int PointerRank = InterfaceRank;  // a class, an interface or a class reference for an untyped Pointer
constexpr int ConvertedRank = 20; // a narrower integer, or a real for an integer
constexpr int VariantRank = 30;
constexpr int UntypedRank = 40;
// An integer of a width not known (a sum, NativeInt) for an integer parameter that may hold it:
// WidthUnknown plus the parameter's width rank (8: not known). Two such ranks tell nothing.
constexpr int WidthUnknown = 11;
constexpr int WidthUnknownLast = WidthUnknown + 8;

bool WidthUnknownRank(int rank) { return rank >= WidthUnknown && rank <= WidthUnknownLast; }

// The rank compared with others: a procedural variable not called and its result are exact.
int AsExact(int rank) { return rank == OwnProcedural || rank == NotCalledResult ? ExactRank : rank; }

// A class reference (or a class named as a value: referenced, its class) for a parameter of the shape:
// its own class reference type first, then another that takes it (Free Pascal does not tell them apart
// by the distance of their classes), then an untyped Pointer; never a class.
int ClassReferenceRank(const TAbsElement* referenced, const TValueShape& p) {
    const auto* wanted = ElementAs<TAbsTypedElement>(p.Type);
    if (wanted != nullptr && wanted->TypeKind == tkClassRef) {
        if (referenced == nullptr || UnknownType(referenced) || wanted->Owner == nullptr || UnknownType(wanted->Owner))
            return Unsure;
        if (wanted->Owner == referenced) return ExactRank;
        if (InheritanceDistance(referenced, wanted->Owner) >= 0) return ExactRank + 1;
        return UnknownAncestry(referenced) ? Unsure : NoFit;
    }
    if (UntypedPointer(p.Type)) return PointerRank;
    return p.Class == vcClass ? NoFit : Unsure;
}

// A value of the argument's shape for a parameter of the other; whole: the shape is the argument's
// own, not that of an expression around it, so that widths and exact types count.
int ShapeRank(const TValueShape& a, const TValueShape& p, bool whole) {
    if (p.Class == vcUntyped) return UntypedRank;
    if (a.Class == vcUnknown || p.Class == vcUnknown) return Unsure;
    // The type of an expression of numbers or text may be another of its kind (Int64 for a sum).
    const bool exact = whole || (a.Class != vcInteger && a.Class != vcReal && a.Class != vcString && a.Class != vcChar);
    if (exact && a.Type != nullptr && a.Type == p.Type) return ExactRank;
    // A Variant converts to a scalar of another kind: its own type comes first (an OleVariant for a Variant
    // is not told from such a conversion).
    if (a.Class == vcVariant) return IsScalarClass(p.Class) && p.Class != vcClass ? VariantRank : Unsure;
    if (a.Class == vcRecord || a.Class == vcSubrange) return Unsure;
    if (p.Class == vcRecord || p.Class == vcSubrange) return Unsure;
    // A record without operators goes to its own type only; a generic one may be another element of it.
    if (a.Class == vcOther && a.Kind == tkRecord) return Generic(a.Type) || Generic(p.Type) ? Unsure : NoFit;
    switch (a.Class) {
    case vcInteger:
        if (p.Class == vcInteger) {
            if (whole && a.RangeKnown && p.RangeKnown) {
                if (RangeHolds(p.Range, a.Range)) return RangeHolds(a.Range, p.Range) ? ExactRank : 1 + p.Range.Rank;
                return ConvertedRank;
            }
            if (whole && a.RangeKnown) return AnyInteger;  // a parameter of the platform's width
            // An expression's type may be wider than the one read (Integer + Cardinal is an Int64), never
            // narrower: a parameter that cannot hold the type read narrows it.
            if (a.RangeKnown && p.RangeKnown && p.Range.High < a.Range.High) return ConvertedRank;
            return WidthUnknown + (p.RangeKnown ? p.Range.Rank : 8);
        }
        if (p.Class == vcReal) return ConvertedRank;
        break;
    case vcReal:
        if (p.Class == vcReal) return KindRank;
        break;
    case vcChar:
        if (p.Class == vcChar) return KindRank;
        if (p.Class == vcString) return CharToString;
        break;
    case vcString:
        if (p.Class == vcString) return KindRank;
        break;
    case vcBoolean:
        if (p.Class == vcBoolean) return KindRank;
        break;
    case vcEnumeration:
        return p.Class == vcVariant ? VariantRank : NoFit;  // else only its own type
    case vcClass: {
        if (p.Class == vcClass) {
            const int steps = InheritanceDistance(a.Type, p.Type);
            if (steps >= 0) return std::min(steps, InterfaceRank - 1);
            // A class whose ancestry is not known may descend from it; any class may implement an
            // interface. An interface the class is known to implement comes after every ancestor.
            const auto* wanted = ElementAs<TAbsTypedElement>(p.Type);
            const bool toInterface = wanted != nullptr && (wanted->TypeKind == tkInterface ||
                                                           wanted->TypeKind == tkInterfaceForward ||
                                                           wanted->TypeKind == tkDispInterface);
            if (!toInterface || UnknownAncestry(a.Type)) return UnknownAncestry(a.Type) ? Unsure : NoFit;
            const int implemented = Implements(a.Type, p.Type);
            if (implemented != 0) return implemented > 0 ? InterfaceRank : Unsure;
            // An interface of another line, or a class whose ancestors and interfaces are known not to list it.
            const auto* own = ElementAs<TAbsTypedElement>(a.Type);
            return own != nullptr && (own->TypeKind == tkInterface || own->TypeKind == tkClass) ? NoFit : Unsure;
        }
        if (p.Class == vcVariant) return VariantRank;
        // An untyped Pointer takes it after its ancestors, as an interface it implements.
        if (p.Class == vcOther && p.Kind == tkPointer) return UntypedPointer(p.Type) ? PointerRank : Unsure;
        return NoFit;
    }
    default:  // vcOther
        if (const auto* reference = ElementAs<TAbsBaseElement>(a.Type);
            reference != nullptr && a.Kind == tkClassRef && (p.Kind == tkClassRef || UntypedPointer(p.Type)))
            return ClassReferenceRank(AliasedType(reference->Owner), p);
        // Pointers and class references may meet any pointer; a PChar or an array of characters converts
        // to a string.
        if (p.Class == vcOther && p.Kind != a.Kind && p.Kind != tkPointer) return NoFit;
        if (IsScalarClass(p.Class) && p.Class != vcString) return NoFit;
        return Unsure;
    }
    return p.Class == vcVariant ? VariantRank : NoFit;
}

// A literal argument for a parameter of the shape.
int LiteralRank(const TOverloadCallParam& entry, const TValueShape& p) {
    if (p.Class == vcUntyped) return UntypedRank;
    if (p.Class == vcUnknown || p.Class == vcRecord || p.Class == vcSubrange) return Unsure;
    if (entry.Kind == okNil) {
        // nil: an untyped Pointer, then any other pointer, class, interface, class reference, procedural type
        // or dynamic array.
        if (UntypedPointer(p.Type)) return ExactRank;
        if (p.Class == vcClass) return ExactRank + 1;
        if (p.Class == vcVariant) return VariantRank;  // after any pointer (Free Pascal: TObject before Variant)
        if (p.Class == vcOther && p.Type != nullptr &&
            (p.Kind == tkPointer || p.Kind == tkClassRef || p.Kind == tkProcedure || p.Kind == tkDynamicArray))
            return ExactRank + 1;
        if (IsScalarClass(p.Class) && p.Class != vcString) return NoFit;
        if (p.Class == vcOther && (p.Kind == tkStaticArray || p.Kind == tkSet || p.Kind == tkRecord || p.Kind == tkFile ||
                                   p.Kind == tkUntypedFile) && p.Type != nullptr)
            return NoFit;
        return Unsure;
    }
    // A real literal is an Extended: the Extended parameter first, then a Variant, then a smaller real.
    if (entry.Kind == okReal && p.Class == vcVariant) return KindRank - 1;
    if (entry.Kind == okReal && p.Class == vcReal && p.Type != nullptr && p.Type->StartLocation.Module == PredefinedModule &&
        FastSameText(p.Type->Name, "Extended"))
        return ExactRank;
    if (p.Class == vcVariant) return VariantRank;
    const bool pointer = p.Class == vcOther && p.Kind == tkPointer;  // a PChar takes a string literal
    const bool text = entry.Kind == okChar || entry.Kind == okText || entry.Kind == okString;
    if (text && p.Class == vcOther && (p.Kind == tkStaticArray || p.Kind == tkDynamicArray)) return Unsure;
    switch (entry.Kind) {
    case okInteger:
        if (p.Class == vcInteger) {
            if (!p.RangeKnown) return AnyInteger;
            return RangeHolds(p.Range, entry.IntValue) ? p.Range.Rank : NoFit;
        }
        return p.Class == vcReal ? ConvertedRank : NoFit;
    case okReal:
        return p.Class == vcReal ? KindRank : NoFit;
    case okChar:
        if (p.Class == vcChar) return ExactRank;
        return p.Class == vcString || pointer ? KindRank : NoFit;
    case okText:
        return p.Class == vcChar || p.Class == vcString ? ExactRank : pointer ? KindRank : NoFit;
    case okString:
        return p.Class == vcString ? ExactRank : pointer ? KindRank : NoFit;
    default:
        return Unsure;
    }
}

// The kind of a string literal by its text: one byte is a Char; one UTF-8 character of several bytes
// is a Char or a string by the file's encoding; anything else is a string.
int TextLiteralKind(std::string_view text) {
    if (text.size() == 1) return okChar;
    if (text.size() >= 2 && text.size() <= 4) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        bool one = length == text.size();
        for (std::size_t i = 1; one && i < text.size(); ++i) one = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (one) return okText;
    }
    return okString;
}

bool RecordKind(int kind) { return kind == tkRecord || kind == tkRecordWithMethods; }

// The type of an argument's value at the end of its alias chain; null when not known.
TAbsBaseElement* ArgumentType(const TOverloadCallParam& entry) {
    return entry.Type != nullptr ? AliasedType(entry.Type) : nullptr;
}

// A variable for a var or out parameter of a known type, which takes a variable of its own type only;
// whole: the argument is a variable, not an expression around it.
int VariableRank(const TValueShape& a, const TValueShape& p, bool whole) {
    if (!whole) return Unsure;
    if (a.Type == p.Type) return ExactRank;
    // Integer and Longint are one type.
    if (IsScalarClass(p.Class) && p.Class != vcClass)
        return a.RangeKnown && p.RangeKnown && RangeHolds(a.Range, p.Range) && RangeHolds(p.Range, a.Range) ? ExactRank
                                                                                                        : NoFit;
    // Variant takes only a Variant, OleVariant only an OleVariant.
    if (p.Class == vcClass || p.Class == vcVariant || a.Class == vcVariant) return NoFit;
    if (p.Class == vcSubrange || a.Class == vcSubrange || p.Kind == tkNamedType || a.Kind == tkNamedType) return Unsure;
    // Free Pascal takes any pointer for a Pointer parameter (Delphi none but a Pointer).
    if (p.Kind == tkPointer) return a.Class == vcOther || a.Class == vcClass ? Unsure : NoFit;
    if (a.Class != vcOther && a.Class != vcRecord) return NoFit;
    if (RecordKind(a.Kind) != RecordKind(p.Kind) || (!RecordKind(a.Kind) && a.Kind != p.Kind)) return NoFit;
    // Two types of one kind: the System unit's may be one the tables do not link, as may generic ones.
    const bool linked = Generic(a.Type) || Generic(p.Type) || a.Type == nullptr || p.Type == nullptr ||
                        a.Type->IsPredefined() || p.Type->IsPredefined();
    return linked ? Unsure : NoFit;
}

// Whether a and b are one type: 1 yes, 0 no, -1 not known (a type not known, a generic one, two System
// types of one kind that may be aliases).
int SameType(const TAbsElement* a, const TAbsElement* b) {
    if (UnknownType(a) || UnknownType(b)) return -1;
    if (a == b) return 1;
    if (Generic(a) || Generic(b)) return -1;
    if (!a->IsPredefined() || !b->IsPredefined()) return 0;
    TIntegerRange x, y;
    if (SystemIntegerRange(a, x) && SystemIntegerRange(b, y)) return RangeHolds(x, y) && RangeHolds(y, x) ? 1 : 0;
    const auto* ta = ElementAs<TAbsTypedElement>(a);
    const auto* tb = ElementAs<TAbsTypedElement>(b);
    return ta != nullptr && tb != nullptr && ta->TypeKind != tkSimple && tb->TypeKind != tkSimple &&
                   ta->TypeKind != tb->TypeKind
               ? 0
               : -1;
}

// Of several answers of SameType: a "no" decides, then a "not known".
int BothSame(int a, int b) { return a == 0 || b == 0 ? 0 : a < 0 || b < 0 ? -1 : 1; }

// What a routine passed as a value is: 0 a plain routine, 1 a method (of a class or an object), -1 not
// known here (a nested routine, a constructor, a method of a record, an interface or a helper).
int RoutineNature(const TAbsSubProg* routine) {
    if (routine->EnclosingRoutine != nullptr || ElementIs<TPascalClassConstructor>(routine) ||
        ElementIs<TPascalClassDestructor>(routine))
        return -1;
    if (routine->Owner == nullptr) return IsPlainRoutine(routine) ? 0 : -1;
    const auto* owner = ElementAs<TPascalType>(routine->Owner);
    if (owner == nullptr || owner->HasAttribute(eaIsHelper) || (owner->TypeKind != tkClass && owner->TypeKind != tkObject))
        return -1;
    return routine->HasDirective(drStatic) ? 0 : 1;
}

// The signature a procedural type keeps; null for other types and for constructed ones.
const TAbsSubProg* SignatureOf(const TAbsElement* type) {
    const auto* t = ElementAs<TPascalType>(type);
    return t != nullptr && t->TypeKind == tkProcedure && t->GenericOf() == nullptr ? t->Signature : nullptr;
}

// A method of a helper: Free Pascal takes a helper's overloads and the helped type's as one set, Delphi
// may take the helper's alone.
bool HelperMethod(const TAbsSubProg* m) { return m->Owner != nullptr && m->Owner->HasAttribute(eaIsHelper); }

}  // namespace

TAbsBaseElement* TCodeParser::ParameterType(const TPascalParameter* p) {
    return SystemCharType(p->DeclaredType != nullptr ? HelpedKey(AliasedType(p->DeclaredType))
                                                     : StringKindType(p->TypeKind));
}

int TCodeParser::SameRoutineType(const TAbsSubProg* a, const TAbsSubProg* b) {
    const bool function = ElementIs<TAbsPascalFunction>(a);
    if (function != ElementIs<TAbsPascalFunction>(b) || a->GetParamCount() != b->GetParamCount()) return 0;
    int same = function ? SameType(ValueType(a), ValueType(b)) : 1;
    for (int i = 0; i < a->GetParamCount() && same != 0; ++i) {
        const TPascalParameter* x = a->GetParam(i);
        const TPascalParameter* y = b->GetParam(i);
        const int kind = x->GetParamKind();
        if (kind != y->GetParamKind()) return 0;
        if (kind == pkUntypedConst || kind == pkUntypedVar || kind == pkUntypedOut) continue;
        const TAbsBaseElement* tx = ParameterType(x);
        const TAbsBaseElement* ty = ParameterType(y);
        if (tx != nullptr || ty != nullptr) {
            same = BothSame(same, SameType(tx, ty));
        } else if (x->TypeKind != y->TypeKind || x->ElementTypeKind != y->ElementTypeKind) {
            same = 0;
        } else if (x->TypeKind == tkSimple) {
            same = BothSame(same, -1);  // a System routine's parameter without a type
        } else if (x->ElementType != nullptr || y->ElementType != nullptr) {
            same = BothSame(same, SameType(AliasedType(x->ElementType), AliasedType(y->ElementType)));  // open arrays
        }
    }
    return same;
}

int TCodeParser::ProceduralFit(const TAbsElement* value, const TAbsElement* wanted) {
    const TAbsSubProg* const signature = SignatureOf(wanted);
    const auto* routine = ElementAs<TAbsSubProg>(value);
    const TAbsSubProg* const own = routine != nullptr ? routine : SignatureOf(value);
    if (signature == nullptr || own == nullptr) return -1;
    // What each takes: a plain routine, a method ("of object"), or both ("reference to"); a reference is
    // no plain routine or method, and two reference types are not one.
    const bool ofObject = wanted->HasAttribute(eaOfObject);
    const bool toReference = wanted->HasAttribute(eaReferenceTo);
    int fits = 1;
    if (routine != nullptr) {
        const int nature = RoutineNature(routine);
        if (nature < 0) return -1;
        fits = toReference || (nature == 1) == ofObject;
    } else if (value->HasAttribute(eaReferenceTo)) {
        fits = toReference ? value == wanted ? 1 : -1 : 0;
    } else if (!toReference) {
        fits = value->HasAttribute(eaOfObject) == ofObject;
    }
    return BothSame(fits, SameRoutineType(own, signature));
}

namespace {

// The argument ends with ")" of a call or a group, not of a procedural variable in parentheses ((FV)),
// which is the variable's value as without them.
bool ClosedValue(const TOverloadCallParam& entry, const TAbsTypedElement* variable) {
    return entry.Closed && !(entry.Wrapped && entry.Operands == 1 && variable != nullptr);
}

// The argument is a procedural variable alone, not called, whose call needs no argument (V, (V)): its value
// or its call's result.
bool NotCalledVariable(const TOverloadCallParam& entry) {
    const TAbsTypedElement* const variable = ProceduralTypeOf(entry.LastElement);
    if (variable == nullptr || entry.Operands != 1 || entry.Reached || entry.Addressed || ClosedValue(entry, variable))
        return false;
    const TAbsSubProg* const signature = SignatureOf(variable);
    return signature != nullptr && ElementIs<TAbsPascalFunction>(signature) && signature->GetRequiredParamCount() == 0;
}

// A variable a var parameter takes as itself: not a property, a typed constant or a const parameter (which
// Free Pascal takes there and then fails to build).
bool PassedVariable(const TAbsElement* e) {
    if (ElementIs<TAbsPascalProperty>(e) || ElementIs<TPascalConstant>(e)) return false;
    const auto* parameter = ElementAs<TPascalParameter>(e);
    return parameter == nullptr || parameter->GetParamKind() != pkConst;
}

}  // namespace

bool TCodeParser::ProceduralRank(const TOverloadCallParam& entry, const TAbsElement* last, const TAbsElement* wanted,
                                 bool reference, int& rank) {
    const auto* routine = ElementAs<TAbsSubProg>(last);
    const TAbsTypedElement* variable = ProceduralTypeOf(last);
    rank = Unsure;
    const bool closed = ClosedValue(entry, variable);
    // "@F" is an untyped pointer.
    if (entry.Addressed && (routine != nullptr || variable != nullptr)) return true;
    // A var parameter takes a variable of its own type, passed itself before its call's result (Free Pascal
    // also one of another procedural type of the same kind and signature, the later unit's overload; Delphi
    // none); never a call's result, nor a routine but a function of the type (its Result in its body).
    if (reference) {
        if (variable != nullptr && !closed) {
            if (variable != wanted && (ProceduralFit(variable, wanted) == 0 || variable->HasAttribute(eaReferenceTo) ||
                                       wanted->HasAttribute(eaReferenceTo)))
                rank = NoFit;
            else if (variable == wanted && PassedVariable(last))
                rank = NotCalledVariable(entry) ? OwnProcedural : ExactRank;
        } else if (closed ? !entry.Wrapped
                          : routine != nullptr && (!ElementIs<TAbsPascalFunction>(routine) ||
                                                   SameType(ValueType(routine), wanted) == 0)) {
            rank = NoFit;
        }
        return routine != nullptr || variable != nullptr;
    }
    // The routine itself, a procedural variable's type, or the type of a call's value.
    const TAbsElement* value = routine != nullptr ? static_cast<const TAbsElement*>(routine) : variable;
    if (closed || last == nullptr) {
        // A bare name without an element is an overloaded routine, whose overload the parameter may pick.
        if (!closed && !entry.Reached && entry.Operands == 1) {
            if (entry.Overloaded != nullptr && !entry.Addressed) rank = OverloadedRoutineRank(entry, wanted);
            return true;
        }
        const auto* read = ElementAs<TAbsTypedElement>(ArgumentType(entry));
        if (read == nullptr || read->TypeKind != tkProcedure) {
            // A call is its result, here of a type known that is none: a call with arguments, or of the
            // procedural result of one without ("F()" may be F, where F itself fits).
            const TAbsSubProg* const own = routine != nullptr ? routine : SignatureOf(variable);
            if (closed && own != nullptr && read != nullptr && !UnknownType(read)) {
                const auto* result = ElementAs<TAbsTypedElement>(ValueType(own));
                const int fits = ProceduralFit(value, wanted);
                if (own->GetRequiredParamCount() > 0 || (result != nullptr && result->TypeKind == tkProcedure) ||
                    fits == 0)
                    rank = NoFit;
                else if (fits == 1)
                    rank = CalledValue;
            }
            return closed && value != nullptr;
        }
        value = read;
    }
    if (value == nullptr) {
        // An item or the target of a procedural type (AFI[0], PFV^): a value of that type.
        const auto* read = ElementAs<TAbsTypedElement>(ArgumentType(entry));
        if (read == nullptr || read->TypeKind != tkProcedure) return false;
        value = read;
    }
    if (value == wanted) {
        rank = value == variable && NotCalledVariable(entry) ? OwnProcedural : ExactRank;
        return true;
    }
    int fits = ProceduralFit(value, wanted);
    // A function named without arguments that needs none may be called for its result instead: a result
    // of its own type goes first (as Free Pascal takes it), then the function; a procedural result may be
    // the value where the function fits or not, as may a result not known. A procedural variable not
    // called is as good as its result of the parameter's own type.
    const TAbsSubProg* const own = value == routine ? routine : SignatureOf(value);
    if (!closed && own != nullptr && ElementIs<TAbsPascalFunction>(own) && own->GetRequiredParamCount() == 0) {
        const TAbsBaseElement* result = ValueType(own);
        const auto* typed = ElementAs<TAbsTypedElement>(result);
        if (UnknownType(result) || typed == nullptr)
            fits = -1;
        else if (typed->TypeKind == tkProcedure)
            fits = fits == 1 || result == wanted || ProceduralFit(result, wanted) != 0 ? -1 : fits;
        else if (fits == 1 && !(value == variable && NotCalledVariable(entry)))
            fits = 2;
    }
    rank = fits == 0 ? NoFit : fits == 1 ? ExactRank : fits == 2 ? ExactRank + 1 : Unsure;
    return true;
}

int TCodeParser::OverloadedRoutineRank(const TOverloadCallParam& entry, const TAbsElement* wanted) {
    const TAbsSubProg* const signature = SignatureOf(wanted);
    if (signature == nullptr) return Unsure;
    std::vector<TAbsSubProg*> overloads;
    NamedOverloads(entry, signature->GetParamCount(), overloads);
    if (!IsPlainRoutine(entry.Overloaded)) {
        std::vector<TAbsSubProg*> bare;
        NamedOverloads(entry, 0, bare);
        overloads.insert(overloads.end(), bare.begin(), bare.end());
    }
    int rank = NoFit;
    for (const TAbsSubProg* m : overloads) {
        // A function that needs no argument may be called for its result.
        if (ElementIs<TAbsPascalFunction>(m) && m->GetRequiredParamCount() == 0) return Unsure;
        const int fits = ProceduralFit(m, wanted);
        if (fits < 0) rank = Unsure;
        if (fits > 0 && rank == NoFit) rank = ExactRank;
    }
    return overloads.empty() ? Unsure : rank;
}

void TCodeParser::NamedOverloads(const TOverloadCallParam& entry, int n, std::vector<TAbsSubProg*>& list) {
    auto* const first = const_cast<TAbsSubProg*>(entry.Overloaded);
    TCandidateModules scratch;
    if (IsPlainRoutine(first))
        CollectPlainCandidates(Context, first, -1, ModuleIndex, InterfaceUses, ImplementationUses, list, scratch,
                               entry.OverloadedFilter, CurrentRoutine());
    else
        CollectOverloadCandidates(Context, first, n, list);
}

bool TCodeParser::NamedRoutineNeedsArguments(const TOverloadCallParam& entry, const TAbsElement* last) {
    const TAbsTypedElement* variable = ProceduralTypeOf(last);
    if (ClosedValue(entry, variable) || entry.Addressed || entry.Reached || entry.Operands != 1) return false;
    if (const auto* routine = ElementAs<TAbsSubProg>(last)) return routine->GetRequiredParamCount() > 0;
    // A procedural variable whose type needs arguments is not called: its value is the procedural one.
    if (variable != nullptr) {
        const TAbsSubProg* const signature = SignatureOf(variable);
        return signature != nullptr && signature->GetRequiredParamCount() > 0;
    }
    if (last != nullptr || entry.Overloaded == nullptr || entry.Overloaded->GetRequiredParamCount() == 0) return false;
    return OverloadsNeedArguments(entry);
}

bool TCodeParser::OverloadsNeedArguments(const TOverloadCallParam& entry) {
    // Of a method, the overloads that take no argument; of a plain routine, all of them.
    std::vector<TAbsSubProg*> overloads;
    NamedOverloads(entry, 0, overloads);
    if (!IsPlainRoutine(entry.Overloaded)) return overloads.empty();
    return !overloads.empty() && std::all_of(overloads.begin(), overloads.end(),
                                             [](const TAbsSubProg* m) { return m->GetRequiredParamCount() > 0; });
}

int TCodeParser::PointerArgumentRank(const TAbsElement* argument, const TAbsElement* parameter) {
    if (argument == parameter) return ExactRank;
    if (UntypedPointer(parameter)) return UntypedPointer(argument) ? ExactRank : PointerRank;
    if (UntypedPointer(argument)) return ExactRank + 1;
    const TAbsBaseElement* const own = PointedType(argument);
    const TAbsBaseElement* const wanted = PointedType(parameter);
    if (UnknownType(own) || UnknownType(wanted) || Generic(own) || Generic(wanted)) return Unsure;
    return own == wanted ? ExactRank : NoFit;
}

int TCodeParser::TextPointerRank(const TAbsElement* pointer) {
    if (UntypedPointer(pointer)) return KindRank + 2;
    const auto* pointed = ElementAs<TAbsTypedElement>(PointedType(pointer));
    if (pointed == nullptr || UnknownType(pointed) || Generic(pointed)) return KindRank;
    if (pointed->TypeKind != tkChar) return NoFit;
    return pointed == SystemCharType(StringKindType(tkChar)) ? KindRank : KindRank + 1;
}

TOverloadCall* TCodeParser::PendingCallOf(const TAbsSubProg* routine) {
    if (routine == nullptr || OverloadCalls.empty()) return nullptr;
    TOverloadCall* call = OverloadCalls.back().get();
    return call->FirstCandidate == routine && !call->Open ? call : nullptr;
}

TOverloadCall* TCodeParser::OpenCallOf(const TAbsSubProg* routine) {
    if (routine == nullptr) return nullptr;
    // Calls in the arguments that wait for nothing but their resolution lie above the open one.
    for (auto call = OverloadCalls.rbegin(); call != OverloadCalls.rend(); ++call)
        if ((*call)->Open) return (*call)->FirstCandidate == routine ? call->get() : nullptr;
    return nullptr;
}

TOverloadCallParam* TCodeParser::OpenArgument(const TAbsSubProg* routine, int argumentIndex) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex < 0) return nullptr;
    while (static_cast<int>(call->Arguments.size()) <= argumentIndex)
        call->Arguments.emplace_back().Location = GetLocation();
    return &call->Arguments[static_cast<std::size_t>(argumentIndex)];
}

TOverloadCallParam* TCodeParser::WholeArgument(const TAbsSubProg* routine, int argumentIndex) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex < 0) return nullptr;
    // Beside another operand: the argument is an expression.
    if (argumentIndex < static_cast<int>(call->Arguments.size())) {
        ++call->Arguments[static_cast<std::size_t>(argumentIndex)].Operands;
        return nullptr;
    }
    return OpenArgument(routine, argumentIndex);
}

void TCodeParser::NoteLiteralArgument(TTokenKind kind, int argumentIndex, const TAbsSubProg* routine) {
    TOverloadCallParam* const argument = WholeArgument(routine, argumentIndex);
    if (argument == nullptr) return;
    TOverloadCallParam& entry = *argument;
    entry.Kind = kind == tkString           ? TextLiteralKind(TokenText)
                 : kind == tkIdentifier     ? okNil
                 : kind == tkIntegerLiteral ? okInteger
                 : kind == tkReal           ? okReal
                 : kind == tkLeftBracket    ? okConstructor
                                            : okChar;
    entry.Operands = 1;
    entry.Location = GetLocation();
    if (entry.Kind == okInteger) entry.ParseValue(TokenText);
}

void TCodeParser::NoteElementArgument(TAbsElement* element, int argumentIndex, TAbsElement* context,
                                      std::string_view name, bool operand, const TAbsSubProg* routine,
                                      bool reached) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex < 0) return;
    const bool added = argumentIndex == static_cast<int>(call->Arguments.size());
    TOverloadCallParam& entry = *OpenArgument(routine, argumentIndex);
    if (added) entry.Kind = okElement;
    if (reached) entry.LastElement = element;
    if (operand) {
        ++entry.Operands;
        entry.Addressed = AfterAddressOf;
    }
    call->Noted.push_back({argumentIndex, element, std::string(name), context});
}

void TCodeParser::NoteOverloadedArgument(const TAbsSubProg* routine, int argumentIndex, const TAbsSubProg* named,
                                         int moduleFilter) {
    if (TOverloadCallParam* argument = OpenArgument(routine, argumentIndex)) {
        argument->Overloaded = named;
        argument->OverloadedFilter = moduleFilter;
    }
}

void TCodeParser::NoteAnonymousArgument(int argumentIndex, const TAbsSubProg* routine, const TAbsSubProg* signature) {
    if (TOverloadCallParam* entry = WholeArgument(routine, argumentIndex)) {
        entry->Anonymous = signature;
        entry->Operands = 1;
    }
}

void TCodeParser::NoteLiteralReceiver(int argumentIndex, const TAbsSubProg* routine) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex < 0 || argumentIndex >= static_cast<int>(call->Arguments.size())) return;
    TOverloadCallParam& entry = call->Arguments[static_cast<std::size_t>(argumentIndex)];
    if (entry.Operands == 1 && IsLiteralKind(entry.Kind)) entry.Kind = okNotCompared;
}

void TCodeParser::NoteConstructorItems(int argumentIndex, const TAbsSubProg* routine, TAbsBaseElement* items,
                                       bool constant) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex < 0 || argumentIndex >= static_cast<int>(call->Arguments.size())) return;
    TOverloadCallParam& entry = call->Arguments[static_cast<std::size_t>(argumentIndex)];
    if (entry.Kind != okConstructor || entry.ItemsOperands >= 0) return;
    entry.Items = items;
    entry.ItemsConstant = constant;
    entry.ItemsOperands = entry.Operands;
}

int TCodeParser::ArgumentOperands(const TAbsSubProg* routine, int argumentIndex) {
    const TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex < 0 || argumentIndex >= static_cast<int>(call->Arguments.size())) return -1;
    return call->Arguments[static_cast<std::size_t>(argumentIndex)].Operands;
}

void TCodeParser::NoteCastArgument(const TAbsSubProg* routine, int argumentIndex, int operands, TAbsElement* type) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || operands < 0 || argumentIndex >= static_cast<int>(call->Arguments.size())) return;
    // The operands inside the cast do not make the argument an expression.
    TOverloadCallParam& entry = call->Arguments[static_cast<std::size_t>(argumentIndex)];
    entry.Operands = operands;
    entry.LastElement = type;
    entry.Cast = true;
}

void TCodeParser::NoteArgumentType(int argumentIndex, const TAbsSubProg* routine, TAbsBaseElement* type,
                                   TTokenKind last, bool wrapped) {
    if (TOverloadCallParam* entry = OpenArgument(routine, argumentIndex)) {
        entry->Type = type;
        entry->Closed = last == tkRightParen;
        entry->Reached = last == tkRightBracket || last == tkCaret;
        entry->Wrapped = wrapped;
    }
}

void TCodeParser::NoteProceduralValue(const TAbsSubProg* named, const TAbsElement* assigned, const TAbsSubProg* routine,
                                      int argumentIndex) {
    // The name is the whole value: the statement, the argument or the value ends after it.
    bool ends = TokenKind == tkSemicolon || TokenKind == tkComma || TokenKind == tkRightParen;
    if (TokenKind == tkIdentifier) {
        const int code = ReservedCode(TokenText);
        ends = code == kwEnd || code == kwElse || code == kwUntil || code == kwExcept || code == kwFinally;
    }
    TOverloadCall* const call = ends ? PendingCallOf(named) : nullptr;
    if (call == nullptr) return;
    const TAbsElement* wanted = assigned;
    // The procedural type of a value or const parameter at argumentIndex; null for another parameter.
    const auto procedural = [&](const TAbsSubProg* m) -> const TAbsElement* {
        const TPascalParameter* p = m->GetParam(argumentIndex);
        if (p == nullptr || (p->GetParamKind() != pkValue && p->GetParamKind() != pkConst)) return nullptr;
        const TAbsElement* type = ParameterType(p);
        return SignatureOf(type) != nullptr ? type : nullptr;
    };
    if (routine != nullptr && argumentIndex >= 0 && !routine->HasDirective(drOverload)) {
        wanted = procedural(routine);
    } else if (routine != nullptr && argumentIndex >= 0 && IsPlainRoutine(routine)) {
        // Of an overloaded routine: the type where every overload with a parameter there has that one.
        const TOverloadCall* const open = OpenCallOf(routine);
        TCandidateModules scratch;
        std::vector<TAbsSubProg*> overloads;
        CollectPlainCandidates(Context, routine, -1, ModuleIndex, InterfaceUses, ImplementationUses, overloads, scratch,
                               open != nullptr ? open->ModuleFilter : -1, CurrentRoutine());
        wanted = nullptr;
        for (const TAbsSubProg* m : overloads) {
            if (argumentIndex >= m->GetParamCount()) continue;
            const TAbsElement* const type = procedural(m);
            if (type == nullptr || (wanted != nullptr && type != wanted)) return;
            wanted = type;
        }
    }
    if (SignatureOf(wanted) != nullptr) call->Wanted = wanted;
}

bool TCodeParser::ResolveProceduralValue(const TOverloadCall& call, TCandidateModules& modules,
                                         std::vector<TAbsSubProg*>& candidates) {
    TAbsSubProg* const first = call.FirstCandidate;
    const TAbsElement* const wanted = call.Wanted;
    const int count = SignatureOf(wanted)->GetParamCount();
    std::vector<TAbsSubProg*>& counted = modules.Counted;
    candidates.clear();
    // A function that needs no argument may be called for its result: the result may be of the type.
    const auto fits = [&](TAbsSubProg* m) {
        if (ProceduralFit(m, wanted) != 0) return true;
        if (!ElementIs<TAbsPascalFunction>(m) || m->GetRequiredParamCount() != 0) return false;
        const TAbsBaseElement* result = ValueType(m);
        const auto* typed = ElementAs<TAbsTypedElement>(result);
        return UnknownType(result) || typed == nullptr ||
               (typed->TypeKind == tkProcedure && (result == wanted || ProceduralFit(result, wanted) != 0));
    };
    const auto take = [&] {
        for (TAbsSubProg* m : counted)
            if (std::find(candidates.begin(), candidates.end(), m) == candidates.end() && fits(m)) candidates.push_back(m);
    };
    if (IsPlainRoutine(first)) {
        CollectPlainCandidates(Context, first, -1, ModuleIndex, InterfaceUses, ImplementationUses, counted, modules,
                               call.ModuleFilter, call.CallingRoutine);
        take();
    } else {
        CollectOverloadCandidates(Context, first, count, counted);
        take();
        if (count != 0) {
            CollectOverloadCandidates(Context, first, 0, counted);
            take();
        }
    }
    if (candidates.empty()) return false;
    for (const TAbsSubProg* m : candidates) MarkUnitUsed(m->GetModuleIndex());
    if (candidates.size() == 1) {
        TAbsSubProg* const chosen = candidates.front();
        if (TAbsSubProg* caller = call.CallingRoutine) caller->AddCallee(chosen);
        chosen->AddTaggedReference(GetLocation(), InLoop() ? rtReadInLoop : rtRead);
    }
    return true;
}

void TCodeParser::ResolveProceduralConstant(TAbsSubProg* named, TAbsElement* type) {
    TOverloadCall* const call = PendingCallOf(named);
    const TAbsElement* const wanted = AliasedType(ElementAs<TAbsBaseElement>(type));
    if (call == nullptr || SignatureOf(wanted) == nullptr) {
        MarkUnitUsed(named->GetModuleIndex());
        return;
    }
    call->Wanted = wanted;
    TCandidateModules modules = std::move(CandidateModules);
    std::vector<TAbsSubProg*> candidates = std::move(Candidates);
    const bool resolved = ResolveProceduralValue(*call, modules, candidates);
    CandidateModules = std::move(modules);
    Candidates = std::move(candidates);
    if (!resolved) MarkUnitUsed(named->GetModuleIndex());
    // The call is done: no body resolves it again.
    SpareOverloadCalls.push_back(std::move(OverloadCalls.back()));
    OverloadCalls.pop_back();
}

void TCodeParser::ResolvePendingCalls() {
    // An open call belongs to the list around an anonymous method's body.
    while (!OverloadCalls.empty() && !OverloadCalls.back()->Open) ResolveOverloadCall();
}

void TCodeParser::PushOverloadCall(TAbsSubProg* firstCandidate) {
    std::unique_ptr<TOverloadCall> call;
    if (SpareOverloadCalls.empty()) {
        call = std::make_unique<TOverloadCall>();
    } else {
        call = std::move(SpareOverloadCalls.back());
        SpareOverloadCalls.pop_back();
    }
    call->Reset(firstCandidate, CurrentRoutine());
    OverloadCalls.push_back(std::move(call));
}

TAbsSubProg* TCodeParser::ResolveOverloadCall() {
    if (OverloadCalls.empty()) return nullptr;
    std::unique_ptr<TOverloadCall> call = std::move(OverloadCalls.back());
    OverloadCalls.pop_back();
    // The scratch lists are taken out while in use: recording a use can start another call.
    TCandidateModules modules = std::move(CandidateModules);
    std::vector<TAbsSubProg*> candidates = std::move(Candidates);
    TAbsSubProg* typed = nullptr;
    ResolveOverloadCall(*call, modules, candidates, typed);
    CandidateModules = std::move(modules);
    Candidates = std::move(candidates);
    SpareOverloadCalls.push_back(std::move(call));
    return typed;
}

template <typename Rank>
int TCodeParser::ImplicitRank(const TAbsElement* record, Rank&& rank) {
    // A record converts by the Implicit operators from its own type: the parameter takes one of their results.
    int best = NoFit;
    TPascalElements* operators = Context.Table(csRecordOperators);
    if (operators == nullptr) return Unsure;
    for (TAbsElement* e : operators->Namesakes("Implicit")) {
        auto* op = ElementAs<TAbsSubProg>(e);
        if (op == nullptr || op->Owner != record) continue;
        const TPascalParameter* from = op->GetParam(0);
        TAbsBaseElement* const source = from != nullptr ? ValueType(from) : nullptr;
        TAbsBaseElement* const result = ValueType(op);
        if (source == nullptr || result == nullptr) return Unsure;
        if (AliasedType(source) != record) continue;  // a conversion into the record
        const int r = rank(AliasedType(result));
        if (r == Unsure) return Unsure;
        if (r >= 0 && (best < 0 || r < best)) best = r;
    }
    return best < 0 ? NoFit : ConvertedRank + best;
}

struct TCodeParser::TArgumentShape {
    TArgumentShape() {}  // the shape is made when first asked for
    bool Known = false;
    union {
        TValueShape Shape;
    };
};

int TCodeParser::ArgumentRank(const TOverloadCallParam& entry, const TAbsSubProg* m, int index, TArgumentShape* shape) {
    const TPascalParameter* p = m->GetParam(index);
    if (p == nullptr) return Unsure;
    const int paramKind = p->GetParamKind();
    const bool reference = paramKind >= pkVar && paramKind <= pkUntypedOut;
    if (reference && (IsLiteralKind(entry.Kind) || entry.Kind == okConstructor)) return NoFit;
    TValueShape param;
    if (paramKind == pkUntypedConst || paramKind == pkUntypedVar || paramKind == pkUntypedOut) {
        param.Class = vcUntyped;
    } else if (TAbsBaseElement* type = ParameterType(p)) {
        param = ShapeOf(type, PlatformIntegerBytes(TargetVersion));
    } else if (p->TypeKind == tkSimple) {
        // The System unit's routines without a parameter type are the compiler's: they take any value.
        param.Class = m->StartLocation.Module == PredefinedModule ? vcUntyped : vcUnknown;
    } else {
        param = ShapeOf(nullptr, 0, p->TypeKind);  // an open array, a file
    }
    // An open array parameter (its type written out); the items of one, of a set or of a dynamic array.
    const bool open = param.Class == vcOther && param.Type == nullptr &&
                      (param.Kind == tkStaticArray || param.Kind == tkDynamicArray);
    const auto items = [&]() -> TAbsBaseElement* {
        if (open) return SystemCharType(ItemType(p, false));
        if (param.Class == vcOther && (param.Kind == tkSet || param.Kind == tkDynamicArray))
            return SystemCharType(ItemType(param.Type, false));
        return nullptr;
    };
    // A literal for the parameter, or (ofItems) an item of a constructor for the parameter's items.
    const auto literalRank = [&](const TOverloadCallParam& literal, const TValueShape& wanted, bool ofItems = false) {
        // A character or a text converts to an open array of characters as to a string (after a string).
        if ((literal.Kind == okChar || literal.Kind == okText || literal.Kind == okString) && !ofItems && open)
            if (const auto* item = ElementAs<TAbsTypedElement>(items()); item != nullptr && item->TypeKind == tkChar)
                return KindRank;
        // Text for a pointer: to the characters of the target's Char first.
        if ((literal.Kind == okChar || literal.Kind == okText || literal.Kind == okString) && !ofItems &&
            wanted.Class == vcOther && wanted.Kind == tkPointer && wanted.Type != nullptr)
            return TextPointerRank(wanted.Type);
        const int rank = LiteralRank(literal, wanted);
        // A character literal is a Char: another character type ranks after it.
        if (rank == ExactRank && literal.Kind == okChar && wanted.Class == vcChar && wanted.Type != nullptr)
            if (const TAbsBaseElement* own = SystemCharType(StringKindType(tkChar)); own != nullptr && own != wanted.Type)
                return ExactRank + 1;
        return rank;
    };
    if (entry.Anonymous != nullptr && entry.Operands == 1) {
        // An anonymous method goes to a "reference to" type of its parameters and result only.
        if (reference) return NoFit;
        if (param.Class == vcOther && param.Kind == tkProcedure) {
            if (param.Type == nullptr) return Unsure;
            if (!param.Type->HasAttribute(eaReferenceTo)) return NoFit;
            const TAbsSubProg* const signature = SignatureOf(param.Type);
            const int same = signature != nullptr ? SameRoutineType(entry.Anonymous, signature) : -1;
            return same == 1 ? ExactRank : same == 0 ? NoFit : Unsure;
        }
        return (IsScalarClass(param.Class) && param.Class != vcClass) || param.Class == vcVariant ? NoFit : Unsure;
    }
    if (entry.Kind == okConstructor) {
        // A set or open array constructor: an open array, a set or a dynamic array, by the rank of its items
        // for theirs where the type of its items tells (characters and strings, constants as their
        // literals; numbers only to a set before an array, as a set of a narrower type takes them too);
        // where it does not, its items are not compared.
        if (param.Class == vcUntyped) return UntypedRank;
        if (param.Class == vcOther && (param.Kind == tkSet || param.Kind == tkDynamicArray ||
                                       (param.Kind == tkStaticArray && param.Type == nullptr))) {
            if (entry.Items == nullptr || entry.ItemsOperands != entry.Operands) return ExactRank;
            TOverloadCallParam item;
            const TValueShape own = ShapeOf(SystemCharType(AliasedType(entry.Items)), PlatformIntegerBytes(TargetVersion));
            if (entry.ItemsConstant && (OneCharacterType(entry.Items) || own.Class == vcChar))
                item.Kind = okChar;
            else if (entry.ItemsConstant && own.Class == vcString)
                item.Kind = okString;
            const TValueShape wanted = ShapeOf(items(), PlatformIntegerBytes(TargetVersion));
            if (wanted.Class == vcUnknown) return Unsure;
            if (item.Kind != okNotCompared) return literalRank(item, wanted, true);
            if (own.Class == vcChar || own.Class == vcString) return ShapeRank(own, wanted, true);
            // Values of an enumeration go to a set of it before an array of it ([enA]), as numbers do.
            if (own.Class == vcEnumeration) {
                const int rank = ShapeRank(own, wanted, true);
                return rank == ExactRank && param.Kind != tkSet ? ExactRank + 1 : rank;
            }
            // Numbers (a set of a narrower type takes them too) and other items: only a container whose items
            // cannot be of their type is out; numbers go to a set before an array.
            if (ShapeRank(own, wanted, true) == NoFit) return NoFit;
            if (own.Class == vcInteger) return param.Kind == tkSet ? ExactRank : ExactRank + 1;
            return Unsure;
        }
        if (IsScalarClass(param.Class)) return NoFit;
        if (param.Class == vcOther && param.Type != nullptr &&
            (param.Kind == tkPointer || param.Kind == tkProcedure || param.Kind == tkClassRef || param.Kind == tkRecord ||
             param.Kind == tkFile))
            return NoFit;
        return Unsure;
    }
    const bool whole = entry.Operands <= 1;
    if (whole && IsLiteralKind(entry.Kind)) return literalRank(entry, param);
    // A constant of one character ('a', #65), which a member after a dot may find a Char or a string, is
    // a Char among overloads, as the literal is.
    if (whole && OneCharacterType(entry.Type)) {
        if (reference) return NoFit;
        TOverloadCallParam character = entry;
        character.Kind = okChar;
        return literalRank(character, param);
    }
    // A value of one of two types: the rank both give, no fit when neither fits, else not known.
    if (const auto [first, second] = Alternatives(entry.Type); first != nullptr && second != nullptr) {
        if (first->HasAttribute(eaAlternatives) || second->HasAttribute(eaAlternatives)) return Unsure;
        TOverloadCallParam each = entry;
        each.Type = first;
        const int a = ArgumentRank(each, m, index);
        each.Type = second;
        const int b = ArgumentRank(each, m, index);
        return a == b ? a : Unsure;
    }
    if (param.Class == vcUntyped) return UntypedRank;
    // An item or a pointer's target is no value of the element named last (the accessor of CO.PA[0]).
    const TAbsElement* last = whole && !entry.Reached ? entry.LastElement : nullptr;
    // A type as a value is a class reference: a class named goes where a reference to it goes.
    if (IsTypeElement(last) && !entry.Cast) {
        const TAbsBaseElement* const named = AliasedType(ElementAs<TAbsBaseElement>(const_cast<TAbsElement*>(last)));
        const auto* typed = ElementAs<TAbsTypedElement>(named);
        return typed != nullptr && typed->TypeKind == tkClass && param.Type != nullptr &&
                       (param.Kind == tkClassRef || UntypedPointer(param.Type) || param.Class == vcClass)
                   ? ClassReferenceRank(named, param)
                   : Unsure;
    }
    if (param.Class == vcOther && param.Kind == tkProcedure) {
        int rank = Unsure;
        if (ProceduralRank(entry, last, param.Type, reference, rank)) return rank;
    }
    // A routine named alone that needs arguments is no value of another type: it would be called.
    if (whole && NamedRoutineNeedsArguments(entry, last) && param.Class != vcUnknown && !UntypedPointer(param.Type))
        return NoFit;
    // The argument's type at the end of its alias chain, as the parameter's (Char is WideChar or AnsiChar);
    // the same for every candidate of the call.
    const auto argumentShape = [&] {
        return ShapeOf(SystemCharType(ArgumentType(entry)), PlatformIntegerBytes(TargetVersion));
    };
    if (shape != nullptr && !shape->Known) {
        std::construct_at(&shape->Shape, argumentShape());
        shape->Known = true;
    }
    const TValueShape argument = shape != nullptr ? shape->Shape : argumentShape();
    if (argument.Class == vcUnknown) {
        // Only kinds that both sides determine still tell (a variable of a kind of its own is no Variant).
        const auto* typed = ElementAs<TAbsTypedElement>(last);
        if (typed != nullptr && typed->TypeKind != tkSimple &&
            ((p->TypeKind != tkSimple && typed->TypeKind != p->TypeKind) || (reference && param.Class == vcVariant)))
            return NoFit;
        return Unsure;
    }
    // An untyped constant of text (K2 = 'ab') goes to an open array as its literal does.
    if (open && argument.Class == vcString && last != nullptr)
        if (const auto* constant = ElementAs<TPascalConstant>(last);
            constant != nullptr && constant->DeclaredType == nullptr && !constant->HasAttribute(eaResourceString)) {
            TOverloadCallParam text = entry;
            text.Kind = okString;
            return literalRank(text, param);
        }
    // A static or dynamic array goes to an open array of its own item type only, after its own type.
    if (open && argument.Class == vcOther && (argument.Kind == tkStaticArray || argument.Kind == tkDynamicArray)) {
        const int same = SameType(SystemCharType(ItemType(argument.Type)), items());
        return same == 1 ? ExactRank + 1 : same == 0 ? NoFit : Unsure;
    }
    // A procedural variable's value is its call's result: for a var parameter it is passed itself.
    if (reference && ProceduralTypeOf(last) != nullptr) return Unsure;
    // A var parameter of a string type takes a variable of that type in Delphi; Free Pascal also takes one
    // of another string type of the same code page (SpiUtf8 = type RawUtf8 for a var RawUtf8), which the
    // analysis tells only as far as the kind of string.
    if (reference && whole && argument.Class == vcString && param.Class == vcString && param.Type != nullptr &&
        argument.Type != param.Type)
        return StringFamiliesMeet(argument.Type, param.Type) ? LooseVariable : NoFit;
    // A unit's string type (TDist = type AnsiString, a code page) goes to a string of its kind before one
    // of another (AnsiString before UnicodeString); strings of its kind are not told apart.
    if (!reference && whole && argument.Class == vcString && param.Class == vcString && argument.Type != nullptr &&
        param.Type != nullptr && argument.Type != param.Type && !argument.Type->IsPredefined())
        return StringOperandOf(argument.Type) == StringOperandOf(param.Type) ? FamilyRank : KindRank;
    if (reference && param.Type != nullptr && (whole || (IsScalarClass(param.Class) && param.Class != vcClass)))
        return VariableRank(argument, param, whole);
    // A pointer for a pointer: of its own type, or to the same type (PChar for PWideChar), then an untyped
    // Pointer, never one to another type; an untyped Pointer for a Pointer, then for any typed one.
    if (!reference && argument.Class == vcOther && argument.Kind == tkPointer && param.Class == vcOther &&
        param.Kind == tkPointer && param.Type != nullptr) {
        const int rank = PointerArgumentRank(argument.Type, param.Type);
        return rank == NoFit && !whole ? Unsure : rank;
    }
    // A static array of characters for a pointer: to its own characters only.
    if (!reference && whole && argument.Class == vcOther && argument.Kind == tkStaticArray && param.Class == vcOther &&
        param.Kind == tkPointer && param.Type != nullptr)
        if (const auto* item = ElementAs<TAbsTypedElement>(SystemCharType(ItemType(argument.Type)));
            item != nullptr && item->TypeKind == tkChar && item->IsPredefined()) {
            if (UntypedPointer(param.Type)) return PointerRank;
            const auto* pointed = ElementAs<TAbsTypedElement>(PointedType(param.Type));
            if (pointed == nullptr || UnknownType(pointed) || Generic(pointed)) return Unsure;
            return pointed == item ? KindRank : NoFit;
        }
    if (argument.Class == vcRecord && argument.Type != param.Type && !Generic(argument.Type) &&
        (IsScalarClass(param.Class) || param.Class == vcOther || param.Class == vcVariant))
        return ImplicitRank(argument.Type, [&](TAbsBaseElement* result) {
            return ShapeRank(ShapeOf(SystemCharType(result), PlatformIntegerBytes(TargetVersion)), param, true);
        });
    return ShapeRank(argument, param, whole);
}

namespace {

// The kind of a System string type: AnsiString and UTF8String (an AnsiString of a code page) are one.
int StringFamily(const TAbsElement* string) {
    if (string == nullptr) return -1;
    if (FastSameText(string->Name, "RawByteString")) return 1;
    if (FastSameText(string->Name, "WideString")) return 2;
    if (FastSameText(string->Name, "UnicodeString")) return 3;
    if (const auto* t = ElementAs<TAbsTypedElement>(string); t != nullptr && t->TypeKind == tkShortString) return 4;
    return 0;
}

}  // namespace

bool TCodeParser::StringFamiliesMeet(const TAbsElement* a, const TAbsElement* b) {
    // Two of the System's own string types are two code pages.
    if ((a != nullptr && a->IsPredefined() && b != nullptr && b->IsPredefined())) return false;
    const TAbsElement* x = SystemStringOf(a);
    const TAbsElement* y = SystemStringOf(b);
    return x == nullptr || y == nullptr || StringFamily(x) == StringFamily(y);
}

int TCodeParser::TypeRank(TAbsBaseElement* argument, TAbsBaseElement* parameter) {
    if (argument == nullptr || parameter == nullptr) return Unsure;
    const int platformBytes = PlatformIntegerBytes(TargetVersion);
    return ShapeRank(ShapeOf(SystemCharType(AliasedType(argument)), platformBytes),
                     ShapeOf(SystemCharType(AliasedType(parameter)), platformBytes), true);
}

bool TCodeParser::KeepBestCandidates(const TOverloadCall& call, const std::vector<TAbsSubProg*>& counted,
                                     TCandidateModules& modules, std::vector<TAbsSubProg*>& candidates) {
    const int n = static_cast<int>(call.Arguments.size());
    // The candidates every argument may go to, with the rank of each argument.
    std::vector<TAbsSubProg*>& fitting = modules.Fitting;
    std::vector<int>& ranks = modules.Ranks;
    fitting.clear();
    ranks.clear();
    // What each argument's type is, worked out at its first candidate (for the first arguments).
    std::array<TArgumentShape, 4> shapes;
    for (TAbsSubProg* m : counted) {
        const std::size_t from = ranks.size();
        bool fits = true;
        for (int i = 0; i < n && fits; ++i) {
            const auto k = static_cast<std::size_t>(i);
            int rank = ArgumentRank(call.Arguments[k], m, i, k < shapes.size() ? &shapes[k] : nullptr);
            // A procedural variable not called goes exactly to its result's type only after its own type.
            if (rank == ExactRank && NotCalledVariable(call.Arguments[k]))
                if (const TPascalParameter* p = m->GetParam(i); p != nullptr && SignatureOf(ParameterType(p)) == nullptr)
                    rank = NotCalledResult;
            fits = rank != NoFit;
            ranks.push_back(rank);
        }
        if (fits)
            fitting.push_back(m);
        else
            ranks.resize(from);
    }
    // A candidate is out when another is at least as good for every argument and better for one, or
    // needs no conversion of the far kind (to a narrower integer, a real, a Variant, an untyped
    // parameter) where it needs one (Max(I, J64) takes Max(Int64, Int64)), as far as the types tell:
    // what is left is every overload the compiler may choose.
    auto beats = [&](std::size_t a, std::size_t b) {
        bool better = false, worse = false, sure = true;
        int worstA = 0, worstB = 0;
        for (int i = 0; i < n; ++i) {
            int ra = ranks[a * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)];
            int rb = ranks[b * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)];
            if (ra == OwnProcedural && rb == NotCalledResult) {
                better = true;
                continue;
            }
            if (rb == OwnProcedural && ra == NotCalledResult) {
                worse = true;
                continue;
            }
            ra = AsExact(ra);
            rb = AsExact(rb);
            if (ra < 0 || rb < 0) {
                if ((rb != LooseVariable && rb != CalledValue) || ra != ExactRank) return false;
                better = true;  // the variable's own string type, the result's own type
                continue;
            }
            // An integer of a width not known may be nearer either of two integer parameters, and a's
            // parameter may narrow it.
            if (ra != rb && WidthUnknownRank(ra)) {
                if (WidthUnknownRank(rb)) return false;
                sure = false;
            }
            better = better || ra < rb;
            worse = worse || ra > rb;
            worstA = std::max(worstA, ra);
            worstB = std::max(worstB, rb);
        }
        if (!worse) return better;
        return sure && worstA < ConvertedRank && worstB >= ConvertedRank;
    };
    // Without type arguments a generic method (M<T>(X: T)) is out where a plain overload takes the
    // arguments, as far as the types tell, with no conversion of the far kind (M(1) reads M(Integer));
    // with them (M<Integer>(1)) a plain overload is out where a generic one fits.
    const auto exact = [&](std::size_t a) {
        return fitting[a]->GenericArity == 0 &&
               std::all_of(ranks.begin() + static_cast<std::ptrdiff_t>(a) * n,
                           ranks.begin() + static_cast<std::ptrdiff_t>(a + 1) * n,
                           [](int r) { return AsExact(r) >= 0 && r < ConvertedRank; });
    };
    bool plainTakes = false, genericFits = false;
    for (std::size_t a = 0; a < fitting.size(); ++a) {
        plainTakes = plainTakes || (!call.TypeArguments && exact(a));
        genericFits = genericFits || (call.TypeArguments && fitting[a]->GenericArity > 0);
    }
    const auto generic = [&](const TAbsSubProg* m) { return m->GenericArity > 0; };
    candidates.clear();
    bool decided = true;
    // Free Pascal takes a helper's overloads and the helped type's as one set; Delphi may take the helper's
    // alone: the overloads each reading leaves may be chosen.
    const auto keepUnbeaten = [&](bool helperOnly) {
        for (std::size_t b = 0; b < fitting.size(); ++b) {
            if ((helperOnly && !HelperMethod(fitting[b])) || (plainTakes && generic(fitting[b])) ||
                (genericFits && !generic(fitting[b])))
                continue;
            bool beaten = false;
            for (std::size_t a = 0; a < fitting.size() && !beaten; ++a)
                beaten = a != b && (!helperOnly || HelperMethod(fitting[a])) && beats(a, b);
            if (beaten || std::find(candidates.begin(), candidates.end(), fitting[b]) != candidates.end()) continue;
            candidates.push_back(fitting[b]);
            for (int i = 0; i < n; ++i)
                if (AsExact(ranks[b * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)]) < 0) decided = false;
        }
    };
    keepUnbeaten(false);
    if (call.Helper != nullptr) keepUnbeaten(true);

    return decided;
}

void TCodeParser::ResolveOverloadCall(const TOverloadCall& call, TCandidateModules& modules,
                                      std::vector<TAbsSubProg*>& candidates, TAbsSubProg*& typed) {
    typed = nullptr;
    TAbsSubProg* const first = call.FirstCandidate;
    const int n = static_cast<int>(call.Arguments.size());
    if (call.Wanted != nullptr && n == 0 && ResolveProceduralValue(call, modules, candidates)) return;
    const bool plain = IsPlainRoutine(first);
    std::vector<TAbsSubProg*>& counted = modules.Counted;
    if (plain) {
        // Plain routines of several units.
        CollectPlainCandidates(Context, first, n, ModuleIndex, InterfaceUses, ImplementationUses, counted, modules,
                               call.ModuleFilter, call.CallingRoutine);
    } else {
        // Nested routines of the own module and of the used units.
        modules.Modules.assign(1, ModuleIndex);
        for (const TStringList* uses : {InterfaceUses, ImplementationUses})
            for (int i = 0; uses != nullptr && i < uses->Count(); ++i) {
                const std::intptr_t module = uses->Object(i);
                if (module >= 0 && module <= INT_MAX) modules.Modules.push_back(static_cast<int>(module));
            }
        CollectOverloadCandidates(Context, first, n, counted, &modules);
        if (call.Helper != nullptr) AddHelpedOverloads(Context, first, call.Helper, n, counted, modules);
    }
    const bool decided = KeepBestCandidates(call, counted, modules, candidates);

    // Per argument position, its noted elements in the order noted.
    auto forEachNoted = [&](auto&& record) {
        for (int i = 0; i < static_cast<int>(call.Arguments.size()); ++i)
            for (const TNotedArgument& noted : call.Noted)
                if (noted.Index == i && noted.Element != nullptr && !noted.Name.empty())
                    record(i, noted.Element, noted.Name, noted.Context);
    };
    auto recordPlainly = [&] {
        forEachNoted([&](int, TAbsElement* e, const std::string& name, TAbsElement* context) {
            if (ElementIs<TAbsPascalVariable>(e))
                RecordArgument(e, name);
            else
                RecordUse(e, name, false, context);
        });
    };
    if (candidates.empty()) {
        // None fits as far as the types tell: every overload with the number of arguments may be the
        // one; with none of that number either, every overload.
        if (!plain) {
            MarkUnitUsed(first->GetModuleIndex());
            if (call.Helper != nullptr) MarkUnitUsed(call.Helper->GetModuleIndex());
        } else if (counted.empty()) {
            MarkUnitUsed(first->GetModuleIndex());
            CollectPlainCandidates(Context, first, -1, ModuleIndex, InterfaceUses, ImplementationUses, counted,
                                   modules, call.ModuleFilter, call.CallingRoutine);
        }
        if (plain)
            for (const TAbsSubProg* m : counted) MarkUnitUsed(m->GetModuleIndex());
        recordPlainly();
        return;
    }
    // The unit of every overload the call may choose is needed, and the helper's where one of its is.
    for (const TAbsSubProg* m : candidates) MarkUnitUsed(m->GetModuleIndex());
    if (call.Helper != nullptr && std::any_of(candidates.begin(), candidates.end(), HelperMethod))
        MarkUnitUsed(call.Helper->GetModuleIndex());
    // The call has a type when every overload left gives the same.
    TAbsBaseElement* const result = ValueType(candidates.front());
    if (std::all_of(candidates.begin(), candidates.end(), [&](const TAbsSubProg* m) { return ValueType(m) == result; }))
        typed = candidates.front();
    if (!decided && candidates.size() > 1) {
        recordPlainly();
        return;
    }
    TAbsSubProg* const chosen = candidates.front();
    if (TAbsSubProg* caller = call.CallingRoutine) {
        caller->AddCallee(chosen);
    }
    chosen->AddTaggedReference(GetLocation(), InLoop() ? rtReadInLoop : rtRead);
    const std::string& firstName = call.FirstCandidate->Name;
    if (ReportDetails && !chosen->Name.empty() && chosen->Name != firstName && FastSameText(chosen->Name, firstName))
        if (TBadCaseArray* badCases = Context.BadCases()) badCases->Add(firstName, GetLocation(), chosen);
    forEachNoted([&](int i, TAbsElement* e, const std::string& name, TAbsElement* context) {
        const TPascalParameter* p = chosen->GetParam(i);
        const int kind = p != nullptr ? p->GetParamKind() : pkValue;
        const bool variable = ElementIs<TAbsPascalVariable>(e);
        if (variable && (kind == pkVar || kind == pkUntypedVar))
            RecordVarArgument(e, name);
        else if (variable && (kind == pkOut || kind == pkUntypedOut))
            RecordOutArgument(e, name);
        else
            RecordUse(e, name, false, context);
    });
}

TOverloadCall* TCodeParser::OpenIndexOverloads(TAbsBaseElement* property, bool byDefault) {
    const TPascalElements* properties = Context.Table(csProperties);
    if (properties == nullptr || property->Owner == nullptr) return nullptr;
    std::vector<TAbsPascalProperty*> found;
    // Of the same index parameters: a descendant's declaration hides the ancestor's.
    const auto hidden = [&](const TAbsPascalProperty* p) {
        return std::any_of(found.begin(), found.end(), [&](const TAbsPascalProperty* kept) {
            const int count = kept->Indexes->GetParamCount();
            if (kept->Owner == p->Owner || p->Indexes->GetParamCount() != count) return false;
            for (int i = 0; i < count; ++i)
                if (ParameterType(kept->Indexes->GetParam(i)) != ParameterType(p->Indexes->GetParam(i))) return false;
            return true;
        });
    };
    // The owner's declarations of the name, then each ancestor's (of a default one, the default ones).
    const auto collect = [&](const TAbsElement* owner) {
        for (TAbsElement* e : properties->Namesakes(property->Name)) {
            auto* p = ElementAs<TAbsPascalProperty>(e);
            if (p != nullptr && p->Owner == owner && p->Indexes != nullptr &&
                (!byDefault || p->HasDirective(drDefaultProperty)) && !hidden(p))
                found.push_back(p);
        }
        return false;
    };
    collect(property->Owner);
    AnyOwner(property->Owner, collect);
    if (found.size() < 2) return nullptr;
    PushOverloadCall(found.front()->Indexes);
    TOverloadCall* const call = OverloadCalls.back().get();
    call->Properties = std::move(found);
    call->Open = true;
    return call;
}

TAbsBaseElement* TCodeParser::ResolveIndexOverloads(TOverloadCall* open, const TAbsElement* receiver) {
    open->Open = false;
    // Calls queued in the indexes go first.
    while (!OverloadCalls.empty() && OverloadCalls.back().get() != open) ResolveOverloadCall();
    if (OverloadCalls.empty()) return nullptr;
    std::unique_ptr<TOverloadCall> call = std::move(OverloadCalls.back());
    OverloadCalls.pop_back();
    // The scratch lists are taken out while in use: recording a use can start another call.
    TCandidateModules modules = std::move(CandidateModules);
    std::vector<TAbsSubProg*> candidates = std::move(Candidates);
    std::vector<TAbsSubProg*>& counted = modules.Counted;
    counted.clear();
    for (const TAbsPascalProperty* p : call->Properties)
        if (p->Indexes->GetParamCount() == static_cast<int>(call->Arguments.size())) counted.push_back(p->Indexes);
    KeepBestCandidates(*call, counted, modules, candidates);
    // The items of the declarations left; where none fits, every declaration may be meant.
    std::array<TAbsBaseElement*, 2> items{};
    std::size_t count = 0;
    bool known = true;
    for (TAbsPascalProperty* p : call->Properties) {
        if (!candidates.empty() && std::find(candidates.begin(), candidates.end(), p->Indexes) == candidates.end())
            continue;
        TAbsBaseElement* const type = BoundType(ItemType(p), receiver);
        const auto end = items.begin() + static_cast<std::ptrdiff_t>(count);
        if (std::find(items.begin(), end, type) != end) continue;
        if (type == nullptr || count == items.size())
            known = false;
        else
            items[count++] = type;
    }
    if (candidates.size() == 1 && candidates.front() != call->FirstCandidate)
        for (TAbsPascalProperty* p : call->Properties)
            if (p->Indexes == candidates.front())
                p->AddTaggedReference(GetLocation(), InLoop() ? rtReadInLoop : rtRead);
    // The names in the indexes, noted for the choice.
    for (const TNotedArgument& noted : call->Noted)
        if (noted.Element != nullptr && !noted.Name.empty()) RecordUse(noted.Element, noted.Name, false, noted.Context);
    CandidateModules = std::move(modules);
    Candidates = std::move(candidates);
    SpareOverloadCalls.push_back(std::move(call));
    return !known ? nullptr : count == 2 ? EitherType(items[0], items[1]) : items[0];
}

}  // namespace vordin
