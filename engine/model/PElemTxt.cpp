/*
 * Turns elements of the Pascal model into short texts: what kind of thing an element is, and how
 * its name reads together with its type. ElementKindText runs through a chain of class tests in
 * which the first match decides the text, then adds details from the element's attributes and
 * scope. VariableDisplayText builds on ElementDisplayName for the names and falls back to
 * TypeKindText where no declared type is linked. Elements are only read here, and a null element
 * gives an empty string.
 */
#include "PElemTxt.h"

#include <array>

#include "support/GAsmCode.h"

namespace vordin {

namespace {

// Indexed by the numeric type kind, so the order must follow those numbers; "<Untyped>" fills
// indexes 7, 9, 15 and 22. With fewer than 27 texts the remaining entries would be null pointers,
// from which TypeKindText could not build a string.
constexpr std::array<const char*, 27> TypeKindTexts{
    "Simple (unknown)", "Array (static)", "Array (dynamic)", "Boolean Type", "Char Type", "Class", "ClassRef",
    "<Untyped>", "Dispinterface", "<Untyped>", "Enumerated", "File", "Untyped File", "Float Type", "Interface",
    "<Untyped>", "Integer Type", "Object", "Pointer", "Procedure Type", "Record", "RecordClass", "<Untyped>",
    "Set", "String", "Short String", "Subrange"};

std::string WithScope(const char* kind, int scope) { return std::string(kind) + ", " + ScopeText(scope); }

// The typed test comes first, so a typed constant that also has eaEnumConstant still reads "Typed
// const".
std::string ConstantKindText(bool typed, const TElementAttributes& attributes) {
    if (typed) return "Typed const";
    return attributes.Has(eaEnumConstant) ? "Enum const" : "Const";
}

// A thread variable is shown without its scope: "Threadvar" alone, against "Var, Global" for an
// ordinary one.
std::string VariableKindText(const TElementAttributes& attributes, int scope) {
    return attributes.Has(eaThreadVar) ? "Threadvar" : WithScope("Var", scope);
}

const char* ByClassFlag(bool isClass, const char* classText, const char* text) { return isClass ? classText : text; }

}  // namespace

std::string ScopeText(int scope) {
    switch (scope) {
        case esSystem: return "System";
        case esInterfaced: return "Interfaced";
        case esGlobal: return "Global";
        case esLocal: return "Local";
        default: return "Unknown scope";
    }
}

std::string ParamKindText(int paramKind) {
    switch (paramKind) {
        case pkValue: return "ValParam";
        case pkConst: return "ConstParam";
        case pkUntypedConst: return "Untyped ConstParam";
        case pkVar: return "VarParam";
        case pkUntypedVar: return "Untyped VarParam";
        case pkOut: return "OutParam";
        case pkUntypedOut: return "Untyped OutParam";
        default: return "Unknown param";
    }
}

std::string TypeKindText(int typeKind) {
    // Both ends are checked before the cast, since a negative kind would turn into a huge index.
    // Kind 16 gives "Integer Type", while -1 and 27 give "<Untyped>".
    if (typeKind < 0 || typeKind >= static_cast<int>(TypeKindTexts.size())) return "<Untyped>";
    return TypeKindTexts[static_cast<std::size_t>(typeKind)];
}

std::string ElementKindText(const TAbsElement* element) {
    if (element == nullptr) return {};
    const TElementAttributes& a = element->Attributes;
    const bool isClass = a.Has(eaClassMethod);
    const int scope = a.LowestIn(esSystem, esLocal);

    if (const auto* c = ElementAs<TPascalConstant>(element)) {
        std::string s = ConstantKindText(c->IsTyped(), a);
        // The prefix goes in before the scope is added, so a nested typed constant of global scope
        // reads "Nestled Typed const, Global".
        if (a.Has(eaNestedConstant)) s.insert(0, "Nestled ");
        return s + ", " + ScopeText(scope);
    }
    if (ElementIs<TPascalLabel>(element)) return WithScope("Label", scope);
    // Every case returns, so a module of some other kind gives an empty text and never reaches the
    // tests below.
    if (ElementIs<TModule>(element)) {
        switch (element->GetModuleKind()) {
            case mkProgram: return "Program";
            case mkPackage: return "Package";
            case mkLibrary: return "Library";
            case mkUnit: return "Unit";
            default: return {};
        }
    }
    if (ElementIs<TPascalType>(element)) return WithScope(a.Has(eaNestedType) ? "Nestled Type" : "Type", scope);
    // Record methods read the same with or without eaClassMethod; for class methods the flag
    // changes the text.
    if (ElementIs<TPascalRecordProcedure>(element)) return "Proc, RecMethod";
    if (ElementIs<TPascalClassProcedure>(element)) return ByClassFlag(isClass, "Proc, Class Method", "Proc, Method");
    if (ElementIs<TPascalRecordFunction>(element)) return "Func, RecMethod";
    if (ElementIs<TPascalRecordOperator>(element)) return "Func, RecOperator";
    if (ElementIs<TPascalClassOperator>(element))
        return ByClassFlag(isClass, "Func, Class Operator", "Func, Operator");
    if (ElementIs<TPascalClassFunction>(element)) return ByClassFlag(isClass, "Func, Class Method", "Func, Method");
    if (ElementIs<TPascalRecordConstructor>(element)) return "RecConstructor";
    if (ElementIs<TPascalRecordDestructor>(element)) return "RecDestructor";
    if (ElementIs<TPascalClassConstructor>(element)) return ByClassFlag(isClass, "Class Constructor", "Constructor");
    if (ElementIs<TPascalClassDestructor>(element)) return ByClassFlag(isClass, "Class Destructor", "Destructor");
    if (ElementIs<TPascalVariable>(element)) return VariableKindText(a, scope);
    if (ElementIs<TPascalRecordField>(element)) return "RecField";
    if (ElementIs<TPascalRecordProperty>(element)) return "RecProperty";
    // Properties have a flag of their own, eaClassProperty, so isClass, which comes from
    // eaClassMethod, is not used for them.
    if (ElementIs<TPascalClassProperty>(element))
        return ByClassFlag(a.Has(eaClassProperty), "Class Property", "Property");
    if (ElementIs<TPascalClassField>(element)) return "ClassField";
    if (const auto* p = ElementAs<TPascalParameter>(element)) return ParamKindText(p->GetParamKind());
    if (ElementIs<TPascalDispInterfaceProcedure>(element)) return "Proc, DispIntf Method";
    if (ElementIs<TPascalInterfaceProcedure>(element)) return "Proc, Intf Method";
    // Tested after the record, class and interface procedures, so an element that matches one of
    // those as well has already returned with the narrower text. TPascalFunction comes last for
    // the same reason.
    if (ElementIs<TPascalProcedure>(element)) return WithScope("Proc", scope);
    if (ElementIs<TPascalDispInterfaceFunction>(element)) return "Func, DispIntf Method";
    if (ElementIs<TPascalInterfaceFunction>(element)) return "Func, Intf Method";
    if (ElementIs<TPascalFunction>(element)) return WithScope("Func", scope);
    return {};
}

std::string ElementDisplayName(const TAbsElement* element) {
    if (element == nullptr) return {};
    std::string s = element->Name;
    // The suffix holds the number of parameters, not their names: TMap with arity 2 reads
    // "TMap<2>". An element that is no TAbsBaseElement, or has arity 0, keeps its bare name.
    const auto* base = ElementAs<TAbsBaseElement>(element);
    if (base != nullptr && base->GenericArity > 0) {
        s += '<';
        s += FastIntToStr(base->GenericArity);
        s += '>';
    }
    return s;
}

std::string VariableDisplayText(const TAbsElement* element) {
    if (element == nullptr) return {};
    // A module block returns at once, with neither arity nor type part.
    if (ElementIs<TModuleBlock>(element)) return element->GetName();
    std::string s = ElementDisplayName(element);
    if (const auto* type = ElementAs<TPascalType>(element)) {
        // A linked type wins over the kind. Just its display name is added, so a chain of aliases
        // is shown one step deep. Without a link, tkNamedType leaves the name on its own.
        if (type->DeclaredType != nullptr)
            s += " = " + ElementDisplayName(type->DeclaredType);
        else if (type->TypeKind != tkNamedType)
            s += " = " + TypeKindText(type->TypeKind);
    } else if (const auto* constant = ElementAs<TPascalConstant>(element)) {
        // Same order as for types, but here tkSimple is the kind that adds nothing.
        if (constant->DeclaredType != nullptr)
            s += " : " + ElementDisplayName(constant->DeclaredType);
        else if (constant->TypeKind != tkSimple)
            s += " : " + TypeKindText(constant->TypeKind);
    } else if (const auto* variable = ElementAs<TAbsPascalVariable>(element)) {
        // Unlike types and constants, a variable always gets a type part: Count with no linked
        // type and kind 16 reads "Count : Integer Type", and kind 0 gives "Count : Simple
        // (unknown)".
        s += " : " + (variable->DeclaredType != nullptr ? ElementDisplayName(variable->DeclaredType)
                                                        : TypeKindText(variable->TypeKind));
    }
    return s;
}

}  // namespace vordin
