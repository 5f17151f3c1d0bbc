// The Pascal code parser: dispatch of the section loop by reserved word, module headings and module
// blocks. Declarations, statements and name resolution plug into ParseSection's handlers.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PBasPars.h"
#include "PCodElem.h"
#include "PCodFind.h"
#include "PCodStru.h"
#include "POverloa.h"
#include "predefined/PDefCalls.h"
#include "PStrLoc.h"
#include "engine/keywords/PKeyCodes.h"
#include "support/StringList.h"

namespace vordin {

class TAbsElement;
class TAbsBaseElement;
class TAbsSubProg;
class TAbsPascalFunction;
class TAbsPascalProperty;
class TPascalType;

// Deepest nesting of type expressions (records in records, nested types) that a declaration may have.
inline constexpr int MaxTypeNesting = 256;

// Deepest recursion of the expression and designator parsers before the run ends with an error.
inline constexpr int MaxExpressionDepth = 512;

class TCodeParser : public TBaseCodeParser {
public:
    TCodeParser(std::string_view moduleName, TProgressEvent onProgress, TNamespaceHandler* namespaces,
                const TParseContext& context, TTargetVersion target, TDynPointerArray* implementationMarks,
                TDynPointerArray* interfaceMarks, TStringList* implementationNames, TStringList* interfaceNames,
                TStringList* implementationUses, TStringList* interfaceUses, const TStringList* aliasTargets,
                const TStringList* aliasNames, IRunModules* modules);

    // Declared(X) of a directive the parse has reached: whether X is declared where the parse stands.
    bool AnswerDeclared(std::string_view name);

    std::int32_t Visibility = viDefault;
    TAbsElement* LastResolved = nullptr;
    bool ClassMember = false;
    // Reserved-word code of the word a handler classified last.
    std::int32_t Keyword = kwNone;
    bool ReportDetails = false;
    // 1 declaration section, 2 routine heading, 3 statements, 0 between sections.
    std::int32_t ContextCode = 0;
    // Name -> element of the declaration being parsed.
    TStringList DeclaredNames;
    TAbsElement* LastVariable = nullptr;
    // Implementing method name -> interface method, collected in a class body.
    TStringList MethodResolutions;
    // Parameters of an overloaded implementation heading, created in no table.
    TDynPointerArray HeadingParams{8, 8};
    bool InAccessor = false;
    bool RaiseSeen = false;
    bool RaiseAddressRead = false;  // the "at" of the raise statement is read
    bool FreeAndNilSeen = false;
    bool InheritedSeen = false;
    bool InWithList = false;
    bool UnknownWithTarget = false;  // a "with" in force has a target of a type not known
    std::int32_t WithDepth = 0;
    std::int32_t WithKey = 0;
    // The with target being read: the last element its designator reached, with that element's type
    // (taken where the type of the whole target is not known), the place and the frames then.
    struct TPendingWithTarget {
        TAbsElement* Target = nullptr;
        TAbsElement* Type = nullptr;
        bool Recorded = false;
        TSourceLocation Location;
        TFrameMark Mark;
        int ListDepth = 0;  // ExpressionDepth at the with statement
    };
    TPendingWithTarget PendingWith;
    bool InSizeOfArgs = false;
    bool AfterAddressOf = false;
    std::int32_t ForDepth = 0;
    std::int32_t RepeatDepth = 0;
    std::int32_t IfDepth = 0;
    std::int32_t CaseDepth = 0;
    std::int32_t TryDepth = 0;
    std::int32_t WhileDepth = 0;
    TWithStack WithTargets;
    // Keys compared as FastSameText compares names, found by a string_view without building a key.
    struct TFoldedNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return TPascalElements::FoldHash(name); }
    };
    struct TFoldedNameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return FastSameText(a, b); }
    };
    template <typename T>
    using TFoldedNameMap = std::unordered_map<std::string, T, TFoldedNameHash, TFoldedNameEqual>;
    // Type names that could not be resolved: the places of their references, in order; the first Taken
    // of them went to a type declared later.
    struct TEarlyTypeReferences {
        std::vector<TSourceLocation> At;
        std::size_t Taken = 0;
    };
    TFoldedNameMap<TEarlyTypeReferences> EarlyTypeReferences;
    // Pointer types declared before their base (PFoo = ^TFoo), of the type sections open, the innermost
    // section's from PointerSectionFirst on. Visible: the name was a type declared outside the section,
    // which takes the pointer where the section ends without a type of that name.
    struct TPendingPointerBase {
        std::string Name;
        TPascalType* Pointer;  // null once a declaration of the section took it
        TSourceLocation At;  // the base's reference: where it was read, of one not visible the pointer's start
        bool Visible;
    };
    std::vector<TPendingPointerBase> PendingPointerBases;
    // The entries of PendingPointerBases not taken, by base name, in ascending order.
    TFoldedNameMap<std::vector<std::size_t>> PendingPointerNames;
    std::size_t PointerSectionFirst = 0;
    TSourceLocation TypeSectionStart = NullLocation;  // of the innermost type section

    // Token pull that joins a dotted unit name of the uses clauses into one token.
    void NextToken() override;
    void ParseSection() override;

    void ParseProgramHeading();
    void ParseLibraryHeading();
    void ParseUnitHeading();
    // Opens the main, initialization or finalization block as a routine frame.
    void OpenModuleBlock(int blockKind);
    // When the current token is "end" and the pass has not read the module's closing "end" yet: this
    // one closes the module, and a "." must follow it.
    void NoteModuleEnd();

    void SetReportDetails(bool on);
    void SetDirective(TAbsElement* element, int bit);
    void SetDirectiveOnNames(int bit);

    // Expressions, designators and calls: every identifier is resolved and recorded.
    // A designator from the current identifier to the token that ends it; its last element. receiver:
    // the type of a value before the first name's dot (a literal), whose member the first name is.
    // The type of the designator's value is left in ValueRead.
    TAbsElement* ParseDesignator(bool written, TKindSet kinds, TAbsElement* qualifier, TAbsSubProg* routine,
                                 int argumentIndex, TAbsElement* castType, TAbsElement* receiver = nullptr);
    // mode 0 plain, 1 argument, 2 index; reads the next token first, or with fromCurrent from the current
    // one. written holds for a designator outside parentheses and brackets. The type of the expression is
    // left in ValueRead, the number of an index's expressions in IndexCount.
    void ParseExpression(bool written, int mode, TAbsSubProg* routine, int argumentIndex, TAbsElement* castType,
                         bool fromCurrent = false);
    // The arguments up to the token after the last; their number.
    int ParseArgumentList(TAbsSubProg* routine);
    // What follows a called routine's name; the routine the call reaches (the overload chosen), or
    // null when that is not known.
    TAbsSubProg* ParseCallArguments(TAbsSubProg* routine);
    bool NextIsBooleanLiteral();
    void RecordBooleanComparison();

    // References and uses marks.
    void MarkUnitUsed(int moduleIndex);
    void RecordUse(TAbsElement* element, std::string_view name, bool marked, TAbsElement* previous);
    void RecordFieldAccess(TAbsElement* element, std::string_view name, TAbsElement* previous);
    void RecordVarArgument(TAbsElement* element, std::string_view name);
    void RecordOutArgument(TAbsElement* element, std::string_view name);
    void RecordArgument(TAbsElement* element, std::string_view name);
    void RecordInheritedCall();
    // A with target of a type not known: names found nowhere else may be members of a helper for it.
    void NoteWithTarget(const TAbsBaseElement* type);
    // An element a with target's designator reaches, with the type of its value.
    void RecordWithTarget(TAbsElement* target, TAbsElement* type);
    // The end of a with target: its members are those of type, the type of the whole designator.
    void FinishWithTarget(const TAbsBaseElement* type);
    TPascalType* DeclareUnknownType(int typeKind, std::string_view name);
    bool InLoop() const { return ForDepth > 0 || RepeatDepth > 0 || WhileDepth > 0; }

    // Declaration sections.
    void ParseLabelSection();
    void ParseConstSection(bool resourceString, TPascalType* owner);
    void ParseConstDeclaration(bool resourceString, TPascalType* owner);
    // Reads from the next token, or with fromCurrent from the current one. With stopAtColon (the labels
    // of a variant) a name before the colon is a value too.
    // valueType: where the type of the value goes (a subrange's bounds).
    void ParseValueExpression(TAbsElement* target, TAbsElement* type, bool directiveMode, bool stopAtColon,
                              bool stopAtComma, bool fromCurrent = false, TAbsBaseElement** valueType = nullptr);
    void ParseVarSection(bool threadVar);
    void RequireSemicolonBeforeSectionEnd();
    void ParseVarDeclaration(bool threadVar);
    void ParseAbsolute();
    bool TryAbsolute();
    void ParseExportsSection();
    void ParseExportsOption(TAbsElement* routine, bool& nameSeen, bool& residentSeen);

    // Routine declarations (PCodRout.cpp).
    // A routine heading in an interface section and the declarations after it, up to "implementation".
    void ParseInterfaceRoutine(bool isFunction);
    // A routine heading of an implementation section or main file (word: function, procedure,
    // constructor, destructor or operator; classHeading when the word class came before it), its
    // local declarations and body.
    void ParseRoutine(int headingWord, bool classHeading = false);
    // The declaration that an implementation heading implements; null for a new plain routine. A
    // member of the heading's kind (class method or not) comes before one of the other kind.
    TAbsSubProg* FindRoutineDeclaration(int headingWord, bool classHeading);
    // In a module whose text is not read whole, the heading of a method whose type or declaration is not
    // found (an include file not found may declare it): the rest of its dotted name is read and a routine of
    // no table is made for its parameters and body. atName: the current token is the name (name, at) read
    // last, else the dot after the type's name.
    TAbsSubProg* UnknownMethod(int headingWord, std::string name, TSourceLocation at, bool atName);
    // "class" before an implementation heading: the heading that follows is parsed as a class one.
    void ClassRoutineHeading();
    void ParseRoutineBody(TAbsSubProg* routine, const TSourceLocation& heading);
    void ParseAsmBody(TAbsSubProg* routine, const TSourceLocation& heading);
    // An asm block from the token after "asm" to its "end", which stays current: the names in the
    // operands are resolved and recorded.
    void ParseAsmBlock();
    void ParseInlineBody(TAbsSubProg* routine, const TSourceLocation& heading);
    void SkipInlineCode();
    // The directive code of the current word (0 when it is none), with its bits set on routine.
    int ParseRoutineDirective(TAbsSubProg* routine);
    void ParseExternalClause(TAbsSubProg* routine);
    void ParseDirectivesAfterDeclaration(TAbsSubProg* routine);
    void ParseExternalOption(TAbsSubProg* routine);
    bool IsOverloaded(const TAbsSubProg* routine) const;
    // The overload of routine's kind (element class, class method or not, enclosing routine) whose
    // parameters equal HeadingParams replaces routine; HeadingParams is cleared.
    void MatchOverload(TAbsSubProg*& routine);
    // The unimplemented operator of routine's owner and name whose parameters equal HeadingParams
    // replaces routine; HeadingParams is cleared.
    void MatchOperator(TAbsSubProg*& routine);

    // Statements (PCodStmt.cpp).
    // Statements of a block up to its "end" (or, for an initialization block, "finalization").
    void ParseStatementList();
    // One statement; false when the statement list ends.
    bool ParseStatement();
    void ParseIf();
    void ParseCase();
    bool ParseCaseBranch(TCaseStructure* caseRecord);
    void ParseFor();
    void ParseWhile();
    bool ParseRepeat();
    void ParseTry();
    void ParseExceptionHandler();
    void ParseGoto();
    // The heading, local sections and body of an anonymous method; the token after its "end" is current.
    // An anonymous method; with signature, its parameters and result as a routine of no table, returned.
    TAbsSubProg* ParseAnonymousMethod(bool isFunction, bool signature = false);
    // Inline declarations inside statements; their names are local to the statement list that holds them.
    void ParseInlineVariables();
    void ParseInlineConstant();
    void ReadInlineVariables();
    void DeclareInline(TAbsElement* element, bool constant);
    void EndInlineScope(TCurrentSubProg* frame, int variables, int constants);
    // The variables of the inline declaration being read, and whether they have a type.
    std::vector<TAbsElement*> InlineNames;
    bool InlineTyped = false;
    void CheckInlineValue();
    // An inline variable declared without a type takes the type of its value (var L := V, the start value
    // of for var I := A to B, the items of for var X in V).
    void TakeInlineType(TAbsElement* variable, TAbsBaseElement* type);
    bool InIfOrCase() const { return IfDepth > 0 || CaseDepth > 0; }
    void CountDecisionPoint();
    void DropDecisionPoint();

    // Overload resolution (PCodOver.cpp).
    // A literal (for a left bracket a constructor, for an identifier nil) in an argument of routine's open
    // call: it begins the argument, or makes it an expression.
    void NoteLiteralArgument(TTokenKind kind, int argumentIndex, const TAbsSubProg* routine);
    // An element of an argument of routine's open call (null for a name not found); operand: the name
    // starts a designator, an operand of the argument; reached: the value reaches the element (not so a
    // property's accessor, which is noted to be recorded with the property).
    void NoteElementArgument(TAbsElement* element, int argumentIndex, TAbsElement* context, std::string_view name,
                             bool operand, const TAbsSubProg* routine, bool reached = true);
    // The operands noted for the open call's argument so far; -1 when it has no entry.
    int ArgumentOperands(const TAbsSubProg* routine, int argumentIndex);
    // The argument is a cast to type, read after it had operands (ArgumentOperands).
    void NoteCastArgument(const TAbsSubProg* routine, int argumentIndex, int operands, TAbsElement* type);
    // The rank of a record argument that only its Implicit operators convert (rank: of one result type).
    template <typename Rank>
    int ImplicitRank(const TAbsElement* record, Rank&& rank);
    // The type of a parameter's values as overload resolution compares them; null when it has none.
    TAbsBaseElement* ParameterType(const TPascalParameter* p);
    // Whether two routines or procedural signatures take the same parameters (kinds and types) and give
    // the same result: 1 yes, 0 no, -1 the types do not tell.
    int SameRoutineType(const TAbsSubProg* a, const TAbsSubProg* b);
    // Whether a routine or a value of a procedural type (value) goes to the procedural type wanted by what
    // each takes, parameters and result: 1 yes, 0 no, -1 not known.
    int ProceduralFit(const TAbsElement* value, const TAbsElement* wanted);
    // The rank of a routine or a procedural value for a parameter of the procedural type wanted (a var
    // or out one: reference), in rank; false when the argument is neither and its type decides.
    bool ProceduralRank(const TOverloadCallParam& entry, const TAbsElement* last, const TAbsElement* wanted,
                        bool reference, int& rank);
    // The rank of an overloaded routine named alone (entry.Overloaded) for a value parameter of the
    // procedural type wanted: no fit where none of its overloads fits the type and none needs no argument
    // (a call, whose result might), exact where one fits, else not known.
    int OverloadedRoutineRank(const TOverloadCallParam& entry, const TAbsElement* wanted);
    // The overloads of an overloaded routine named alone (entry.Overloaded): of a plain routine all, of a
    // method those that accept n arguments.
    void NamedOverloads(const TOverloadCallParam& entry, int n, std::vector<TAbsSubProg*>& list);
    // The argument is a routine named alone (last; an overloaded one: entry.Overloaded) that cannot be called
    // without arguments (no overload can).
    bool NamedRoutineNeedsArguments(const TOverloadCallParam& entry, const TAbsElement* last);
    // No overload of entry.Overloaded can be called without arguments.
    [[gnu::noinline]] bool OverloadsNeedArguments(const TOverloadCallParam& entry);
    // The rank of a value of the pointer type argument for a parameter of the pointer type parameter.
    int PointerArgumentRank(const TAbsElement* argument, const TAbsElement* parameter);
    // The rank of a text literal for a parameter of the pointer type pointer: to the target's Char first,
    // then to the other character type, then an untyped Pointer; a pointer to another type takes none.
    int TextPointerRank(const TAbsElement* pointer);
    // An overloaded routine (its first overload named, qualified by the unit moduleFilter or -1) is the
    // argument at argumentIndex of routine's open call.
    [[gnu::noinline]] void NoteOverloadedArgument(const TAbsSubProg* routine, int argumentIndex,
                                                  const TAbsSubProg* named, int moduleFilter);
    // An anonymous method is an argument of routine's open call: its parameters and result (signature).
    void NoteAnonymousArgument(int argumentIndex, const TAbsSubProg* routine, const TAbsSubProg* signature);
    // The literal just noted for an argument of routine's open call is the receiver of a member or an
    // index ('ab'.Length, 'ab'[1]): the argument's value is what they reach, not the literal.
    void NoteLiteralReceiver(int argumentIndex, const TAbsSubProg* routine);
    // A set or open array constructor that starts an argument of routine's open call has closed: the type
    // of its items (null when not known) and whether they are constants.
    void NoteConstructorItems(int argumentIndex, const TAbsSubProg* routine, TAbsBaseElement* items, bool constant);
    // The type of the value of a whole argument of routine's open call, when its expression is read;
    // last: the argument's last token (")", "]" or "^" end a value past the element it names); wrapped: it
    // starts with "(".
    void NoteArgumentType(int argumentIndex, const TAbsSubProg* routine, TAbsBaseElement* type, TTokenKind last,
                          bool wrapped);
    // The pending call of routine when its argument list has not been opened yet, else null.
    TOverloadCall* PendingCallOf(const TAbsSubProg* routine);
    // The pending call of routine while its argument list is being parsed (the innermost open call;
    // calls in its arguments may wait above it), else null.
    TOverloadCall* OpenCallOf(const TAbsSubProg* routine);
    // The entry of an argument of routine's open call, made with those before it when missing.
    TOverloadCallParam* OpenArgument(const TAbsSubProg* routine, int argumentIndex);
    // The new entry of an argument of routine's open call whose first operand is being noted; null where the
    // call is not open, and where the argument has an operand already (it counts one more: an expression).
    TOverloadCallParam* WholeArgument(const TAbsSubProg* routine, int argumentIndex);
    // A call of firstCandidate's name becomes the pending one.
    void PushOverloadCall(TAbsSubProg* firstCandidate);
    // Pops the pending call and records it on the overload its arguments choose. Returns the overload
    // whose result the call has: null when none fits, or when the overloads it may choose give values of
    // different types.
    TAbsSubProg* ResolveOverloadCall();
    void ResolveOverloadCall(const TOverloadCall& call, TCandidateModules& modules,
                             std::vector<TAbsSubProg*>& candidates, TAbsSubProg*& typed);
    // The overloads of counted that the call's arguments may go to and no other beats, into candidates; false
    // where an argument's rank for one of them is not known (the choice is not decided).
    bool KeepBestCandidates(const TOverloadCall& call, const std::vector<TAbsSubProg*>& counted,
                            TCandidateModules& modules, std::vector<TAbsSubProg*>& candidates);
    // An overloaded routine named without an argument list is the whole value of an assignment (assigned:
    // the procedural type written) or of an argument of routine, not overloaded, at argumentIndex: the call
    // pending for it takes the procedural type the value goes to.
    void NoteProceduralValue(const TAbsSubProg* named, const TAbsElement* assigned, const TAbsSubProg* routine,
                             int argumentIndex);
    // The call of a routine named as a procedural value (call.Wanted): the overloads of the procedural type's
    // parameters and result, and the functions of no argument whose result may be of that type, are the
    // candidates; false, with nothing done, when none is.
    bool ResolveProceduralValue(const TOverloadCall& call, TCandidateModules& modules,
                                std::vector<TAbsSubProg*>& candidates);
    // An overloaded routine named as the whole value of a typed constant of a procedural type (const PG: TFnI
    // = G), outside statements: its units are those of the overloads the type takes, marked now; where the
    // type is no procedural one, or takes none, the unit of the name found.
    void ResolveProceduralConstant(TAbsSubProg* named, TAbsElement* type);
    // How well the argument fits the parameter of m at index: a rank, lower is better; -1 when it does
    // not fit, -2 when the types do not tell. shape, when given, keeps what the argument's type is for
    // the next candidate of the call (PCodOver.cpp).
    struct TArgumentShape;
    int ArgumentRank(const TOverloadCallParam& entry, const TAbsSubProg* m, int index, TArgumentShape* shape = nullptr);
    // Whether two string types, one of them declared in a unit, may be of one code page: both stand for
    // strings of one kind (AnsiString with UTF8String, or with another AnsiString of a code page), or
    // either is not known.
    bool StringFamiliesMeet(const TAbsElement* a, const TAbsElement* b);
    // Of an index list after an array property declared more than once (eaIndexOverloads): the call whose
    // candidates are the index parameters of the declarations of its name (byDefault: the default ones) in
    // its class and its ancestors, pushed and open for the indexes' notes; null where one is all there is.
    TOverloadCall* OpenIndexOverloads(TAbsBaseElement* property, bool byDefault);
    // After the indexes: the type of the items the declarations they may choose give (ranked as a call's
    // overloads; of two types, both; of more, null); receiver binds type parameters.
    TAbsBaseElement* ResolveIndexOverloads(TOverloadCall* open, const TAbsElement* receiver);
    // Resolves every call still pending at the end of a body.
    void ResolvePendingCalls();
    // The index parameters of the first declaration of an array property declared more than once while
    // its indexes are read: the names in them are noted as a call's arguments (OpenIndexOverloads).
    const TAbsSubProg* IndexParameters = nullptr;
    // Calls of overloaded routines waiting for their arguments; the last is the pending one.
    std::vector<std::unique_ptr<TOverloadCall>> OverloadCalls;
    // Resolved calls and candidate lists, kept for their storage.
    std::vector<std::unique_ptr<TOverloadCall>> SpareOverloadCalls;
    TCandidateModules CandidateModules;
    std::vector<TAbsSubProg*> Candidates;

    // Type sections and type expressions (PCodType.cpp).
    // A type section up to the word after its last declaration; owner is the enclosing class or record.
    void ParseTypeSection(TPascalType* owner = nullptr);
    void ParseTypeDeclaration(TPascalType* owner);
    // One type expression, written into DeclaredNames (or declared); the named type it resolved.
    TAbsElement* ParseType(TAbsElement* declared);
    // Hint directives after a name; sets their bits on element (on DeclaredNames when null).
    void ParseHints(TAbsElement* element);
    void ApplyType(TAbsElement* type);
    void ApplyTypeKind(int kind);
    // The item type of a constructed generic array (TArray<string>) on the names declared.
    void ApplyArrayTypeArgument(const TAbsElement* type, const std::vector<TAbsBaseElement*>& arguments);
    // The ordinal type of a static array's index, for the arrays being declared.
    void ApplyIndexType(TAbsBaseElement* type);
    // type when it is an ordinal type an array can be indexed by, else null.
    static TAbsBaseElement* OrdinalIndexType(TAbsBaseElement* type);
    // Gives the arrays declared an array type for each dimension after the first (their Items).
    void ApplyArrayDimensions(const std::vector<TAbsTypedElement*>& arrays);
    void MakeDistinct(TPascalType* type);
    void ApplyEndLocation();
    void ParseArrayType(bool openAllowed, bool paramType);
    void ParseStringType();
    void EndStringType();
    void ParseSetType();
    void ParseFileType();
    void ParseEnumType(TPascalType* type);
    // A procedural type's heading, or an anonymous method's with its local sections (its parameters go
    // into the open frame); the result type read, null for a procedure. reference: the type is
    // "reference to" one.
    TAbsBaseElement* ParseProcType(bool isFunction, bool anonymous, bool reference = false);
    bool ParseProcTypeDirective();
    bool ProcTypeDirective(const std::vector<TAbsTypedElement*>& declared, bool afterSemicolon);
    void ParseTypeOf();
    // A generic parameter list from its "<" to its ">", which stays current; the count of parameters.
    // With declare, each parameter is in scope until the innermost TGenericScope ends.
    int ParseGenericParams(TAbsBaseElement* element, bool declare);
    // Type arguments from the "<" to the ">", which stays current; their count. arguments: the types
    // of the arguments, in order (null for one not known).
    int ParseGenericArgs(std::vector<TAbsBaseElement*>* arguments = nullptr);
    // A (dotted, possibly generic) type name after the current token: ancestors, class references.
    TAbsBaseElement* ResolveTypeName(int typeKind, bool classReference, bool constructed = false);
    // An attribute list "[A, B(Arguments)]" from its "[" to its "]", which stays current: every
    // attribute class is recorded as a use, every name in the arguments as a value.
    void ParseAttributes();
    void ResolveAttributeName();
    // The forward declaration of that name and number of type parameters that a declaration at
    // location completes; null when none.
    TPascalType* FindPendingClass(std::string_view name, int arity, const TSourceLocation& location);
    TPascalType* FindPendingInterface(std::string_view name, int arity, const TSourceLocation& location);
    TPascalType* FindPendingDispInterface(std::string_view name, int arity, const TSourceLocation& location);
    bool ResolveEarlyTypeReferences(TPascalType* type);  // false: no reference of its name waited
    // Whether a pointer's base name read now waits for the end of its section: it names a type declared
    // outside the section, which a later declaration of the section would hide.
    bool PointerBaseWaits(std::string_view name);
    void WaitForPointerBase(std::string name, TPascalType* pointer, const TSourceLocation& at, bool visible);
    // The declaration of base takes the pointers of its section that wait for its name.
    void TakePointerBases(std::string_view name, TPascalType* base);
    // The end of a type section: its pointers that wait for a visible base take it; those that wait for
    // a name not found go on waiting in the section around (nested) or are dropped.
    void EndPointerSection(bool nested);

    // Classes, objects, records and interfaces (PCodClas.cpp).
    void ParseClassType(TPascalType* type);
    void ParseObjectType(TPascalType* type);
    void ParseRecordType(TPascalType* type);
    void ParseInterfaceType(TPascalType* type, bool dispInterface);
    void ParseAncestorList(bool several, TPascalType* type);
    bool ParseClassVisibility(bool publishedAllowed);
    bool ParseRecordVisibility();
    void ParseFieldList(bool isClass, TPascalType* owner, bool classVar);
    // A section of a class, object or record body at the current word Keyword ("var", "const", "type",
    // "class var", "class threadvar"), in the targets given; false, nothing read, for any other word.
    bool ParseMemberSection(TPascalType* type, std::uint32_t targets, bool& classVar);
    void ParseVariantPart(TPascalType* record);
    bool ParseVariant(TPascalType* record);
    void ParseVariantFields(TPascalType* record);
    bool ParseVariantFieldType();
    void ParseProperty(int ownerKind, TPascalType* owner);
    // A property redeclared without a type (property NX; in a descendant) has the type of the nearest
    // ancestor's property of its name.
    // An array property beside another of its name, declared in its class before it or in an ancestor:
    // both take eaIndexOverloads (their index arguments choose between them).
    void NoteIndexOverloads(TAbsPascalProperty* property);
    void InheritPropertyType(TPascalClassProperty* property, const TPascalType* owner);
    // True when the current word is a specifier; code is its directive code.
    bool ParsePropertySpecifier(TAbsPascalProperty* property, int ownerKind, TPascalType* owner, int& code);
    void ParseDefaultProperty(TAbsPascalProperty* property);
    void SkipGuid();
    // interfaceType is what the clause's interface name resolved to (null when nothing).
    void AddMethodResolution(TPascalType* owner, std::string_view interfaceName, TAbsBaseElement* interfaceType,
                             int memberKind, std::string_view implementingName, std::string_view methodName);
    void ApplyMethodResolutions(TPascalType* type);

    // Member headings inside type bodies (PCodHead.cpp).
    void ParseMethodHeading(int memberKind, TPascalType* owner);
    bool ParseMethodDirective(TAbsSubProg* member);
    // local: the parameters of an anonymous method, in no table, go into the open frame.
    void ParseParamList(TAbsSubProg* routine, bool overloadMode, bool local = false);
    // The parameter list of a procedural type, kept on its signature.
    void ParseSignatureParams(TAbsSubProg* signature);
    void ParseParamGroup(bool create, bool overloadMode, int& counter, int paramKind, TAbsSubProg* routine,
                         bool local);
    void MarkUntypedParams(int paramKind);
    void ParseParamType();
    // The result type after the colon; the type of the result's values.
    TAbsBaseElement* ParseResultType(TAbsPascalFunction* routine);
    void LinkInterfaceMethod(TPascalType* owner, TAbsSubProg* member);
    // An override of an ancestor's overloaded method takes the overload directive.
    void KeepAncestorOverloads(TAbsSubProg* member);
    // The member named TokenText at the current location, added to its table.
    TAbsSubProg* NewMember(int memberKind);

protected:
    // Name resolution drops what it cached about the module's scopes.
    void ClearFinderCache() { FFinder->ClearCache(); }
    void ModuleIndexSet() override;
    void LastPassEnded() override;
    // At the end of the module's last pass: an entry of a module whose text is not read whole (an include
    // file not found), or of a unit whose interface is not, may be needed however the analysis marks it;
    // it is advised neither to move nor to go (1 in the interface or a main file's clause, at least 2 in
    // the implementation). An entry of a unit without source keeps its mark ("source not found").
    void KeepEntriesOfUnreadText();
    // At the end of an implementation pass: an interface entry marked 2 whose unit declares a name that the
    // implementation read from a unit listed after it (or a helper for a type whose helper in force comes
    // from one) is kept in the interface (1): moved in front of that unit, it would re-bind the name.
    void KeepRebindingMoves();

    // Name resolution of the type and member parsers: every name they resolve goes through these.
    // A (dotted) name from the current identifier, resolved as a type and recorded as a use; the
    // token after the name is current.
    TAbsElement* ResolveTypeReference();
    // A name in a value, recorded as a use.
    TAbsElement* ResolveValueName();
    // A property accessor of owner among the member kinds allowed, recorded as a use.
    TAbsBaseElement* ResolveAccessor(TPascalType* owner, bool write, bool fieldsAllowed);
    // A unit named in this module's uses clauses; -1 when none.
    int FindUnitIndex(std::string_view name);
    // A use of a type or member found by the type parsers.
    void RecordTypeUse(TAbsBaseElement* element, std::string_view name);
    // Steps over a value (constant, bound, directive argument) to the token that ends it.
    void StepOverValue(bool stopAtColon, bool stopAtComma);
    // A variant's label list from its first token up to its ":", which stays current; every name in
    // it is a value, resolved and recorded.
    void ParseVariantLabels();
    // Whether the (dotted) name that is the current token starts a value in a type: a range, an
    // argument list or an operator other than "<" and ">" follows it.
    bool NameStartsValue();
    // A subrange whose lower bound starts with the current name: every name of both bounds is a
    // value, resolved and recorded.
    void ParseNamedSubrange();
    // Steps over the expression after the current "(" or "[" up to its closer, which stays current.
    void StepOverBracketed();
    // The absolute clause when the current word is "absolute".
    bool TryAbsoluteClause();
    // A const section inside a class or record.
    void ParseMemberConstSection(TPascalType* owner);

private:
    // Local state of one designator.
    struct TDesignator {
        std::string Name;
        bool Written = false;
        bool FirstPart = true;
        bool Resolving = true;
        bool DotPending = false;
        bool AtDot = false;
        TAbsElement* Qualifier = nullptr;
        int ModuleFilter = -1;
        TAbsElement* Previous = nullptr;
        TAbsElement* Current = nullptr;
        TKindSet GivenKinds;
        TKindSet Kinds;
        TAbsSubProg* Routine = nullptr;
        int ArgumentIndex = -1;
        TAbsElement* CastType = nullptr;
        bool HelperReceiver = false;  // the receiver was not found: the next name is a helper's member
        bool UnknownValue = false;    // a member of a value of unknown type: its value is not known either
        bool UnknownTypePrefix = false;  // a type name after a prefix found nowhere: its last name is the type
        TTokenKind AfterArguments = tkEndOfInput;  // the token after the argument list of the name resolved
        TAbsBaseElement* Value = nullptr;  // the type of the value reached so far (null: not known)
        std::vector<TAbsBaseElement*> TypeArguments;  // explicit type arguments of the routine resolved
        int Arity = 0;  // the generic arity of the name to resolve
        int EmptyCalls = 0;  // the "()" after the name still to resolve
        const TAbsElement* Receiver = nullptr;  // the type the last name resolved was reached through
        int NameUnit = -1;  // the unit the name names as the token pull joined it (TokenUnit); -1 otherwise
    };
    // The type of an expression, built as its operands and operators are read, one group per
    // parenthesis, set constructor or argument list: what the compilers give the value, operators
    // taken by their precedence (multiplying before adding before comparing; "not" and a sign on their
    // operand), a record's operator chosen by the operands' types, a typecast its type, a call its
    // result. An operand of unknown type makes the value unknown.
    class TExpressionType {
    public:
        enum TOperator : std::uint8_t {
            opNone, opPlus, opMinus, opTimes, opDivide, opIntDivide, opModulus, opShl, opShr, opAnd, opOr, opXor,
            opEqual, opNotEqual, opLess, opLessEqual, opGreater, opGreaterEqual, opIn, opIs, opAs, opNot, opRange
        };
        explicit TExpressionType(TCodeParser& parser) : FParser(parser) {}
        // "(", "[" of a set, or the "(" after callee (a routine called, a type cast; null: a group).
        void Open(TAbsElement* callee = nullptr);
        void OpenSet();
        // The closing ")" or "]": the group's type (null when not known), with operand an operand of
        // the group around it (a set constructor is no operand of its own: the others decide); of a set
        // constructor the type of its items where one is known, ItemsConstant whether they are constants.
        TAbsBaseElement* Close(bool operand);
        bool ItemsConstant = false;
        // What a sign before an integer literal beyond Integer makes of it: an Integer (2^31), an Int64, a
        // value of no known type; nothing for any other operand.
        enum TNegated : std::uint8_t { ngNone, ngInteger, ngInt64, ngUnknown };
        // constant: a literal or an untyped constant, whose type a string operand beside it decides.
        void Operand(TAbsBaseElement* type, bool constant = false);
        // An integer literal; negated: what a sign before it makes of it.
        void IntegerOperand(TAbsBaseElement* type, TNegated negated);
        void Neutral();  // nil, a set constructor: the other operands decide
        // A binary operator after an operand; before one, a sign or "not" of the next operand.
        void Operator(TOperator op);
        void Comma();
        // No operand yet, or an operator before the next one.
        bool OperandExpected() const { return (FNested.empty() ? FOuter : FNested.back()).ExpectOperand; }
        void Restart();  // the next index of a list starts a value of its own
        TAbsBaseElement* Result() const;
        // The type, and whether the value is made of constants only.
        std::pair<TAbsBaseElement*, bool> ResultAndConstant() const;

    private:
        friend class TCodeParser;
        // An operand's type: known, not known, or neutral (nil, a set constructor); none before the first.
        struct TValue {
            enum TState : std::uint8_t { vNone, vKnown, vUnknown, vNeutral };
            TAbsBaseElement* Type = nullptr;
            TState State = vNone;
            bool Constant = false;  // a string or character literal or untyped constant, or made of them
            TNegated Negated = ngNone;  // of an integer literal beyond Integer, alone
        };
        struct TGroup {
            // The left operands waiting at each level of precedence, with their operators.
            TValue Relation, Sum, Term;
            TOperator RelationOp = opNone, SumOp = opNone, TermOp = opNone;
            TOperator Sign = opNone;      // a sign before the first term of a sum
            TOperator Unary[4] = {};      // "not" and signs before the next operand
            int UnaryCount = 0;
            bool ExpectOperand = true;
            TAbsElement* Callee = nullptr;
            TAbsBaseElement* First = nullptr;  // a call's first argument
            bool Set = false;
            TValue Items;  // a set constructor's items before the last comma: of one type, else not known
            int Commas = 0;
        };
        static bool IsRelation(TOperator op);  // a comparison or "in"
        // 3: multiplying operators, 2: adding, 1: comparing and ".."; 0 for others.
        static int Precedence(TOperator op);
        // The names a record declares the operator under (unary: a sign or "not"); null: none.
        static std::array<const char*, 2> OperatorNames(TOperator op, bool unary);
        TValue Combine(const TValue& left, TOperator op, const TValue& right) const;
        TValue Unary(TOperator op, const TValue& value) const;
        void Push(TGroup& g, TValue value) const;
        void PushCombined(TGroup& g, TValue value) const;  // after a sign, "not" or operator
        void EndTerm(TGroup& g) const;
        void EndSum(TGroup& g) const;
        TAbsBaseElement* TypeOf(const TGroup& group) const { return ValueOf(group).Type; }
        TValue ValueOf(const TGroup& group) const;  // known, or none
        // Items of a set constructor so far beside one more: of one type when both are of it (a constant of
        // one character of the other's Char or string type), else not known.
        static TValue SameItems(const TValue& items, const TValue& item);
        TCodeParser& FParser;
        TGroup& Innermost() { return FNested.empty() ? FOuter : FNested.back(); }
        TGroup FOuter;
        std::vector<TGroup> FNested;  // the open groups inside (made at the first)
    };
    // The operator of the current token for expression types; opNone for others.
    TExpressionType::TOperator OperatorOfToken() const;
    // Counts one level of expression recursion for as long as it lives.
    class TDepthGuard {
    public:
        explicit TDepthGuard(TCodeParser& parser) : FParser(parser) {
            if (++FParser.ExpressionDepth > MaxExpressionDepth) [[unlikely]] FParser.ExpressionTooDeep();
        }
        ~TDepthGuard() { --FParser.ExpressionDepth; }
        TDepthGuard(const TDepthGuard&) = delete;
        TDepthGuard& operator=(const TDepthGuard&) = delete;

    private:
        TCodeParser& FParser;
    };

    // Leaves the level TDepthGuard counted past the limit and ends the run with the place.
    [[noreturn]] void ExpressionTooDeep();

    std::unique_ptr<TCodeFinder> FFinder;
    int ExpressionDepth = 0;
    std::string FJoined;  // the dotted unit name being joined by NextToken
    bool FInChain = false;  // the tokens pulled since the last join are the dots and names of its chain
    bool InAsmBlock = false;  // a dot in an asm block may be followed by anything
    // From a heading or "implementation" to the end of the uses clause after it: the units of that
    // clause are loaded when the whole clause has been read.
    bool BeforeUnits = true;
    // The offset of the ";" that ends the last uses clause read: Free Pascal inserts the clause's unit
    // names only after the token that follows it (Declared of one is false up to there).
    std::size_t UsesClauseEnd = SIZE_MAX;
    // How far the blanks after that ";" have been read.
    mutable std::size_t UsesClauseBlanksTo = 0;
    // Whether a directive at place stands between that ";" and the token after it.
    bool BeforeUsesClauseNames(std::size_t place) const;
    int StatementDepth = 0;
    // The try records whose except parts are open (report details only).
    std::vector<TTryStructure*> HandlerStack;
    // 1 when the statement's buffered tokens hold ":=", else 2.
    std::int32_t StatementKind = 2;
    // Local declarations of an open routine heading; false when the word ends the heading.
    bool ParseLocalSection(TAbsSubProg* routine, const TSourceLocation& heading, bool& ended);
    TBaseStructure* OpenParent() const;

    void JoinFromTokenizer();
    void JoinFromBuffer();
    bool StartUnitChain();
    bool ContinueUnitChain(bool& named, int& unit) const;
    // Resolve(f) of the designator loop with the kind set of the step.
    void Resolve(TDesignator& d, bool assigned, TKindSet kinds);
    TAbsElement* ResolveIdentifier(TDesignator& d, bool assigned);
    // After a value of one of two types (d.Qualifier): the member of the second type, credited, with that
    // type in receiver; d.Qualifier becomes the first type.
    [[gnu::noinline]] TAbsElement* ResolveSecondAlternative(TDesignator& d, bool written, int argumentCount,
                                                            const TAbsElement*& receiver);
    TAbsElement* ResolveSelf(TDesignator& d);
    void RecordResolved(TDesignator& d, TAbsElement* element, bool written, TAbsElement* withTarget);
    void RecordByParameter(TDesignator& d, TAbsElement* element);
    void RecordBadCase(TAbsElement* element, std::string_view name);
    void RecordBadCaseAt(TAbsElement* element, std::string_view name, const TSourceLocation& at);
    // A name read as a value without a statement around it (asm operands, conditional expressions):
    // a reference on its element and the mark of its unit.
    void RecordReadName(TAbsElement* element, std::string_view name);
    // The type whose members a name after a dot is looked up in.
    static TAbsElement* MemberScope(TAbsElement* element);
    // The condition names due at the current token, resolved where their directives stand (PCodCond.cpp).
    void ResolveConditionNames();
    // Whether {$T+} is in force at the current token.
    bool TypedAddressOn() const { return SwitchOn(&TConditionName::TypedAddress); }
    // Whether {$SCOPEDENUMS ON} is in force at the current token.
    bool ScopedEnumsOn() const { return SwitchOn(&TConditionName::ScopedEnums); }
    // The last switch of that member's place before the current token; off by default.
    bool SwitchOn(std::int8_t TConditionName::*state) const;
    // Resolves a name of a $IF expression at the current token; false when it finds nothing. With
    // credit clear it only looks; with systemOnly it sees System's names only; declaredTest: the
    // argument of Declared(...), whose answer a unit's move never changes.
    // met (when given) is set where an element of the name is found.
    bool ResolveConditionName(std::string_view name, bool credit, bool systemOnly, bool declaredTest,
                              bool* met = nullptr);
    // The element a plain name of a $IF expression names where the directive stands: a member of a
    // class, object or record being declared before the other scopes.
    TAbsElement* FindConditionName(std::string_view name, int moduleFilter, int& kind, TAbsElement*& withTarget);
    // Whether System (or SysInit, which every module uses) declares name for the target; without lookUp
    // only the target's constants that System's tables lack are asked.
    bool SystemDeclares(std::string_view name, bool lookUp = true);
    // The module index (or -2 for System and a unit without source) of a unit name that Declared finds
    // where the parse stands; -1 when name is no such unit.
    int DeclaredUnit(std::string_view name, bool implementation, std::size_t place) const;
    // Marks the unit that a Declared test's name names. beforeMovedNames: the test stands in an
    // implementation before the token after its uses clause, where an interface unit moved to that
    // clause would not be declared: such a unit stays in the interface.
    void MarkDeclaredUnit(int unit, std::string_view name, bool beforeMovedNames);
    bool InImplementationPart() const {
        return State == psImplementation || State == psInitialization || State == psFinalization;
    }
    // Calls look(beforeUnits, systemOnly) with the scope set up in which a directive's names are read
    // where the parse stands (PCodCond.cpp).
    template <typename TLook>
    void InConditionScope(TLook look);
    // Reads the token after the current one and joins a dotted unit name.
    void PullToken();
    void RecordCreateFreeRelease(TDesignator& d, TAbsElement* element);
    TReferenceTag LoopTag(TReferenceTag tag) const;
    void SetMark(TDynPointerArray* marks, int index, TUsesMark mark);
    // The modules that declare a namesake of read, an element of another unit, that a name would reach
    // before read (or, read a helper, a helper for its type that would be in force instead); repeats kept.
    void RivalModules(const TAbsElement* read, std::vector<int>& modules) const;

    int TypeNesting = 0;
    // The class, object, record and interface bodies being read, innermost last; the finder sees their
    // members.
    std::vector<const TAbsElement*> TypeBodies;
    // The parameters read so far of the parameter lists being read outside a frame (a method's in its
    // type, a procedural type's, an overloaded implementation heading's), innermost last: Declared sees them.
    std::vector<const TAbsElement*> ListParameters;
    class TTypeBodyGuard {
    public:
        TTypeBodyGuard(TCodeParser& parser, const TAbsElement* type) : FBodies(parser.TypeBodies), FPushed(type != nullptr) {
            if (FPushed) FBodies.push_back(type);
        }
        ~TTypeBodyGuard() {
            if (FPushed) FBodies.pop_back();
        }
        TTypeBodyGuard(const TTypeBodyGuard&) = delete;
        TTypeBodyGuard& operator=(const TTypeBodyGuard&) = delete;

    private:
        std::vector<const TAbsElement*>& FBodies;
        bool FPushed;
    };
    // A type body's members start at its default visibility; the body around it goes on with its own.
    class TVisibilityScope {
    public:
        TVisibilityScope(TCodeParser& parser, std::int32_t initial) : FParser(parser), FSaved(parser.Visibility) {
            parser.Visibility = initial;
        }
        ~TVisibilityScope() { FParser.Visibility = FSaved; }
        TVisibilityScope(const TVisibilityScope&) = delete;
        TVisibilityScope& operator=(const TVisibilityScope&) = delete;

    private:
        TCodeParser& FParser;
        std::int32_t FSaved;
    };
    class TKeepResolutions;
    // The generic parameters of the declarations being read, innermost last.
    std::vector<TAbsElement*> GenericParams;
    // The generic parameters declared while it lives go out of scope with it.
    class TGenericScope {
    public:
        explicit TGenericScope(TCodeParser& parser) : FParser(parser), FCount(parser.GenericParams.size()) {}
        ~TGenericScope() {
            if (FParser.GenericParams.size() <= FCount) return;
            FParser.GenericParams.resize(FCount);
            FParser.ClearFinderCache();
        }
        TGenericScope(const TGenericScope&) = delete;
        TGenericScope& operator=(const TGenericScope&) = delete;

    private:
        TCodeParser& FParser;
        std::size_t FCount;
    };
    // Counts one level of nested type declarations (types, variant parts) for as long as it lives.
    class TTypeNestingGuard {
    public:
        explicit TTypeNestingGuard(TCodeParser& parser);
        ~TTypeNestingGuard() { --FParser.TypeNesting; }
        TTypeNestingGuard(const TTypeNestingGuard&) = delete;
        TTypeNestingGuard& operator=(const TTypeNestingGuard&) = delete;

    private:
        TCodeParser& FParser;
    };
    // The type or a member of it counts as a section of its visibility.
    void NoteVisibility(TPascalType* owner);
    // Raises the nesting error at the current place.
    [[noreturn]] void NestingError();
    void ReadHelpedType(TPascalType* type);
    // helper helps helped (null: a type the parser does not keep); helped lists it among its helpers.
    void AddHelper(TPascalType* helper, TPascalType* helped);
    // The type of a value declared with the word string: UnicodeString from target 15 on, AnsiString
    // before, ShortString on targets 0 and 1; null when the System unit declares none.
    TPascalType* StringType();
    // The type of the values of a string kind without a type element: string (tkLongString) or a short
    // string ({$H-} string, string[N]); null for other kinds.
    TPascalType* StringKindType(int kind);
    // The System unit's type of the name (Char); null when it declares none.
    TPascalType* PredefinedType(std::string_view name) const;
    // The type helpers attach to for a type at the end of its alias chain: the string type for a type
    // that only names string (TS = string), else the type itself.
    TAbsBaseElement* HelpedKey(TAbsBaseElement* type);
    // The System unit's Char as the character type it stands for on the target (WideChar or AnsiChar).
    TAbsBaseElement* SystemCharType(TAbsBaseElement* type);
    // The type whose members (and helpers) a name after a dot behind this value reaches: the declared
    // type of a variable, field, parameter, constant or property, an enumeration value's type, a
    // function's result type, the string type for values declared string; null when unknown.
    // A type read as a value (a cast, High(T)) is that type; a procedural variable is called.
    TAbsBaseElement* ValueType(const TAbsElement* value);
    // The result type of a method of the System unit's TObject (ClassName, ClassType ...), which its
    // table does not hold; null for others.
    TAbsBaseElement* ObjectMemberType(const TAbsPascalFunction* member);
    // The type of an element of an array (or of the items of an array property): what one index reaches,
    // or with dimensions false the items after all of one declaration's dimensions (for-in).
    TAbsBaseElement* ItemType(const TAbsElement* array, bool dimensions = true);
    // The type generic<arguments>, made once per generic and arguments (a null argument: not known); it
    // owns no members but reaches the generic's through its owner, and keeps helpers of its own.
    TPascalType* ConstructedType(TPascalType* generic, const std::vector<TAbsBaseElement*>& arguments);
    // The generic's type arguments read last (TypeArgumentsRead) applied to type, when it is generic.
    TAbsBaseElement* WithTypeArguments(TAbsElement* type, const std::vector<TAbsBaseElement*>& arguments);
    // A type as seen through a value of receiver's type: a type parameter of a generic in receiver's
    // ancestry is its type argument there, a constructed type of parameters is made of their arguments.
    // Only a type parameter (a type without source of local scope), a constructed type or a type nested
    // in a generic is bound.
    TAbsBaseElement* BoundType(TAbsBaseElement* type, const TAbsElement* receiver) {
        if (receiver == nullptr || type == nullptr ||
            (type->Generics == nullptr && (type->HasSourceLocation() || type->GetScope() != esLocal) &&
             !type->HasAttribute(eaNestedType)))
            return type;
        return BindType(type, receiver);
    }
    TAbsBaseElement* BindType(TAbsBaseElement* type, const TAbsElement* receiver);
    // What binds type parameters: the constructed types of a receiver's ancestry and the explicit
    // parameters and arguments of a generic routine's call.
    struct TBinding {
        const TAbsElement* Receiver = nullptr;
        const std::vector<TAbsBaseElement*>* Parameters = nullptr;
        const std::vector<TAbsBaseElement*>* Arguments = nullptr;
    };
    TAbsBaseElement* BoundTypeAt(TAbsBaseElement* type, const TBinding& binding, int depth);
    // A type nested in a generic (TOuter<T>.TInner) as seen through a value of receiver's type, when a
    // construction of that generic binds receiver: a type made once per construction, whose members are
    // the nested type's with the construction's arguments; null otherwise.
    TPascalType* NestedView(TAbsBaseElement* type, const TAbsElement* receiver);
    // An array variable, field or property of items of a type parameter seen through a value of
    // receiver's type: an array type of the bound items (array itself when nothing is bound).
    TAbsBaseElement* BoundArray(TAbsBaseElement* array, const TAbsElement* receiver);
    // ValueType of a member reached through a value of receiver's type, type parameters bound.
    TAbsBaseElement* MemberValueType(const TAbsElement* member, const TAbsElement* receiver) {
        return BoundType(ValueType(member), receiver);
    }
    // The type of the value an index reaches in a value of this type: an array's item, a string's or a
    // PChar's character, the value of the default array property (of the helper in force first, then
    // of the type or an ancestor); null when not known.
    TAbsBaseElement* IndexedType(TAbsElement* type);
    // The System string type a type stands for through its aliases, distinct types and code pages
    // (RawUtf8 = type AnsiString(CP_UTF8) stands for AnsiString, TS = string for the target's string);
    // null for a type of another kind or not known.
    const TAbsElement* SystemStringOf(const TAbsElement* type);
    // The type of the items a for-in loop over a value of this type enumerates: an array's, a string's
    // characters, a set's elements, the Current of its (or its helper's) enumerator; null when not known.
    TAbsBaseElement* EnumeratedType(TAbsBaseElement* type);
    // The type a pointer type points to; null for other types.
    TAbsBaseElement* PointedType(const TAbsElement* type);
    // The result of a call of a value of a procedural type; null for other types.
    TAbsBaseElement* ProceduralResult(const TAbsElement* type);
    // At the "(" of a call of the procedural value the designator reached: its arguments, and the result
    // goes on the designator; named: of the procedural variable just resolved, whose value is its result
    // already, only when a ".", "[", "^" or another call follows them.
    bool ProceduralCallFollows(TDesignator& d, bool named);
    // Gives a pointer type of System without a base the type its name points to.
    void SetPointerBase(TAbsTypedElement* pointer);
    std::vector<const TAbsTypedElement*> FBaselessPointers;  // those whose name points to no type
    // The arguments of a call as the typer read them: their number and the types of the first ones
    // (null where not known; past Kept the types are not kept).
    struct TCallArguments {
        static constexpr int Kept = 8;
        int Count = 0;
        std::array<TAbsBaseElement*, Kept> Types{};
        std::uint8_t Constants = 0;  // bit i: argument i is a constant
        TAbsBaseElement* First() const { return Count > 0 ? Types[0] : nullptr; }
    };
    // The type of a call's value: the result of the routine reached; of a System routine whose result
    // follows its arguments, the result its rows give (SystemCallType); a generic routine's type
    // parameter taken by the explicit type argument or the arguments.
    TAbsBaseElement* CallType(TAbsSubProg* routine, const TCallArguments& arguments,
                              const std::vector<TAbsBaseElement*>& typeArguments = {});
    // The result of a call of a System routine: of the rows of its name (engine/model/predefined/PDefCalls)
    // that take as many arguments, those the first argument fits best, ranked as an overload's
    // parameters; declared when the routine has no rows, null (not known) when no row fits or the rows
    // left give different types. A first argument of two types gives the result of each a row takes.
    TAbsBaseElement* SystemCallType(const TAbsSubProg* routine, const TCallArguments& arguments,
                                    TAbsBaseElement* declared);
    // The result the rows give for the arguments, as SystemCallType; fits: some row takes them.
    TAbsBaseElement* RowsResult(std::span<const TSystemCallRow> rows, const TCallArguments& arguments, bool& fits);
    // The type a row gives for the arguments, with its second result where it has one; null when not known.
    TAbsBaseElement* RowResult(const TSystemCallRow& row, const TCallArguments& arguments);
    // The System types the rows name, looked up once per row: that of the argument, of the result and
    // of the second result.
    struct TRowTypes {
        TAbsBaseElement* Types[3] = {};
        bool Known = false;
    };
    const TRowTypes& RowTypes(const TSystemCallRow& row);
    TAbsBaseElement* RowType(std::string_view name);
    std::unordered_map<const TAbsSubProg*, std::span<const TSystemCallRow>> FSystemCallRows;
    std::vector<TRowTypes> FRowTypes;
    // A value of one of two types, where the compilers give different types and the language's rule is
    // not settled: made once per pair; a member after a dot is looked up in both and both units are
    // credited (ResolveIdentifier), elsewhere it is a value of a type not known. Null when either is.
    TAbsBaseElement* EitherType(TAbsBaseElement* first, TAbsBaseElement* second);
    // The type of @X: a plain Pointer, under {$T+} a pointer to the type of X's value (type, null when
    // not known); of a routine a plain Pointer.
    TAbsBaseElement* AddressType(const TAbsElement* element, TAbsBaseElement* type);
    // The pointer type ^T of a type written out (of @X under {$T+}, of a variable P: ^T), made once per
    // base type T; null when T is.
    TAbsBaseElement* PointerTo(TAbsBaseElement* base);
    std::unordered_map<const TAbsElement*, TPascalType*> FPointerTypes;  // by T
    // The two types of an EitherType.
    static std::pair<TAbsBaseElement*, TAbsBaseElement*> Alternatives(const TAbsElement* type);
    // Whether the type is that of a constant of one character: a Char or a string.
    static bool OneCharacterType(const TAbsElement* type);
    // How well a value of the argument's type fits a parameter of the parameter's type, ranked as an
    // overload's argument: lower is better, -1 no fit, -2 not known.
    int TypeRank(TAbsBaseElement* argument, TAbsBaseElement* parameter);
    // The result type of a record's operator for left op right (right null: the unary operator on
    // left), of the overload the operands' types choose; null when none fits or the choice is not known.
    TAbsBaseElement* OperatorResult(TAbsBaseElement* left, TExpressionType::TOperator op, TAbsBaseElement* right);
    // The type of an integer operation on two of the System's integer types of different signs, or with
    // a UInt64 or a Cardinal beside a narrower type; null for the others.
    TAbsBaseElement* MixedIntegerType(TAbsBaseElement* left, TExpressionType::TOperator op, TAbsBaseElement* right);
    // CombinedType of the operands, of each type of an operand of two types (EitherType): the type they
    // all give, or the two types they give (EitherType); null when an operand's type is not known or
    // they give more. constants: bit 0 the left operand is a constant, bit 1 the right.
    TAbsBaseElement* AlternativesCombined(TAbsBaseElement* left, TExpressionType::TOperator op, TAbsBaseElement* right,
                                          int constants = 0);
    // How well a value of the type fits an operator's parameter: lower is better, -1 no fit, -2 not known;
    // with convert, a record parameter takes another type (or a record another parameter) through one
    // Implicit operator.
    int OperandRank(TAbsBaseElement* type, const TAbsSubProg* op, int index, const TAbsElement* receiver,
                    bool convert = true);
    // The type of the value of left op right (of op on left for a sign or "not": right null); null when
    // not known. constants: bit 0 the left operand is a constant (a literal, an untyped constant), bit 1
    // the right.
    TAbsBaseElement* CombinedType(TAbsBaseElement* left, TExpressionType::TOperator op, TAbsBaseElement* right,
                                  int constants = 0);
    // What "+" converts an operand to: a string of the AnsiString family (UTF8String, RawByteString, a
    // code page, a unit's), a UnicodeString, a WideString, a ShortString, a character or a PChar of
    // either width; soNone for other types.
    enum TStringOperand : std::uint8_t {
        soNone, soAnsi, soUnicode, soWide, soShort, soAnsiChar, soWideChar, soPAnsiChar, soPWideChar
    };
    TStringOperand StringOperandOf(const TAbsElement* type);
    // The type of left + right where both are strings, characters or PChars of different kinds, or two
    // long strings of one kind: the wider string both compilers convert to, or the two types where they
    // differ; false (result untouched) where the other rules decide.
    bool StringSumType(TAbsBaseElement* left, TAbsBaseElement* right, int constants, TAbsBaseElement*& result);
    // The type of a literal token (string, Char, integer, real); null for other tokens.
    TAbsBaseElement* LiteralType();
    // The type of an integer literal by its value: an Integer, beyond it an Int64 (to 2^32 - 1 or a
    // Cardinal), a UInt64; null beyond 64 bits.
    TAbsBaseElement* IntegerLiteralType(std::string_view text);
    // What a sign makes of the current token, an integer literal beyond Integer (ngNone for another one);
    // eight characters hold none.
    TExpressionType::TNegated IntegerLiteralOperand() const {
        return TokenKind == tkIntegerLiteral && TokenText.size() > 8 ? LargeLiteralOperand() : TExpressionType::ngNone;
    }
    TExpressionType::TNegated LargeLiteralOperand() const;
    // What a sign makes of a literal of that value, 2^31 or more, and the type that is (null: not known).
    static TExpressionType::TNegated NegatedKind(std::uint64_t value);
    TAbsBaseElement* NegatedType(TExpressionType::TNegated negated);
    // The default array property of a type: that of its helper in force (or of a helper it inherits)
    // first, whose unit is credited; null when none is known.
    TAbsBaseElement* DefaultArrayProperty(const TAbsElement* type);
    // The default array property of the helper in force for a type without an index of its own (no
    // string, array or pointer), or of a helper it inherits, credited; null when none has one.
    TAbsBaseElement* HelperDefaultArrayProperty(const TAbsElement* type);
    // At a string literal followed by a dot ('abc'.Trim): the literal's type (a Char for one character),
    // with the name after the dot current; null, and nothing read, otherwise.
    TAbsElement* LiteralReceiver();
    // At a string literal followed by "[" ('ab'[1]).
    bool LiteralIndexed();
    // At a "^" where an operand stands: with one character written right after it (^M, ^[), a character
    // literal (the character's code with bit 6 flipped), which becomes the current token as the string
    // literal of that character; false, and nothing read, otherwise.
    bool ReadControlCharacter();
    // At a string literal: the control characters and literals written against it (^M^J, 'abc'^M'def')
    // join it, as # codes join a quoted string.
    void JoinLiteralParts();
    // for X in V: V's GetEnumerator, when the helper in force for V's type declares it, is a use.
    void RecordHelperEnumerator(TAbsBaseElement* type);
    // Credits the unit of the helper in force that the last lookup reached a member through.
    void MarkHelperReached();
    // Credits every unit in scope whose helper declares a member of the name (a receiver of unknown type).
    void MarkHelperCandidates(std::string_view name, TKindSet kinds);
    std::vector<int> FHelperModules;
    // System types looked up once: those of the simple kinds' values (string, ShortString, Char, Boolean) and
    // of arithmetic (Integer, Int64, Extended).
    struct TKnownType {
        TPascalType* Type = nullptr;
        bool Known = false;
    };
    TKnownType FStringType, FShortStringType, FCharType, FBooleanType, FTargetCharType, FIntegerType, FInt64Type,
        FCardinalType, FUInt64Type, FExtendedType, FAnsiCharType, FWideCharType, FAnsiStringType, FUnicodeStringType, FWideStringType;
    // The array types BoundArray made, by array and bound item type.
    struct TElementPairHash {
        std::size_t operator()(const std::pair<const TAbsElement*, const TAbsElement*>& key) const {
            const auto a = reinterpret_cast<std::uintptr_t>(key.first), b = reinterpret_cast<std::uintptr_t>(key.second);
            return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + (a >> 7)));
        }
    };
    std::unordered_map<std::pair<const TAbsElement*, const TAbsElement*>, TPascalType*, TElementPairHash> FBoundArrays;
    // The types EitherType made, by pair.
    std::unordered_map<std::pair<const TAbsElement*, const TAbsElement*>, TPascalType*, TElementPairHash> FEitherTypes;
    // Char stands for its alias's end (WideChar or AnsiChar by target).
    TPascalType* KnownType(TKnownType& known, std::string_view name, bool aliased = false) {
        return known.Known ? known.Type : LookUpKnownType(known, name, aliased);
    }
    TPascalType* LookUpKnownType(TKnownType& known, std::string_view name, bool aliased);
    // The type of the last designator or expression read; the number of expressions of the last index
    // read; the type of the first argument of the last argument list read.
    TAbsBaseElement* ValueRead = nullptr;
    bool ValueReadConstant = false;  // the last expression read is a string or character constant
    // The type of what an assignment writes, as a procedural type is read (a procedural variable's own, not
    // its result), for the expression after its ":=", which takes it when it starts.
    const TAbsElement* AssignedProcedural = nullptr;
    // The value of a typed constant of a procedural type is being read: the unit of an overloaded routine
    // named in it is marked when the value ends (ResolveProceduralConstant), not when it is found.
    bool ProceduralConstant = false;
    int IndexCount = 1;
    // Scratch lists of an array type's bounds: their types, the names declared.
    std::vector<TAbsBaseElement*> BoundTypes;
    TStringList BoundNames;
    // Set for the next index read: there its expressions' types, one a dimension (array[TCol, Boolean]).
    std::vector<TAbsBaseElement*>* IndexTypesRead = nullptr;
    // Set by the next argument's expression when the argument starts with "(".
    bool* ArgumentWrappedOut = nullptr;
    // The dimensions of the array type being declared, the outermost first (array[0..1] of array of
    // string: two), with the index type of each static one.
    std::vector<std::pair<int, TAbsBaseElement*>> ArrayDimensions;
    const TAbsElement* ArrayOwner = nullptr;  // the first name of that declaration
    // The arguments of the last argument list read.
    TCallArguments CallArgumentsRead;
    // The types of the arguments of the last call of a generic method read, and that method.
    std::vector<TAbsBaseElement*> GenericCallArguments;
    const TAbsSubProg* GenericCallRoutine = nullptr;
    // The type arguments of the last type name read (TArray<string>).
    std::vector<TAbsBaseElement*> TypeArgumentsRead;
    // The next designator starts at the ".", "[" or "^" after a value (a parenthesised expression).
    bool DesignatorFromValue = false;
    // The current token goes on from the value before it: a ".", "[" or "^".
    bool ValueGoesOn() const { return TokenKind == tkDot || TokenKind == tkLeftBracket || TokenKind == tkCaret; }
    // The expression whose operands the next designator's operators join (null: its own).
    TExpressionType* DesignatorOperands = nullptr;
    bool HelperMemberFollows();
    // The current token is the "at" of a raise statement: the word right after the raised value
    // (raise E at P), not yet read; any other "at" is a name.
    bool RaiseAddressFollows() const {
        return RaiseSeen && !RaiseAddressRead && StatementDepth != 0 && TokenKind == tkIdentifier &&
               AtWordAfterRaisedValue();
    }
    bool AtWordAfterRaisedValue() const;
    // At a dot after a value of unknown type: the name after it is a helper's member in scope, or a
    // member of the unknown type, whose value is not known either.
    void FollowUnknownReceiver(TDesignator& d);
    bool CallResultFollows(const TDesignator& d) const;
    // At the "(" of a call the designator cannot type (a name not found, such as a routine of a unit
    // without source, or a value of no known type): true when a ".", "[" or "^" follows its arguments,
    // which go on from a value of no known type, as in any expression.
    bool UnknownCallFollows(TDesignator& d, bool named);
    void ParseCallResult(TDesignator& d);
    // count: the number of type arguments.
    bool GenericArgumentsFollow(int* count = nullptr);
    // The token after the ">" that closes the type arguments after the current "<", with its text in
    // afterText; tkEndOfInput when the look-ahead holds no such list.
    TTokenKind TokenAfterGenericArguments(int* count = nullptr, std::string_view* afterText = nullptr);
    // The current word starts a visibility section of a class or record.
    bool IsVisibilityWord() const;
    // "helper" is followed by "for" or "(".
    bool HelperFollows();
};

}  // namespace vordin
