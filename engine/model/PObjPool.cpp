/*
 * Hands out Pascal elements from one pool per element kind and fills in what is known when an
 * element is declared: name, location, and mostly scope, visibility and flags. The public Take
 * functions pick the pool and pass it to three templates that build on each other, Take,
 * TakeScoped and TakeMethod. All of them share a single set of pools, which is built on first use
 * or earlier through CreatePools, and which ResetPools resets as a whole. TakeMember chooses among
 * the method kinds by number and also reports the matching slot.
 */
#include "PObjPool.h"

#include "PPasElem.h"

namespace vordin {

namespace {

// Common first step of every take. Just one leading "&" is dropped: &Type becomes Type, and
// &&op_Equality becomes &op_Equality. The empty test must stay in front, because front() on an
// empty view is undefined.
template <typename T>
T* Take(TElementPool<T>& pool, std::string_view name, const TSourceLocation& location) {
    T* e = pool.TakeNext();
    // An escaped identifier (&Type, &&op_Equality) is named without its escaping "&".
    e->Name.assign(!name.empty() && name.front() == '&' ? name.substr(1) : name);
    e->SetLocation(location);
    return e;
}

template <typename T>
T* TakeScoped(TElementPool<T>& pool, std::string_view name, const TSourceLocation& location, int scope) {
    T* e = Take(pool, name, location);
    e->SetScope(scope);
    return e;
}

// Writes the class flag in both directions, so after the call eaClassMethod matches the argument
// whatever the element held before. Suits the element kinds that have both a class flag and a
// visibility.
template <typename T>
T* TakeMethod(TElementPool<T>& pool, std::string_view name, const TSourceLocation& location, int scope,
              bool classMethod, int visibility) {
    T* e = TakeScoped(pool, name, location, scope);
    e->SetAttribute(eaClassMethod, classMethod);
    e->SetVisibility(visibility);
    return e;
}

}  // namespace

// Nothing loops over the pools, so a pool added to the type needs its own line here; otherwise
// ResetPools would pass it by.
void TElementPools::Reset() {
    ClassFields.Reset();
    ClassFunctions.Reset();
    ClassProcedures.Reset();
    ClassOperators.Reset();
    RecordOperators.Reset();
    RecordProcedures.Reset();
    RecordFunctions.Reset();
    Constants.Reset();
    ClassConstructors.Reset();
    RecordConstructors.Reset();
    RecordDestructors.Reset();
    ClassDestructors.Reset();
    FormObjects.Reset();
    Functions.Reset();
    Parameters.Reset();
    Procedures.Reset();
    ClassProperties.Reset();
    RecordProperties.Reset();
    RecordFields.Reset();
    Types.Reset();
    Variables.Reset();
}

namespace {

// Set once every pool is built: pools whose building ran out of memory are reset without being built.
TElementPools* BuiltPools = nullptr;

}  // namespace

// The initialiser runs once, on the first call, and the language makes other threads wait for it.
// Later calls just return the same pools.
TElementPools& ElementPools() {
    // Only the program's pools: pools built elsewhere (a test's) are not the ones a reset clears.
    static TElementPools* const pools = [] {
        // If building throws, neither static counts as initialised: BuiltPools stays null and the
        // next call tries again. That is why the pointer is set after this line and not before.
        static TElementPools built;
        BuiltPools = &built;
        return &built;
    }();
    return *pools;
}

// Called for its side effect alone: it builds the pools now, so that the first take does not have
// to.
void CreatePools() { ElementPools(); }

void ResetPools() {
    // Tests the pointer instead of calling ElementPools(), which would build the pools just to
    // reset them. Before the first build this does nothing.
    if (BuiltPools) BuiltPools->Reset();
}

// Sets eaClassVariable rather than eaClassMethod, which is why it goes through TakeScoped and adds
// the visibility itself instead of using TakeMethod.
TPascalClassField* TakeClassField(std::string_view name, const TSourceLocation& location, int scope, int visibility,
                                  bool classVariable) {
    TPascalClassField* e = TakeScoped(ElementPools().ClassFields, name, location, scope);
    e->SetVisibility(visibility);
    e->SetAttribute(eaClassVariable, classVariable);
    return e;
}

TPascalClassProperty* TakeClassProperty(std::string_view name, const TSourceLocation& location, int scope,
                                        int visibility, bool classProperty) {
    TPascalClassProperty* e = TakeScoped(ElementPools().ClassProperties, name, location, scope);
    e->SetVisibility(visibility);
    // ElementKindText reads this flag to tell "Class Property" from "Property".
    e->SetAttribute(eaClassProperty, classProperty);
    return e;
}

// With classMethod true, ElementKindText later describes the element as "Func, Class Method",
// otherwise as "Func, Method".
TPascalClassFunction* TakeClassFunction(std::string_view name, const TSourceLocation& location, int scope,
                                        bool classMethod, int visibility) {
    return TakeMethod(ElementPools().ClassFunctions, name, location, scope, classMethod, visibility);
}

TPascalClassProcedure* TakeClassProcedure(std::string_view name, const TSourceLocation& location, int scope,
                                          bool classMethod, int visibility) {
    return TakeMethod(ElementPools().ClassProcedures, name, location, scope, classMethod, visibility);
}

// The class flag is stored for records too, though ElementKindText gives "Func, RecMethod" either
// way.
TPascalRecordFunction* TakeRecordFunction(std::string_view name, const TSourceLocation& location, int scope,
                                          bool classMethod, int visibility) {
    return TakeMethod(ElementPools().RecordFunctions, name, location, scope, classMethod, visibility);
}

TPascalRecordProcedure* TakeRecordProcedure(std::string_view name, const TSourceLocation& location, int scope,
                                            bool classMethod, int visibility) {
    return TakeMethod(ElementPools().RecordProcedures, name, location, scope, classMethod, visibility);
}

// Here classMethod separates a "Class Constructor" from a plain "Constructor" in ElementKindText;
// the destructor below works the same way.
TPascalClassConstructor* TakeClassConstructor(std::string_view name, const TSourceLocation& location, int scope,
                                              bool classMethod, int visibility) {
    return TakeMethod(ElementPools().ClassConstructors, name, location, scope, classMethod, visibility);
}

TPascalClassDestructor* TakeClassDestructor(std::string_view name, const TSourceLocation& location, int scope,
                                            bool classMethod, int visibility) {
    return TakeMethod(ElementPools().ClassDestructors, name, location, scope, classMethod, visibility);
}

TPascalRecordConstructor* TakeRecordConstructor(std::string_view name, const TSourceLocation& location, int scope,
                                                bool classMethod, int visibility) {
    return TakeMethod(ElementPools().RecordConstructors, name, location, scope, classMethod, visibility);
}

TPascalRecordDestructor* TakeRecordDestructor(std::string_view name, const TSourceLocation& location, int scope,
                                              bool classMethod, int visibility) {
    return TakeMethod(ElementPools().RecordDestructors, name, location, scope, classMethod, visibility);
}

// Operators have no classMethod parameter, so eaClassMethod is not written here and only scope and
// visibility are set.
TPascalClassOperator* TakeClassOperator(std::string_view name, const TSourceLocation& location, int scope,
                                        int visibility) {
    TPascalClassOperator* e = TakeScoped(ElementPools().ClassOperators, name, location, scope);
    e->SetVisibility(visibility);
    return e;
}

TPascalRecordOperator* TakeRecordOperator(std::string_view name, const TSourceLocation& location, int scope,
                                          int visibility) {
    TPascalRecordOperator* e = TakeScoped(ElementPools().RecordOperators, name, location, scope);
    e->SetVisibility(visibility);
    return e;
}

// Takes a method element of the given ek kind and sets slot to the cs constant that belongs to it.
// A new method kind needs a case with both parts, as the slot and the pool must agree.
TAbsSubProg* TakeMember(int kind, std::string_view name, const TSourceLocation& location, int scope,
                        bool classMethod, int visibility, int& slot) {
    const auto& l = location;
    switch (kind) {
    case ekConstructor:
        slot = csConstructors;
        return TakeClassConstructor(name, l, scope, classMethod, visibility);
    case ekDestructor:
        slot = csDestructors;
        return TakeClassDestructor(name, l, scope, classMethod, visibility);
    case ekMethodFunction:
        slot = csMethodFunctions;
        return TakeClassFunction(name, l, scope, classMethod, visibility);
    case ekMethodProcedure:
        slot = csMethodProcedures;
        return TakeClassProcedure(name, l, scope, classMethod, visibility);
    case ekRecordConstructor:
        slot = csRecordConstructors;
        return TakeRecordConstructor(name, l, scope, classMethod, visibility);
    case ekRecordDestructor:
        slot = csRecordDestructors;
        return TakeRecordDestructor(name, l, scope, classMethod, visibility);
    case ekRecordFunction:
        slot = csRecordFunctions;
        return TakeRecordFunction(name, l, scope, classMethod, visibility);
    case ekRecordProcedure:
        slot = csRecordProcedures;
        return TakeRecordProcedure(name, l, scope, classMethod, visibility);
    // For both operator kinds classMethod is ignored, as their Take functions do not accept it.
    case ekClassOperator:
        slot = csClassOperators;
        return TakeClassOperator(name, l, scope, visibility);
    case ekRecordOperator:
        slot = csRecordOperators;
        return TakeRecordOperator(name, l, scope, visibility);
    default:
        // An unknown kind takes nothing from any pool. Callers have to check for null before using
        // the result; slot is still given a defined value.
        slot = 0;
        return nullptr;
    }
}

// The kind is cast without a range check, so the caller must pass a TTypeKind value. DeclaredType
// is not set here; once linked, it is shown in place of the kind by VariableDisplayText.
TPascalConstant* TakeConstant(std::string_view name, const TSourceLocation& location, int scope, int typeKind) {
    TPascalConstant* e = TakeScoped(ElementPools().Constants, name, location, scope);
    e->TypeKind = static_cast<TTypeKind>(typeKind);
    return e;
}

// Works like TakeConstant, but the kind then appears after " = " instead of " : ".
TPascalType* TakeType(std::string_view name, const TSourceLocation& location, int scope, int typeKind) {
    TPascalType* e = TakeScoped(ElementPools().Types, name, location, scope);
    e->TypeKind = static_cast<TTypeKind>(typeKind);
    return e;
}

TPascalParameter* TakeParameter(std::string_view name, const TSourceLocation& location, int scope, int paramKind) {
    TPascalParameter* e = TakeScoped(ElementPools().Parameters, name, location, scope);
    // ParamKindText turns this value into words, for example pkOut into "OutParam".
    e->SetParamKind(paramKind);
    return e;
}

// For routines outside classes and records: no visibility and no class flag is written, here or in
// TakeProcedure.
TPascalFunction* TakeFunction(std::string_view name, const TSourceLocation& location, int scope) {
    return TakeScoped(ElementPools().Functions, name, location, scope);
}

TPascalProcedure* TakeProcedure(std::string_view name, const TSourceLocation& location, int scope) {
    return TakeScoped(ElementPools().Procedures, name, location, scope);
}

// Unlike TakeClassField, this takes no visibility, so a caller that needs one has to set it
// afterwards.
TPascalRecordField* TakeRecordField(std::string_view name, const TSourceLocation& location, int scope) {
    return TakeScoped(ElementPools().RecordFields, name, location, scope);
}

// Neither the type nor eaThreadVar is set here; both are left to the caller.
TPascalVariable* TakeVariable(std::string_view name, const TSourceLocation& location, int scope) {
    return TakeScoped(ElementPools().Variables, name, location, scope);
}

// Uses Take directly, as a form object is given no scope. The leading "&" is still dropped from
// its name.
TDfmObject* TakeFormObject(std::string_view name, const TSourceLocation& location) {
    return Take(ElementPools().FormObjects, name, location);
}

}  // namespace vordin
