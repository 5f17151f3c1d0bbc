/*
 * Drives the passes over one module: a light pass that collects the names in a uses clause, then
 * the parses of the interface and implementation sections. StartPass begins each of them by
 * resetting the per-pass flags and making the first token current; the token loops then work on
 * that shared current token. Uses entries are stored with index -1, and the later parse looks up
 * their modules before it starts reading. Open routines and blocks live on the Routines stack as
 * frames holding their parameters, variables and other names, and closed frames are kept in
 * SpareFrames for reuse. A failed check ends the pass by an exception.
 */
#include "PBasPars.h"

#include <memory>

#include "PNamspac.h"
#include "PObjPool.h"
#include "PPasElem.h"
#include "engine/keywords/PKeyword.h"
#include "platform/TextFold.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

// Parallel to UsesInFileNames: entry i here is the unit and entry i there is the file named after
// its "in". Both are shared by all parsers in the process, so add to the two together.
TStringList UsesInUnitNames;
TStringList UsesInFileNames;

namespace {

bool IsDotNetTarget(int target) { return target == 8 || target == 10 || target == 12 || target == 14; }

// Stores the number itself in the pointer slot of a mark list: 1 for a contains entry, 0 (a null
// pointer) for a uses entry. The slots must never be dereferenced.
void* MarkValue(TUsesMark mark) { return reinterpret_cast<void*>(mark); }

}  // namespace

bool TCurrentSubProg::IsMethod() const {
    return ElementIs<TPascalClassConstructor>(Routine) || ElementIs<TPascalClassDestructor>(Routine) ||
           ElementIs<TPascalClassProcedure>(Routine) || ElementIs<TPascalClassFunction>(Routine);
}

// The lists are borrowed and are not deleted here. The implementation list precedes the interface
// one in each pair, and the alias targets precede the alias names; swapped arguments of the same
// type would still compile.
TBaseCodeParser::TBaseCodeParser(std::string_view moduleName, TProgressEvent onProgress, TNamespaceHandler* namespaces,
                                 const TParseContext& context, TTargetVersion target,
                                 TDynPointerArray* implementationMarks, TDynPointerArray* interfaceMarks,
                                 TStringList* implementationNames, TStringList* interfaceNames,
                                 TStringList* implementationUses, TStringList* interfaceUses,
                                 const TStringList* aliasTargets, const TStringList* aliasNames,
                                 IRunModules* modules)
    : TAbstractParser(modules, std::move(onProgress), context, target),
      Namespaces(namespaces),
      InterfaceUses(interfaceUses),
      ImplementationUses(implementationUses),
      InterfaceUsesNames(interfaceNames),
      ImplementationUsesNames(implementationNames),
      InterfaceUsesMarks(interfaceMarks),
      ImplementationUsesMarks(implementationMarks),
      AliasNames(aliasNames),
      AliasTargets(aliasTargets) {
    ModuleName = moduleName;
    Tokenizer->FileName = ModuleName;
    // A module's lines are measured where its files are read.
    Tokenizer->LinesMeasured = true;
    // ModuleIndex is read when the place is asked for, not when the callback is set, so a place
    // always names the module of the running pass.
    Tokenizer->Place = [this](int line) {
        TSourceLocation l;
        l.Module = static_cast<std::int16_t>(ModuleIndex & 0xFFFF);
        l.Line = line;
        return PlaceText(l);
    };
}

TBaseCodeParser::~TBaseCodeParser() {
    // Frames are still on the stack when a pass ended by an exception. The stack holds raw
    // pointers, so they are deleted here, while SpareFrames frees its own.
    while (Routines.Count > 0) {
        delete Routines.Top();
        Routines.Pop();
    }
}

std::string TBaseCodeParser::PlaceText(const TSourceLocation& l) const {
    const bool known = Modules && Modules->HasModule(l.Module);
    return (known ? Modules->FileNameAt(l) : ModuleName) + " row " +
           std::to_string(known ? Modules->LineNumberAt(l) : l.Line + 1);
}


// The order matters: StartTokenizer comes last because it already reads the first token, which may
// need ModuleIndex for an error's place and MoreText for further source.
void TBaseCodeParser::StartPass(std::string_view source, int moduleIndex, int state) {
    Scope = 0;
    State = state;
    FinalEndSeen = false;
    AtModuleEnd = false;
    ModuleEndRead = false;
    InitializationRead = false;
    InterfaceRead = false;
    ModuleIndex = moduleIndex;
    ReadOnAllowed = true;
    // The null assignment removes the callback an earlier pass may have left on the same
    // tokenizer.
    if (Lines && Lines->ScanWaits()) Tokenizer->MoreText = [this] { return ReadOnSource(); };
    else Tokenizer->MoreText = nullptr;
    ModuleIndexSet();
    StartTokenizer(source);
}

// Returns the longer text once the scan has gone on, or Source unchanged when the pass may not
// read further or nothing is waiting.
std::string_view TBaseCodeParser::ReadOnSource() {
    if (!ReadOnAllowed || !Lines->ScanWaits()) return Source;
    const std::string_view text = Lines->ScanMore();
    if (text.data() != Source.data()) {
        // The text moved (it grew past its room): what points into it follows.
        const char* const old = Source.data();
        // A token 40 characters into the old buffer is put 40 characters into the new one. Token
        // text that was built elsewhere lies outside the range and keeps its pointer.
        if (TokenStart >= old && TokenStart <= old + Source.size()) TokenStart = text.data() + (TokenStart - old);
        LookAhead.Rebase(old, Source.size(), text.data());
    }
    // Must follow the moves above, which need the old start and length.
    Source = text;
    // The names of the directives scanned now; the pass's list is the start of the lines' list.
    const std::vector<TConditionName>& names = Lines->ScannedConditionNames();
    // Only the tail is copied: with 3 names held and 5 scanned, those at 3 and 4 are added. The
    // earlier positions do not shift, so NextConditionName stays valid.
    if (ConditionNames.size() < names.size())
        ConditionNames.insert(ConditionNames.end(), names.begin() + static_cast<std::ptrdiff_t>(ConditionNames.size()),
                              names.end());
    return text;
}

// Fills in the -1 left by ParseUsesEntry. A name the run does not know, or one that leads back to
// this module, keeps its -1.
void TBaseCodeParser::ResolveUsesIndexes(TStringList& uses) const {
    if (!Modules) return;
    for (int i = 0; i < uses.Count(); ++i) {
        if (uses.Object(i) >= 0) continue;  // the run gave the entry its module
        const int index = Modules->IndexOf(uses[i]);
        if (index >= 0 && index != ModuleIndex) uses.SetObject(i, index);
    }
}

void TBaseCodeParser::AddModuleElement(std::string_view name, int moduleKind) {
    if (TPascalElements* modules = Context.Table(csModules))
        modules->Add(new TModule(name, moduleKind, GetLocation()));
}

// Stops with "implementation" as the current token, not the one after it; both callers rely on
// that.
void TBaseCodeParser::SkipToImplementation() {
    while (TokenKind != tkEndOfInput && !TokenIs("implementation")) NextToken();
    if (TokenKind == tkEndOfInput) throw EOwnHandledError("Implementation expected at " + PlaceText());
}

// The module word at the start of a header pass and the (dotted) name after it.
void TBaseCodeParser::ReadModuleWord() {
    // Taken before the name is read, since NextIdentifierToken replaces the current token.
    const bool isUnit = TokenIs("unit");
    if (TokenIs("program")) IsProgram = true;
    if (TokenIs("library")) IsLibrary = true;
    if (TokenIs("package")) IsPackage = true;
    NextIdentifierToken();
    // HeadingName stays as it was here; while it is empty, ParseUsesEntry compares against
    // ModuleName instead.
    if (TokenKind != tkIdentifier) return;
    HeadingName = TokenText;
    if (!HasDot(TokenText)) return;
    RequireTarget(7);
    // The namespace of a unit heading is no candidate for the unit's own uses entries.
    if (!isUnit && Namespaces) Namespaces->DefaultNamespace = NamespaceOf(TokenText);
}

// Reads as little as it can: the pass returns after one uses or contains list, or at the first
// word that shows none will follow. Packages and project files are refused for the implementation
// pass.
void TBaseCodeParser::ReadUsesClauses(std::string_view source, int moduleIndex, bool interfacePass, bool packageFile,
                                      bool projectFile) {
    StartPass(source, moduleIndex, interfacePass ? psInterface : psImplementation);
    if (!interfacePass && (packageFile || projectFile)) SyntaxError(10);
    if (packageFile) {
        if (!TokenIs("package")) SyntaxError(11);
        IsPackage = true;
    } else if (!projectFile && !TokenIs("program") && !TokenIs("unit") && !TokenIs("library")) {
        SyntaxError(12);
    }
    // A uses clause stands right after the heading (its ";", or "interface" in a unit) or "implementation":
    // past that place the pass reads no text the scan has not reached (a package's lists excepted).
    const bool unitHeading = TokenIs("unit");
    // True from the start for a project file without a heading word: there is no heading ";" to
    // wait for, so only the word "uses" allows reading on again.
    bool headingRead = !packageFile && !unitHeading && !TokenIs("program") && !TokenIs("library");
    if (TokenIs("program") || TokenIs("library") || TokenIs("package") || TokenIs("unit")) ReadModuleWord();
    if (!interfacePass) {
        SkipToImplementation();
        headingRead = true;
    }
    for (; TokenKind != tkEndOfInput; NextToken()) {
        if (!packageFile) {
            // For "program Demo; uses A;" reading on is allowed through "Demo", and the ";" allows
            // it for one more token. If that is "uses", the list below turns it on again; if it is
            // "var", the next turn has both conditions false and the pass stays within the scanned
            // text.
            const bool usesPlaceNext = !interfacePass  ? TokenIs("implementation")
                                       : unitHeading   ? TokenIs("interface")
                                                       : !headingRead && TokenKind == tkSemicolon;
            ReadOnAllowed = usesPlaceNext || !headingRead;
            if (usesPlaceNext) headingRead = true;
        }
        if (TokenKind != tkIdentifier) continue;
        if (TokenIs("asm")) {
            if (IsDotNetTarget(TargetVersion)) SyntaxError(13);
            return;
        }
        if (TokenIs("begin")) return;
        if (TokenIs("implementation")) {
            // A unit's second uses clause belongs to the implementation pass.
            if (interfacePass) return;
            Scope = esGlobal;
            State = psImplementation;
        } else if (TokenIs("uses")) {
            // The check at the top of this turn has just switched reading on off, yet the list may
            // run past the scanned text.
            ReadOnAllowed = true;
            ParseUsesList(false);
            return;
        } else if (packageFile && GetDirectiveCode(TokenText) == kwContains) {
            ParseUsesList(true);
            return;
        }
    }
}

void TBaseCodeParser::ParseUsesList(bool contains) {
    while (ParseUsesEntry(contains)) {
    }
}

// Starts with "uses", "contains" or a comma as the current token and reads one entry. Returns true
// at a comma, when another entry must follow, and false at the semicolon that ends the list.
bool TBaseCodeParser::ParseUsesEntry(bool contains) {
    NextIdentifierToken();
    if (TokenKind != tkIdentifier) SyntaxError(17);
    // Only the part before the first dot is tested: "Alpha.Beta" checks "Alpha". Without a dot,
    // find returns npos and substr takes the whole name.
    if (ReservedCode(std::string_view(TokenText).substr(0, TokenText.find('.'))) != kwNone)
        SyntaxError(17, "a reserved word is no unit name");
    if (HasDot(TokenText) && TargetVersion < 7) SyntaxError(15);
    std::string name = TokenText;
    // Replaced before the self-use test and before storing, so an alias of this very module is
    // caught and the lists hold the target's name.
    if (AliasNames && AliasTargets) {
        const int alias = AliasNames->IndexOf(name);
        if (alias >= 0 && alias < AliasTargets->Count()) name = (*AliasTargets)[alias];
    }
    // A module is known by its heading's name; one without a heading by its file's.
    const std::string& self = HeadingName.empty() ? ModuleName : HeadingName;
    if (FastSameText(name, self)) {
        const char* kind = IsPackage ? "package " : IsLibrary ? "library " : IsProgram ? "program " : "unit ";
        SyntaxError(16, "the " + std::string(HeadingName.empty() ? "module " : kind) + self + " uses itself");
    }
    const TUsesMark mark = contains ? 1 : 0;
    // Places, entries, names and marks are parallel lists, so each entry must be added to all
    // four. The index -1 means not resolved yet.
    if (State == psMainFile || State == psInterface) {
        InterfaceUsesPlaces.push_back(GetLocation());
        InterfaceUses->Add(name, -1);
        InterfaceUsesNames->Add(name);
        InterfaceUsesMarks->Append(MarkValue(mark));
        ++InterfaceUsesCount;
    } else if (State == psImplementation) {
        ImplementationUsesPlaces.push_back(GetLocation());
        ImplementationUses->Add(name, -1);
        ImplementationUsesNames->Add(name);
        ImplementationUsesMarks->Append(MarkValue(mark));
    } else {
        throw EOwnHandledError("Unexpected error at " + PlaceText());
    }
    NextToken();
    // A word after the name can only be "in". The three errors tell apart an ordinary word,
    // another reserved word, and "in" used in the implementation section.
    if (TokenKind == tkIdentifier) {
        if (!IsReservedWord(TokenText)) SyntaxError(22);
        if (ReservedCode(TokenText) != kwIn) SyntaxError(21);
        if (State != psMainFile && State != psInterface) SyntaxError(20);
        NextToken();
        if (TokenKind == tkString) {
            UsesInUnitNames.Add(name);
            UsesInFileNames.Add(TokenText);
        }
        NextToken();
        if (TokenKind == tkSemicolon) return false;
        if (TokenKind == tkComma) return true;
        SyntaxError(19);
    }
    if (TokenKind == tkSemicolon) return false;
    if (TokenKind != tkComma) SyntaxError(23);
    return true;
}

// For a unit this reads up to "implementation"; for a program, library or package it is the whole
// parse, including the checks at the end of the text.
void TBaseCodeParser::ParseInterface(std::string_view source, int moduleIndex, bool packageFile, bool projectFile) {
    ResolveUsesIndexes(*InterfaceUses);
    StartPass(source, moduleIndex, psInterface);
    const bool programWord = TokenIs("program"), libraryWord = TokenIs("library");
    // Without a heading word nothing in the text declares the module, so the program element is
    // added here under ModuleName.
    if (projectFile && !programWord && !libraryWord) {
        IsProgram = true;
        Scope = esGlobal;
        State = psMainFile;
        AddModuleElement(ModuleName, mkProgram);
    }
    if (packageFile && TokenIs("package")) {
        IsPackage = true;
        Scope = esGlobal;
        State = psMainFile;
        AddModuleElement(ModuleName, mkPackage);
    }
    if (!projectFile && !packageFile && !programWord && !libraryWord && !TokenIs("unit") && !TokenIs("package"))
        SyntaxError(14);
    ParseSections(true);
    // These modules have no implementation pass, so the closing steps that ParseImplementation
    // makes for a unit are made here.
    if (IsProgram || IsPackage || IsLibrary) {
        CheckFinalEnd();
        CloseOpenRoutine();
        CheckForwardDeclarations();
        // A unit reports where its interface ends only if "implementation" was reached, not when
        // the text ran out first.
        LastPassEnded();
    } else if (Modules != nullptr && TokenKind != tkEndOfInput) {
        Modules->InterfaceEnded(ModuleIndex, GetLocation().Line);
    }
}

// The sections are read from the word "implementation" itself, which is still current after the
// skip, and this time it does not stop the loop.
void TBaseCodeParser::ParseImplementation(std::string_view source, int moduleIndex) {
    ResolveUsesIndexes(*ImplementationUses);
    StartPass(source, moduleIndex, psImplementation);
    SkipToImplementation();
    ImplementationLine = GetLocation().Line;
    ParseSections(false);
    CheckFinalEnd();
    CloseOpenRoutine();
    CheckForwardDeclarations();
    LastPassEnded();
}

void TBaseCodeParser::CheckFinalEnd() const {
    if (!FinalEndSeen) throw EOwnHandledError("Unexpected end of the file at " + PlaceText() + ": \"end.\" expected");
}

// Advance is the agreement with the section handlers: it is set before each turn, and a handler
// that already stands on the next unread token clears it so that the token is not skipped.
void TBaseCodeParser::ParseSections(bool stopAtImplementation) {
    // The names of directives before the current token belong to an earlier pass (or to no scope).
    NextConditionName = 0;
    const char* const first = TokenStart;
    // With the current token at offset 120 and names at 30, 90 and 200, NextConditionName becomes
    // 2.
    while (NextConditionName < ConditionNames.size() && first >= Source.data() &&
           ConditionNames[NextConditionName].Offset <= static_cast<std::size_t>(first - Source.data()))
        ++NextConditionName;
    // Runs on every way out, exceptions included. SIZE_MAX is past the end of any list, so no name
    // counts as next outside this loop.
    struct TLoopEnd {
        std::size_t& Next;
        ~TLoopEnd() { Next = SIZE_MAX; }
    } loopEnd{NextConditionName};
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        if (TokenKind == tkIdentifier && IsStrictReservedWord(TokenText)) {
            // Only "interface" follows a unit's heading.
            if (State == psInterface && !InterfaceRead && !TokenIs("interface") && !TokenIs("unit") &&
                !TokenIs("program") && !TokenIs("library"))
                SyntaxError(258, "\"interface\" expected");
            if (stopAtImplementation && TokenIs("implementation")) return;
            ReportProgress();
            ParseSection();
        } else if (TokenKind == tkIdentifier || TokenKind == tkLeftBracket || TokenKind > tkAt) {
            ReadOtherModuleText();
        }
        if (Advance) NextToken();
    }
    ReportProgress();
}

// A word no strict reserved word starts, or "[", where the section loop stands: a package's heading
// and its requires and contains lists, attributes ([assembly: ...]). Any other word stands where the
// compilers expect a declaration or the module's block, and ends the run, as does a character no
// token starts with; after the module's "end", and for the last word of a text cut short, the final
// end's check speaks.
void TBaseCodeParser::ReadOtherModuleText() {
    if (ModuleEndRead) return;
    RefuseIllegalCharacter(258);
    if (TokenKind == tkLeftBracket) {
        // The attribute's text is dropped. The closing bracket is left current and the section
        // loop steps over it.
        ReadBracketText();
        return;
    }
    if (IsPackage && (TokenIs("package") || TokenIs("requires") || TokenIs("contains"))) {
        while (TokenKind != tkEndOfInput && TokenKind != tkSemicolon) NextToken();
        return;
    }
    TTokenKind next;
    std::string_view text;
    // Peeking leaves the word current, so the error below still gives its place.
    PeekToken(next, text);
    if (next == tkEndOfInput) return;
    const char* expected = "a declaration or \"begin\" expected";
    // Packages are tested first because their State is psMainFile, which none of the State tests
    // below would match.
    if (IsPackage)
        expected = "\"requires\", \"contains\" or \"end\" expected";
    else if (State == psInterface && !InterfaceRead)
        expected = "\"interface\" expected";
    else if (State == psInterface)
        expected = "a declaration or \"implementation\" expected";
    else if (State == psImplementation)
        expected = "a declaration, \"initialization\", \"begin\" or \"end\" expected";
    else if (IsLibrary)
        expected = "a declaration, \"begin\" or \"end\" expected";
    SyntaxError(258, expected);
}

// Without a run there is nothing to ask, and the text counts as whole.
bool TBaseCodeParser::TextReadWhole() const {
    return Modules == nullptr || Modules->SourceRead(ModuleIndex) == TSourceRead::Whole;
}

// Reports the first type still declared forward, classes before interfaces before dispinterfaces.
void TBaseCodeParser::CheckForwardDeclarations() {
    const TPascalElements* types = Context.Table(csTypes);
    // An include file not found may complete a type declared forward.
    if (!types || !TextReadWhole()) return;
    // Named at the row of its forward declaration.
    auto check = [this, types](int pending, TTypeKind kind, const char* prefix) {
        // The counter spares the search of the type table when no forward declaration of this kind
        // is pending.
        if (pending <= 0) return;
        for (int i = 0; i < types->Count(); ++i)
            if (const TAbsElement* type = types->Item(i); type && types->GetTypeKindAt(i) == kind)
                throw EOwnHandledError(prefix + EscapedText(types->GetNameAt(i)) + " at " +
                                       PlaceText(type->StartLocation));
    };
    check(PendingClasses, tkClassForward, "ClassForwardError ");
    check(PendingInterfaces, tkInterfaceForward, "InterfaceForwardError ");
    check(PendingDispInterfaces, tkDispInterfaceForward, "DispInterfaceForwardError ");
}

// The unique_ptr owns the frame until Push has succeeded; release then hands it to the stack,
// whose frames are freed by the destructor or moved to SpareFrames on closing.
TCurrentSubProg* TBaseCodeParser::PushFrame(TAbsSubProg* routine) {
    std::unique_ptr<TCurrentSubProg> frame;
    if (SpareFrames.empty()) {
        frame = std::make_unique<TCurrentSubProg>(routine);
    } else {
        frame = std::move(SpareFrames.back());
        SpareFrames.pop_back();
        frame->Reuse(routine);
    }
    try {
        Routines.Push(frame.get());
    } catch (const EStackOverflow& e) {
        // Input nested this deep ends the run with the place where it happened.
        SpareFrames.push_back(std::move(frame));
        throw EOwnHandledError(std::string(e.what()) + " at " + PlaceText());
    }
    return frame.release();
}

void TBaseCodeParser::OpenRoutine(TAbsSubProg* routine) {
    // Must come before PushFrame: afterwards CurrentRoutine would return this routine itself and
    // it would enclose itself.
    if (!routine->EnclosingRoutine && Routines.Count > 0) routine->EnclosingRoutine = CurrentRoutine();
    TCurrentSubProg* frame = PushFrame(routine);
    // "Result" has to be the first variable of the frame, because SetResultType and Rebind look
    // for it only at index 0.
    if (auto* function = ElementAs<TAbsPascalFunction>(routine); function && TargetVersion != 0) {
        TPascalVariable* result = TakeVariable("Result", GetLocation(), esLocal);
        result->SetPredefined(true);
        result->TypeKind = function->ResultTypeKind;
        result->EnclosingRoutine = function;
        frame->Variables.Append(result);
    }
    for (int i = 0; i < routine->GetParamCount(); ++i) frame->Parameters.Append(routine->GetParam(i));
    Scope = esLocal;
}

// The block's frame carries the same routine, so CurrentRoutine gives the same answer inside the
// block as around it.
void TBaseCodeParser::OpenBlockFrame() { PushFrame(CurrentRoutine()); }

// Unlike CloseRoutine, leaves the routine's BodyEnd and the Scope alone, since the routine goes on
// after the block.
void TBaseCodeParser::CloseBlockFrame() {
    if (Routines.Count == 0) return;
    SpareFrames.emplace_back(Routines.Top());
    Routines.Pop();
}

void TBaseCodeParser::CloseRoutine() {
    if (Routines.Count == 0) {
        Scope = esGlobal;
        return;
    }
    TCurrentSubProg* frame = Routines.Top();
    TAbsSubProg* routine = frame->Routine;
    // An external routine has no body here, so no end is recorded for it. The routine can be null
    // when a block was opened outside any routine.
    if (routine && !routine->HasDirective(drExternal)) {
        routine->BodyEnd = GetLocation();
        if (Modules) Modules->SetRoutineEnd(ModuleIndex, routine, GetLocation().Line);
    }
    Routines.Pop();
    SpareFrames.push_back(std::unique_ptr<TCurrentSubProg>(frame));
    // Closing a nested routine leaves the scope local: with two frames open, only the second call
    // makes it global.
    if (Routines.Count == 0) Scope = esGlobal;
}

// Hashes runs parallel to the elements and may be longer than Count after Reuse. With 5 old hashes
// and Count 2 the hash overwrites slot 2; with Count 5 it is appended. The name bits only gather:
// a clear bit rules a name out, while a set bit may come from another name with the same bit.
void TFrameList::Append(TAbsElement* element) {
    const std::uint64_t hash = element != nullptr ? TPascalElements::FoldHash(element->Name) : 0;
    if (static_cast<std::size_t>(Count) < Hashes.size())
        Hashes[static_cast<std::size_t>(Count)] = hash;
    else
        Hashes.push_back(hash);
    TDynPointerArray::Append(element);
    *FFrameNames |= NameBit(hash);
}

// Sets the counts to zero instead of freeing the lists, so a reused frame keeps their storage.
// Names must be cleared too, or the bits of the former routine's names would remain.
void TCurrentSubProg::Reuse(TAbsSubProg* routine) {
    Routine = routine;
    Names = 0;
    for (TFrameList* list : {&Constants, &Labels, &Parameters, &Types, &Variables, &Functions, &Procedures})
        list->Count = 0;
}

// Does nothing when the first variable is not "Result", as in a procedure's frame or for target 0,
// where OpenRoutine adds none.
void TCurrentSubProg::SetResultType(TAbsBaseElement* type) {
    auto* result = Variables.Count > 0 ? ElementAs<TPascalVariable>(static_cast<TAbsElement*>(Variables[0])) : nullptr;
    if (result == nullptr || !FastSameText(result->Name, "Result")) return;
    result->DeclaredType = type;
    if (const auto* typed = ElementAs<TAbsTypedElement>(type))
        result->TypeKind = typed->TypeKind;
    else if (const auto* function = ElementAs<TAbsPascalFunction>(Routine))
        result->TypeKind = function->ResultTypeKind;  // string, which has no type element
}

// Makes an open frame stand for another routine element: the parameters are taken anew from it,
// and an existing "Result" gets its type and owner. Other names already in the frame stay.
void TCurrentSubProg::Rebind(TAbsSubProg* routine) {
    Routine = routine;
    Parameters.Clear();
    for (int i = 0; i < routine->GetParamCount(); ++i) Parameters.Append(routine->GetParam(i));
    if (auto* function = ElementAs<TAbsPascalFunction>(routine)) {
        auto* result =
            Variables.Count > 0 ? ElementAs<TPascalVariable>(static_cast<TAbsElement*>(Variables[0])) : nullptr;
        if (result != nullptr && FastSameText(result->Name, "Result")) {
            // Set first as the fallback; SetResultType replaces it when the result type is an
            // element with a kind of its own.
            result->TypeKind = function->ResultTypeKind;
            result->EnclosingRoutine = function;
            SetResultType(function->ResultType);
        }
    }
}

TAbsSubProg* TBaseCodeParser::CurrentRoutine() const {
    return Routines.Count > 0 ? Routines.Top()->Routine : nullptr;
}

// Changes the pointer alone. Parameters and "Result" stay those of the former routine; Rebind is
// the one that renews them.
void TBaseCodeParser::ReplaceCurrentRoutine(TAbsSubProg* routine) {
    if (Routines.Count > 0) Routines.Top()->Routine = routine;
}

void TBaseCodeParser::CloseOpenRoutine() {
    // After a pass read to the end of input, GetLocation steps back one line, so the routine's end
    // falls on the last line of the text.
    if (Routines.Count > 0) CloseRoutine();
}

}  // namespace vordin
