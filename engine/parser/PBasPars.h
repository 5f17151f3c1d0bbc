// The code parser's passes over a module: header pass (uses clauses), interface pass, implementation
// pass; the section loop, the routine frames and the forward-declaration check.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PAbsPars.h"
#include "PCodLine.h"
#include "platform/TextFold.h"
#include "support/GDynArr.h"
#include "support/GStack.h"
#include "support/StringList.h"

namespace vordin {

class TNamespaceHandler;
class TAbsSubProg;
class TAbsBaseElement;

// Parse states, read by the uses marking.
enum TParseState : std::int32_t {
    psNone = 0,
    psMainFile = 1,        // program, library or package
    psInterface = 2,
    psImplementation = 3,
    psInitialization = 4,  // also the "begin" block of a unit
    psFinalization = 5,
};

class TAbsElement;

// A frame's list of local names of one kind, with the folded hash of each name (Hashes, by position)
// and a bit of it in the frame's mask of names (a name dropped keeps its bit): the frame lookup
// passes over a frame whose mask lacks the name's bit and compares names of the same hash only.
class TFrameList : public TDynPointerArray {
public:
    // Each list takes memory at its first entry: most routines declare few kinds of names.
    explicit TFrameList(std::uint64_t* frameNames) : TDynPointerArray(0, 8), FFrameNames(frameNames) {}
    TFrameList(const TFrameList&) = delete;
    TFrameList& operator=(const TFrameList&) = delete;
    void Append(TAbsElement* element);
    static std::uint64_t NameBit(std::uint64_t hash) { return std::uint64_t{1} << (hash >> 58); }

    std::vector<std::uint64_t> Hashes;  // its first Count entries are the names'

private:
    std::uint64_t* FFrameNames;
};

// One open routine (or module block) and the local declarations that name resolution searches.
class TCurrentSubProg {
public:
    explicit TCurrentSubProg(TAbsSubProg* routine) : Routine(routine) {}
    // The frame starts over for routine; its lists keep their storage.
    void Reuse(TAbsSubProg* routine);

    // The routine is a constructor, destructor, method procedure or method function (records too).
    bool IsMethod() const;
    // The implicit Result (the first local variable, when there is one) gets the type.
    void SetResultType(TAbsBaseElement* type);
    // The frame becomes the frame of routine: its parameters and its result type.
    void Rebind(TAbsSubProg* routine);

    TAbsSubProg* Routine;
    std::uint64_t Names = 0;  // the bits of the lists' names (TFrameList::NameBit)
    TFrameList Constants{&Names};
    TFrameList Labels{&Names};
    TFrameList Parameters{&Names};
    TFrameList Types{&Names};
    TFrameList Variables{&Names};  // the implicit Result first
    TFrameList Functions{&Names};
    TFrameList Procedures{&Names};
};

inline constexpr int MaxOpenRoutines = 256;
using TRoutineStack = TFixedStack<TCurrentSubProg*, MaxOpenRoutines>;

// The routines of a module declared "overload", in order of declaration; an entry becomes null when a
// body has taken it. They are kept by owner and folded name hash (a routine's owner is set before its
// directives are read), so a list may also hold routines of another owner or name.
class TOverloadList {
public:
    void Add(TAbsSubProg* routine) { FByKey[Key(routine->Owner, routine->Name)].push_back(routine); }
    // The list that holds the owner's routines of the name; null when there are none.
    std::vector<TAbsSubProg*>* Find(const TAbsElement* owner, std::string_view name) {
        const auto it = FByKey.find(Key(owner, name));
        return it != FByKey.end() ? &it->second : nullptr;
    }
    const std::vector<TAbsSubProg*>* Find(const TAbsElement* owner, std::string_view name) const {
        const auto it = FByKey.find(Key(owner, name));
        return it != FByKey.end() ? &it->second : nullptr;
    }
    // Whether an entry of a list is a routine of that owner and name.
    static bool Holds(const TAbsSubProg* entry, const TAbsElement* owner, std::string_view name) {
        return entry != nullptr && entry->Owner == owner && FastSameText(entry->Name, name);
    }

private:
    static std::uint64_t Key(const TAbsElement* owner, std::string_view name) {
        return TPascalElements::FoldHash(name) ^ reinterpret_cast<std::uintptr_t>(owner) * 0x9E3779B97F4A7C15ull;
    }
    std::unordered_map<std::uint64_t, std::vector<TAbsSubProg*>> FByKey;
};

class TBaseCodeParser : public TAbstractParser {
public:
    // The lists belong to the source module; the parser fills them.
    TBaseCodeParser(std::string_view moduleName, TProgressEvent onProgress, TNamespaceHandler* namespaces,
                    const TParseContext& context, TTargetVersion target, TDynPointerArray* implementationMarks,
                    TDynPointerArray* interfaceMarks, TStringList* implementationNames, TStringList* interfaceNames,
                    TStringList* implementationUses, TStringList* interfaceUses, const TStringList* aliasTargets,
                    const TStringList* aliasNames, IRunModules* modules);
    ~TBaseCodeParser() override;

    TNamespaceHandler* Namespaces;
    std::int32_t InterfaceUsesCount = 0;
    TStringList* InterfaceUses;
    TStringList* ImplementationUses;
    TStringList* InterfaceUsesNames;
    TStringList* ImplementationUsesNames;
    TDynPointerArray* InterfaceUsesMarks;
    TDynPointerArray* ImplementationUsesMarks;
    // Where each entry of the two uses lists stands, in their order.
    std::vector<TSourceLocation> InterfaceUsesPlaces;
    std::vector<TSourceLocation> ImplementationUsesPlaces;
    const TStringList* AliasNames;
    const TStringList* AliasTargets;
    std::int32_t ImplementationLine = -1;
    bool IsLibrary = false;
    bool IsPackage = false;
    bool IsProgram = false;
    // The pass has read the "end" that closes the module (see NoteModuleEnd): a later "end" closes
    // nothing, so an "end." after it is no end of the module.
    bool ModuleEndRead = false;
    // The pass has read a unit's "initialization" part, which a finalization part may follow.
    bool InitializationRead = false;
    // The pass has read the unit's "interface" word, which alone follows a unit's heading.
    bool InterfaceRead = false;
    // The name after the module word of the heading; empty for a file without one.
    std::string HeadingName;
    TRoutineStack Routines;
    // Closed frames, kept for their storage.
    std::vector<std::unique_ptr<TCurrentSubProg>> SpareFrames;
    std::int32_t Scope = 0;
    std::int32_t State = psNone;
    TOverloadList Overloads;
    std::int32_t PendingClasses = 0;
    std::int32_t PendingInterfaces = 0;
    std::int32_t PendingDispInterfaces = 0;
    // Types declared as another name of a class or interface still forward: their kind follows the
    // completion of that type.
    std::int32_t ForwardAliases = 0;
    // The names of the module's $IF and $ELSEIF expressions with the offsets of their directives in
    // the text of the passes, handed over by the run: each is due when the section loop of a pass
    // reads the first token after its directive.
    std::vector<TConditionName> ConditionNames;
    // The module's lines: where their scan waits at a directive, reading on past the text scanned so far
    // has the scan go on from there, where the parse stands (ReadOnSource).
    TCodeLines* Lines = nullptr;

    // Header pass: reads the interface (or, with interfacePass clear, the implementation) uses
    // clause, or a package's contains clause. moduleIndex is the module's own index, so that an
    // error points into this module.
    void ReadUsesClauses(std::string_view source, int moduleIndex, bool interfacePass, bool packageFile,
                         bool projectFile);
    // Interface pass; a program, library or package is parsed whole by it.
    void ParseInterface(std::string_view source, int moduleIndex, bool packageFile, bool projectFile);
    void ParseImplementation(std::string_view source, int moduleIndex);

    // Handles the construct opened by the current strict reserved word.
    virtual void ParseSection() = 0;

    void ParseUsesList(bool contains);
    // Reads one entry; true when another entry follows.
    bool ParseUsesEntry(bool contains);

    void CheckForwardDeclarations();
    // A 257th open frame raises EOwnHandledError naming the place.
    void OpenRoutine(TAbsSubProg* routine);
    // Pushes a frame for routine, from the spare ones when there are.
    TCurrentSubProg* PushFrame(TAbsSubProg* routine);
    void CloseRoutine();
    // A frame of the current routine for a block inside its body with names of its own (an anonymous
    // method's parameters and local declarations), which end with it.
    void OpenBlockFrame();
    void CloseBlockFrame();
    TAbsSubProg* CurrentRoutine() const;
    TCurrentSubProg* CurrentFrame() const { return Routines.Top(); }
    void ReplaceCurrentRoutine(TAbsSubProg* routine);
    void CloseOpenRoutine();

    // "<file> row <row>" of the current token, for messages that name the place.
    std::string PlaceText() const { return PlaceText(GetLocation()); }
    // "<file> row <row>" of a place in the module's text.
    std::string PlaceText(const TSourceLocation& l) const;

protected:
    // The section loop; returns at "implementation" (left current) when stopAtImplementation is set.
    void ParseSections(bool stopAtImplementation);
    // The section loop's token that is neither a strict reserved word nor one it steps over.
    void ReadOtherModuleText();
    // A module's text that ends before its closing "end." is cut short.
    void CheckFinalEnd() const;
    // Whether the run read all of the module's text (no include file of it is missing).
    bool TextReadWhole() const;
    // Hook for name resolution: the pass's module index is known (called by every pass).
    virtual void ModuleIndexSet() {}
    // Hook for the uses marks: the module's last pass (a unit's implementation pass, the only pass of a
    // program, library or package) has read the module's end.
    virtual void LastPassEnded() {}
    // A condition name is due: its directive stands before the current token.
    bool ConditionNameDue() const {
        return NextConditionName < ConditionNames.size() && TokenStart >= Source.data() &&
               TokenStart < Source.data() + Source.size() &&
               static_cast<std::size_t>(TokenStart - Source.data()) >= ConditionNames[NextConditionName].Offset;
    }
    // The first condition name not resolved yet; past the end outside a section loop.
    std::size_t NextConditionName = SIZE_MAX;
    // The pass may read on into text the scan has not reached; a header pass may not past the place of
    // the uses clause it reads, as the parse passes answer the Declared tests after it.
    bool ReadOnAllowed = true;
    // Hook for the module list's resolution of uses entries to module indexes.
    void ResolveUsesIndexes(TStringList& uses) const;
    // The module element of a file without heading.
    void AddModuleElement(std::string_view name, int moduleKind);

private:
    void StartPass(std::string_view source, int moduleIndex, int state);
    // The tokenizer reached the end of the text scanned so far: the scan goes on, and the text, the
    // places read ahead and the condition names follow it.
    std::string_view ReadOnSource();
    void SkipToImplementation();
    void ReadModuleWord();
};

}  // namespace vordin
