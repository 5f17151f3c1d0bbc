/*
 * Writes the uses report in seven sections: clause entries with advice, two comparisons with the
 * project file, references, parse order, initialization order and mutual references. WriteBody
 * first fills ReportedModules, whose objects are element pointers, and creates the caches that the
 * initialization queries share; both are released when it ends. Sections 1 to 3 depend on one
 * TUsesListWalk: the walk over the clauses for section 1 also gathers the names that sections 2
 * and 3 compare, so it runs even when only one of them is wanted. The other sections read the
 * module list or the parse order directly. An entry's object is the index of its module, and its
 * mark tells where the module is needed.
 */
#include "reports/ZUsesRpt.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "PCodElem.h"
#include "PPasElem.h"
#include "PSrcMod.h"
#include "PUtilCla.h"
#include "reports/ZRptCat.h"
#include "support/GAsmCode.h"
#include "support/GHtml.h"
#include "support/GString.h"
#include "support/GTools.h"

namespace vordin {

namespace {

// The blank first title lets a section number from 1 to 7 be used as the index without subtracting
// one.
constexpr std::array<std::string_view, 8> SectionTitles = {
    "",
    "Usage",
    "Modules that are referenced in the Delphi project file, but not used",
    "Modules that are used but not added to the Delphi project file",
    "References",
    "Optimal uses list",
    "Runtime initialization order",
    "Mutual unit references",
};

// By initialization code 0..5.
constexpr std::array<std::string_view, 6> InitializationSuffixes = {
    "",
    " (has initialization)",
    " (has initialization, empty interface)",
    " (has initialization, used by unit with init)",
    " (has initialization, empty interface, used by unit with init)",
    " (used by unit with init)",
};

constexpr std::array<std::string_view, 5> ProjectFileNote = {
    "Note:",
    "Units that are marked as \"unnecessary\" in the project source",
    "are not needed in the main code block. However you would",
    "normally want to keep them listed anyway, because it tells",
    "the Delphi IDE that the unit belongs to the project.",
};

constexpr int ReferencesWrapWidth = 75;

// Section 1 is bit 0, so section 3 gives 4 and section 7 gives 64. Section numbers start at 1; 0
// would shift by a negative count.
constexpr std::uint64_t SectionBit(int section) { return std::uint64_t{1} << (section - 1); }

// A missing mark reads as unnecessary.
TUsesMark MarkAt(const TDynPointerArray& marks, int k) {
    // The pointer slot holds the mark itself as a number, not an address, so it must not be
    // dereferenced.
    return k < marks.Count ? reinterpret_cast<TUsesMark>(marks[k]) : 0;
}

// Every kind other than the three main-file kinds counts as a unit, which decides whether a mark
// of 1 is read as a need of the interface.
bool IsUnitKind(int kind) { return kind != mkProgram && kind != mkPackage && kind != mkLibrary; }

std::string ModuleKindWord(int kind) {
    switch (kind) {
        case mkProgram: return "Program";
        case mkPackage: return "Package";
        case mkLibrary: return "Library";
        default: return "Module";
    }
}

std::string TrimLeftBlanks(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

bool Contains(const TStringList& sorted, std::string_view name) {
    int index = 0;
    return sorted.Find(name, index);
}

// Adding a name that is already there leaves the list as it is, so these lists serve as sets. They
// also meet the sorted order that Contains expects.
TStringList SortedNames() {
    TStringList list;
    list.Sorted = true;
    list.Duplicates = TDuplicates::dupIgnore;
    return list;
}

// What the uses marks say about one entry.
struct TEntryClass {
    // Marker is four characters wide in every case, blanks included, so that module names line up
    // in text output. Warning decides whether an entry is counted as a hit and whether it survives
    // the warnings-only option.
    std::string_view Status;
    std::string_view Marker = "    ";
    bool Warning = false;
};

// The modules in the order in which a program initializes them: a depth-first walk from the main
// module through the interface and then the implementation uses clause of each module, in clause
// order, that places a module after everything it reaches; a module already on the walk's path is
// passed over, which is how a cycle is broken. The main module comes last.
std::vector<int> RuntimeModuleOrder(const TSourceModuleList& modules, int mainModule) {
    // If module 0 uses 1 and 2, and 1 uses 2, the path grows to 0, 1, 2; then 2 is placed, then 1,
    // then 0, giving 2, 1, 0. The explicit path replaces recursion, so long chains of units do not
    // use up the call stack.
    std::vector<int> order;
    const int count = modules.Count();
    if (mainModule < 0 || mainModule >= count) return order;
    enum : char { Unseen, OnPath, Placed };
    std::vector<char> state(static_cast<std::size_t>(count), Unseen);
    // Each frame: a module on the path and the position of its next uses entry, over both clauses.
    std::vector<std::pair<int, int>> path{{mainModule, 0}};
    state[static_cast<std::size_t>(mainModule)] = OnPath;
    while (!path.empty()) {
        const int module = path.back().first;
        // The position is advanced before a child is pushed, so the walk resumes at the next entry
        // when it returns. Module and position are copied out because emplace_back can move the
        // frames.
        const int k = path.back().second++;
        const TStringList& interfaceUses = modules.GetInterfaceUses(module);
        const TStringList& implementationUses = modules.GetImplementationUses(module);
        // One counter runs over both clauses: with 3 interface entries, k = 4 is entry 1 of the
        // implementation clause.
        if (k < interfaceUses.Count() + implementationUses.Count()) {
            const std::intptr_t m = k < interfaceUses.Count() ? interfaceUses.Object(k)
                                                              : implementationUses.Object(k - interfaceUses.Count());
            // The range test passes over entries that resolve to no module in the list. Testing
            // for Unseen skips both placed modules and those still on the path, so each module is
            // pushed at most once and the loop ends.
            if (m >= 0 && m < count && state[static_cast<std::size_t>(m)] == Unseen) {
                state[static_cast<std::size_t>(m)] = OnPath;
                path.emplace_back(static_cast<int>(m), 0);
            }
            continue;
        }
        // Both clauses are used up, so everything reachable from this module has been placed or is
        // still open further down the path.
        state[static_cast<std::size_t>(module)] = Placed;
        order.push_back(module);
        path.pop_back();
    }
    return order;
}

}  // namespace

// One pass over the uses lists of the reported modules: writes section 1's blocks when asked and
// gathers what sections 2 and 3 compare.
class TUsesListWalk {
public:
    // Only references are kept: the report and the module list must outlive the walk.
    TUsesListWalk(TUsesReport& report, const TSourceModuleList& modules) : R(report), M(modules) {}

    TUsesReport& R;
    const TSourceModuleList& M;
    // The main program's unnecessary entries, objects their initialization codes.
    TStringList Candidates;
    // The modules that the main program names.
    TStringList ProjectEntries;
    // Scratch set of Walk, which clears it before each of its two uses; nothing may be expected in
    // it between calls.
    TStringList Seen = SortedNames();
    // The modules that some reported module needs (entries marked 1 or 2).
    TStringList UsedUnits = SortedNames();

    // The warnings of one list; writes the entries (write) and gathers for sections 2 and 3 (gather).
    int Walk(bool isInterface, int owner, int ownerKind, bool write, bool gather);
    // The block of one list in section 1; show false writes nothing and only gathers.
    void Block(bool isInterface, int owner, const TAbsElement* element, bool show);

private:
    bool ValidModule(std::intptr_t m) const { return m >= 0 && m < M.Count(); }
    TEntryClass Classify(bool isInterface, TUsesMark v, bool ownerIsUnit, int owner, int m) const;
    // Why an entry the implementation alone needs stays in the interface.
    std::string KeptReason(const TKeptEntry& kept) const;
    // What is not found of a unit whose interface is not read whole: its source or an include file.
    std::string NotFound(int m) const;
    // reason: why an entry the implementation alone needs stays in the interface (empty: none).
    void WriteEntry(const std::string& name, const TEntryClass& c, std::string_view suffix,
                    std::string_view reason = {});
};

// Mark 1 means needed by the interface, mark 2 needed by the implementation only, and anything
// else not needed. An entry in the clause where it is needed gets no warning; mark 2 in an
// interface clause gives "in implementation" with "--> ", the hint to move it. A program, package
// or library has no interface of its own, so mark 1 reads "in implementation" there.
TEntryClass TUsesListWalk::Classify(bool isInterface, TUsesMark v, bool ownerIsUnit, int owner, int m) const {
    if (v == 1) {
        if (!ownerIsUnit) return {"in implementation"};
        if (isInterface) return {"in interface"};
        return {"in interface", "--> ", true};
    }
    if (v == 2) {
        if (isInterface) return {"in implementation", "--> ", true};
        return {"in implementation"};
    }
    // This test has to precede the verdicts below: a module without source cannot be judged, so it
    // is never called unnecessary.
    if (!M.HasSource(m)) return {"source not found"};
    if (isInterface && R.IsUsedByInheritedForm(owner, m)) return {"used by inherited form", "..> ", true};
    return {"unnecessary", "==> ", true};
}

// The module is taken to lack an include file when its source exists, and otherwise to lack the
// source itself. Callers add the words "not found".
std::string TUsesListWalk::NotFound(int m) const {
    return M.HasSource(m) ? "include file " + M.MissingInclude(m) : "source";
}

// The text starts with a blank because WriteEntry appends it straight to the status, as in "in
// interface (moving it would re-bind Foo of UnitA)". Rebind leaves the switch and is handled by
// the last return, which also covers a value that no case names.
std::string TUsesListWalk::KeptReason(const TKeptEntry& kept) const {
    switch (kept.Reason) {
    case TKeepReason::PastUnknown:
        return " (moving it past " + M.GetModuleName(kept.Module) + ", whose " + NotFound(kept.Module) +
               " is not found, could re-bind " + kept.Name + ")";
    case TKeepReason::Declared:
        return " (moving it would change the answer of Declared(" + kept.Name + "))";
    case TKeepReason::Rebind:
        break;
    }
    return " (moving it would re-bind " + kept.Name + " of " + M.GetModuleName(kept.Module) + ")";
}

void TUsesListWalk::WriteEntry(const std::string& name, const TEntryClass& c, std::string_view suffix,
                               std::string_view reason) {
    // The order is status, reason, suffix, so the initialization note comes last in all three
    // formats.
    const std::string status = std::string(c.Status) + std::string(reason) + std::string(suffix);
    if (R.Format == rfXML) {
        R.Xml->OpenElement("item");
        R.Xml->WriteElement("module", name);
        R.Xml->WriteElement("status", status);
        R.Xml->CloseElement();
        return;
    }
    // An unneeded Foo gives "  ==> Foo unnecessary" in text. HTML drops the leading blanks, and
    // XML has returned above without the marker, so there the status words alone carry the
    // meaning.
    const std::string text = "  " + std::string(c.Marker) + name + " " + status;
    if (R.Format == rfText) R.AddLine(text);
    else if (c.Warning) R.AddLine(HtmlFontText(TrimLeftBlanks(text), R.ClassAttention, 0, true));
    else R.AddLine(HtmlEncode(TrimLeftBlanks(text)));
}

// Returns the number of warnings whatever the flags are, so it can be run first just to count.
// Gathering is a separate flag so that such a counting pass does not enter names into Candidates
// and ProjectEntries a second time.
int TUsesListWalk::Walk(bool isInterface, int owner, int ownerKind, bool write, bool gather) {
    const TStringList& uses = isInterface ? M.GetInterfaceUses(owner) : M.GetImplementationUses(owner);
    const TDynPointerArray& marks = isInterface ? M.GetInterfaceUsesMarks(owner) : M.GetImplementationUsesMarks(owner);
    const bool ownerIsUnit = IsUnitKind(ownerKind);
    const bool warningsOnly = R.Options().UsesReportWarningsOnly;
    const bool gatherProject = gather && M.IsMainProgram(owner);
    // A package's contains clause lists the project's units.
    const bool gatherContains = gather && M.IsMainPackage(owner);
    if (write) {
        R.AddEmptyLine();
        // A module whose own text is not read whole: none of its entries is advised, and the list says why.
        if (!warningsOnly && M.HasSource(owner) && M.SourceRead(owner) != TSourceRead::Whole) {
            const std::string status = "include file " + M.MissingInclude(owner) + " not found";
            WriteEntry(M.GetModuleName(owner), {status}, "", " (none of its entries is advised to move or go)");
        }
        // Here Seen keeps a module named twice in the clause from getting two "not found" notes.
        // It is cleared again below because the main loop needs a fresh set.
        Seen.Clear();
        for (int k = 0; k < uses.Count(); ++k) {
            const std::intptr_t m = uses.Object(k);
            if (!ValidModule(m) || !InterfaceUnread(M.SourceRead(static_cast<int>(m))) || Contains(Seen, uses[k]))
                continue;
            if (!warningsOnly) {
                const std::string status = NotFound(static_cast<int>(m)) + " not found";
                WriteEntry(uses[k], {status}, "");
            }
            Seen.Add(uses[k]);
        }
    }
    // The entries come out by the parse order of their modules, then in clause order. An entry is passed
    // over when an earlier entry has its name, or when an earlier needed entry of the same module has
    // named the module as the entry does.
    Seen.Clear();
    // For a clause A, B, A this holds true, true, false. The test relies on Add giving a negative
    // result for a name already present. It must be settled in clause order here, since the loop
    // below visits entries in another order.
    std::vector<bool> firstOfName(static_cast<std::size_t>(uses.Count()));
    // Maps a module to the clause positions that name it; there can be several when a module is
    // named in different ways. Entries without a valid module are left out and so are never
    // classified or gathered.
    std::unordered_map<std::intptr_t, std::vector<int>> entriesOfModule;
    for (int k = 0; k < uses.Count(); ++k) {
        firstOfName[static_cast<std::size_t>(k)] = Seen.Add(uses[k]) >= 0;
        if (ValidModule(uses.Object(k))) entriesOfModule[uses.Object(k)].push_back(k);
    }
    int warnings = 0;
    const TStringList* order = R.ParseOrder();
    TStringList neededNames = SortedNames();
    // Only modules in the parse order are reached. Without a parse order nothing is classified,
    // nothing is gathered and the result is 0.
    for (int p = 0; order != nullptr && p < order->Count(); ++p) {
        const auto entries = entriesOfModule.find(order->Object(p));
        if (entries == entriesOfModule.end()) continue;
        neededNames.Clear();
        for (const int k : entries->second) {
            if (!firstOfName[static_cast<std::size_t>(k)] || Contains(neededNames, uses[k])) continue;
            // The index needs no further check, because only valid modules were put into the map.
            const int mi = static_cast<int>(uses.Object(k));
            const TUsesMark v = MarkAt(marks, k);
            const TEntryClass c = Classify(isInterface, v, ownerIsUnit, owner, mi);
            const std::string& moduleName = M.GetModuleName(mi);
            // The module's own name is stored, not the entry's spelling. If a needed entry names
            // SysUtils by another name and a later one says "SysUtils", the later one is skipped;
            // in the reverse order both are kept. Mark 1 outside a unit does not count for this.
            if ((v == 1 && ownerIsUnit) || v == 2) neededNames.Add(moduleName);
            if (gather && (v == 1 || v == 2)) UsedUnits.Add(moduleName);
            if (gatherContains) ProjectEntries.Add(moduleName);
            // An unneeded entry of the main program is a candidate for section 2 only if its
            // source was found. Its initialization code is stored as the object, so that section 2
            // can add the suffix without asking again.
            if (gatherProject) {
                if (v != 1 && v != 2 && M.HasSource(mi)) {
                    Candidates.Add(moduleName, R.InitializationCode(mi));
                    ProjectEntries.Add(moduleName);
                } else if (v == 1) {
                    ProjectEntries.Add(moduleName);
                }
            }
            if (c.Warning) ++warnings;
            // With warnings only, other entries are not written, but they have already been
            // gathered above, so sections 2 and 3 do not depend on that option.
            if (write && (c.Warning || !warningsOnly)) {
                // A reason is looked up only for an interface entry of a unit marked 1. KeptEntry
                // is asked by clause position k, not by module; null means there is nothing to
                // explain.
                const TKeptEntry* kept = isInterface && ownerIsUnit && v == 1 ? M.KeptEntry(owner, k) : nullptr;
                WriteEntry(uses[k], c, InitializationSuffixes[static_cast<std::size_t>(R.InitializationCode(mi))],
                           kept != nullptr ? KeptReason(*kept) : std::string());
            }
        }
    }
    if (write) R.AddEmptyLine();
    return warnings;
}

// Writes heading and entries first and takes them back afterwards if they turn out not to be
// wanted, because whether there is a warning is known only after the walk.
void TUsesListWalk::Block(bool isInterface, int owner, const TAbsElement* element, bool show) {
    const int kind = element->GetModuleKind();
    if (!show) {
        Walk(isInterface, owner, kind, false, true);
        return;
    }
    // The line count, or the writer state in XML, is the point to return to. It must be taken
    // before the first heading line.
    const int lineMark = R.Lines->Count();
    TXmlWriterState xmlMark;
    if (R.Format == rfXML) xmlMark = R.Xml->SaveState();

    const std::string heading =
        (isInterface ? ModuleKindWord(kind) : std::string("Module")) + " " + element->Name + " uses:";
    if (R.Format == rfXML) {
        R.Xml->OpenElement("item");
        R.Xml->WriteElement("name", element->Name);
    } else if (R.Format == rfHTML) {
        R.AddRawLine(HtmlFontText(heading, R.ClassMainHeader, 0, true) + "<BR>");
    } else {
        R.AddLine(heading);
    }
    R.AddEmptyLine();
    // An implementation list is always headed as such. For the other clause a unit gets "Units
    // used in interface:", while a program, package or library gets the neutral "Used units:".
    const std::string listHeading = !isInterface           ? "  Units used in implementation:"
                                    : IsUnitKind(kind) ? "  Units used in interface:"
                                                       : "  Used units:";
    if (R.Format == rfXML) R.Xml->OpenElement(isInterface ? "units_used_in_interface" : "units_used_in_implementation");
    else if (R.Format == rfHTML) R.AddRawLine(HtmlFontText(TrimLeftBlanks(listHeading), R.ClassMainHeader, 0, true) + "<BR>");
    else R.AddLine(listHeading);

    const bool hadWarning = Walk(isInterface, owner, kind, true, true) > 0;
    if (hadWarning) {
        // Set for a warning only; WriteUsage reads the flag once all blocks are done.
        R.ContentFlag = true;
    } else if (R.Options().UsesReportWarningsOnly) {
        // Taking the output back loses no data: the walk has already gathered its names. The early
        // return also skips the closing elements, which is right because the restored XML state
        // predates the opening ones.
        if (R.Format == rfXML) {
            R.Xml->RestoreState(xmlMark);
        } else {
            while (R.Lines->Count() > lineMark) R.Lines->Delete(R.Lines->Count() - 1);
        }
        return;
    }
    if (isInterface && hadWarning && (M.IsMainProgram(owner) || M.IsMainPackage(owner)) && R.Format != rfXML) {
        for (const std::string_view line : ProjectFileNote) R.AddLine(line);
        R.AddEmptyLine();
    }
    if (R.Format == rfXML) {
        // Closes the units_used element and then the item element, both opened above.
        R.Xml->CloseElement();
        R.Xml->CloseElement();
    }
}

TUsesReport::TUsesReport(const TReportArgs& args) : TAbsCodeReport(args), ReportedModules(SortedNames()) {}

const TSourceModuleList* TUsesReport::Modules() const { return ProjectOwner->RunView().Modules; }

const TStringList* TUsesReport::ParseOrder() const { return ProjectOwner->RunView().ParseOrder; }

// Null when the run has no parse context, so callers test the table before going through its
// items.
const TPascalElements* TUsesReport::ContextTable(int slot) const {
    const TParseContext* context = ProjectOwner->RunView().Context;
    return context ? context->Table(slot) : nullptr;
}

// The result -1 stands for a null element, a missing module list, an element without source
// location and an index out of range. A result of 0 or more therefore also proves that Modules()
// is not null, and callers use it without a further test.
int TUsesReport::ReportedModuleIndex(const TAbsElement* element) const {
    const TSourceModuleList* modules = Modules();
    if (element == nullptr || modules == nullptr || !element->HasSourceLocation()) return -1;
    const int i = element->GetModuleIndex();
    return i >= 0 && i < modules->Count() ? i : -1;
}

std::string TUsesReport::GetSectionTitle(int section) {
    if (section < 1 || section > 7) return std::string();
    return std::string(SectionTitles[static_cast<std::size_t>(section)]);
}

void TUsesReport::GetIndexLines(TStringList& lines) { WriteSectionIndex(lines, rkUses); }

void TUsesReport::WriteBody() {
    ContentFlag = false;
    // Cleared at the start as well as on exit. While FCaches exists the initialization queries
    // keep their answers in it; without it they work each answer out afresh.
    ReportedModules.Clear();
    FCaches = std::make_unique<TCaches>();
    // Also when a stop or an error leaves the body.
    struct TReleaseOnExit {
        TUsesReport& Report;
        ~TReleaseOnExit() {
            // The objects are raw pointers to elements this report does not own, and the caches
            // belong to one module list, so neither may be kept for a later body.
            Report.ReportedModules.Clear();
            Report.FCaches.reset();
        }
    } releaseOnExit{*this};

    const TSourceModuleList* modules = Modules();
    if (const TPascalElements* table = ContextTable(csModules); table != nullptr && modules != nullptr) {
        for (TAbsElement* e : table->Items()) {
            if (e == nullptr) continue;
            // An element with a source location needs a module that is marked as reported. One
            // without a location is added unchecked: it can be found by name, but
            // ReportedModuleIndex gives -1 for it, so the sections write no block for it.
            if (e->HasSourceLocation()) {
                const TSourceModule* module = modules->FindModule(e->GetModuleIndex());
                if (module == nullptr || !module->Reported) continue;
            }
            ReportedModules.Add(e->Name, reinterpret_cast<std::intptr_t>(e));
        }
    }

    // Any one of the three sections requires the whole of WriteUsage, because 2 and 3 compare what
    // the walk of section 1 gathers. If none is wanted, their hits are set to 0 so that no earlier
    // counts remain.
    if (IsSectionWanted(SectionBit(1) | SectionBit(2) | SectionBit(3))) {
        WriteUsage();
    } else {
        TProjectOptionsHandler& handler = ProjectOwner->OptionsHandler();
        for (int s = 1; s <= 3; ++s) handler.SetReportHits(rkUses, s, 0);
    }
    if (IsSectionWanted(SectionBit(4))) WriteReferences();
    if (IsSectionWanted(SectionBit(5))) WriteOptimalUsesList();
    if (IsSectionWanted(SectionBit(6))) WriteInitializationOrder();
    if (IsSectionWanted(SectionBit(7))) WriteMutualReferences();
}

bool TUsesReport::HasInitialization(const TAbsElement* element) const {
    const int i = ReportedModuleIndex(element);
    if (i < 0) return false;
    if (!FCaches) return HasInitializationSection(element, ContextTable(csModuleBlocks));
    std::vector<bool>& initModules = FCaches->InitModules;
    // An empty vector means not built yet. That is unambiguous, because a valid index i implies at
    // least one module, so the vector is never empty once assigned.
    if (initModules.empty()) {
        // One look at the module blocks instead of one per question.
        initModules.assign(static_cast<std::size_t>(Modules()->Count()), false);
        if (const TPascalElements* blocks = ContextTable(csModuleBlocks)) {
            for (const TAbsElement* e : blocks->Items()) {
                // A block without a usable module index is passed over, and only initialization
                // blocks count; the table can hold other kinds.
                const auto* block = ElementAs<TModuleBlock>(e);
                const int b = block ? block->GetModuleIndex() : -1;
                if (block && block->GetBlockKind() == bkInitialization && b >= 0 && b < Modules()->Count())
                    initModules[static_cast<std::size_t>(b)] = true;
            }
        }
    }
    return initModules[static_cast<std::size_t>(i)];
}

// Tells whether some reported module with an initialization section names this unit in either
// clause. Names are compared as the clauses spell them, not by module index.
bool TUsesReport::IsUsedByUnitWithInit(std::string_view name) const {
    TStringList scratch = SortedNames();
    // The same code fills either the cached set or a local one that is dropped on return.
    // UsedByInitBuilt is a separate flag because an empty set is a valid answer that must not be
    // worked out again.
    TStringList& names = FCaches ? FCaches->UsedByInit : scratch;
    if (!FCaches || !FCaches->UsedByInitBuilt) {
        names = SortedNames();
        const TSourceModuleList* modules = Modules();
        for (int r = 0; r < ReportedModules.Count(); ++r) {
            const auto* element = reinterpret_cast<const TAbsElement*>(ReportedModules.Object(r));
            const int i = ReportedModuleIndex(element);
            if (i < 0 || !HasInitialization(element)) continue;
            for (const TStringList* uses : {&modules->GetInterfaceUses(i), &modules->GetImplementationUses(i)})
                for (int k = 0; k < uses->Count(); ++k) names.Add((*uses)[k]);
        }
        if (FCaches) FCaches->UsedByInitBuilt = true;
    }
    return Contains(names, name);
}

// The code is an index into InitializationSuffixes: initialization, empty interface and used by a
// unit with initialization give 4; the same unit not used that way gives 2; no initialization but
// such a use gives 5. A module that is not among the reported ones gets 0.
int TUsesReport::InitializationCode(int m) const {
    const TSourceModule* module = Modules()->FindModule(m);
    if (module == nullptr) return 0;
    std::vector<int>* codes = FCaches ? &FCaches->InitCodes : nullptr;
    // Unknown is stored as -1 since 0 is a real code. The test for a null module comes first, so
    // an unknown m does not get as far as indexing the cache.
    if (codes && codes->empty()) codes->assign(static_cast<std::size_t>(Modules()->Count()), -1);
    if (codes && (*codes)[static_cast<std::size_t>(m)] >= 0) return (*codes)[static_cast<std::size_t>(m)];
    int code = 0;
    if (const TAbsElement* q = FindModuleElement(module->Name, ReportedModules)) {
        const bool used = IsUsedByUnitWithInit(q->Name);
        if (!HasInitialization(q)) code = used ? 5 : 0;
        else if (module->EmptyInterface) code = used ? 4 : 2;
        else code = used ? 3 : 1;
    }
    if (codes) (*codes)[static_cast<std::size_t>(m)] = code;
    return code;
}

// True when the form of the owner's module descends from a form whose unit needs module m in its
// interface. Classify then says "used by inherited form" in place of "unnecessary".
bool TUsesReport::IsUsedByInheritedForm(int ownerIndex, int m) const {
    TAbsElement* ancestor = nullptr;
    if (!FindModuleFormObject(ownerIndex, ContextTable(csFormObjects), ancestor)) return false;
    const int a = ReportedModuleIndex(ancestor);
    if (ancestor == nullptr || !ancestor->HasSourceLocation() || a < 0) return false;
    const TStringList& uses = Modules()->GetInterfaceUses(a);
    const TDynPointerArray& marks = Modules()->GetInterfaceUsesMarks(a);
    // The first entry that names m decides; a missing mark reads as 0 and gives false.
    for (int k = 0; k < uses.Count(); ++k)
        if (uses.Object(k) == m) return MarkAt(marks, k) == 1;
    return false;
}

void TUsesReport::WriteUsage() {
    TProjectOptionsHandler& handler = ProjectOwner->OptionsHandler();
    const TProjectOptions& o = Options();
    // Stands in for a missing module list, so the walk can hold a reference and the loops simply
    // find nothing. It is static, so it outlives the walk.
    static const TSourceModuleList NoModules;
    const TSourceModuleList* modules = Modules() ? Modules() : &NoModules;
    TUsesListWalk walk(*this, *modules);
    // Module 0 is the main file. If it is a unit, sections 2 and 3 give a reason for not being
    // examined in place of "none".
    const bool isProjectFile = modules->Count() > 0 && (modules->IsMainProgram(0) || modules->IsMainPackage(0));

    // The reported modules with source and uses clauses, in name order.
    const auto forEachModule = [&](auto&& visit) {
        for (int r = 0; r < ReportedModules.Count(); ++r) {
            const auto* element = reinterpret_cast<const TAbsElement*>(ReportedModules.Object(r));
            const int i = ReportedModuleIndex(element);
            if (i >= 0) visit(i, element);
        }
    };

    ContentFlag = false;
    StartSectionTimer();
    const bool wanted1 = IsSectionWanted(SectionBit(1));
    UsageHits = 0;
    // A counting pass that neither writes nor gathers. The hits must be known before BeginSection,
    // because a section with zero hits may have to be left out altogether.
    if (wanted1) {
        forEachModule([&](int i, const TAbsElement* element) {
            const int kind = element->GetModuleKind();
            if (modules->GetInterfaceUses(i).Count() > 0) UsageHits += walk.Walk(true, i, kind, false, false);
            if (modules->GetImplementationUses(i).Count() > 0) UsageHits += walk.Walk(false, i, kind, false, false);
        });
    }
    handler.SetReportHits(rkUses, 1, UsageHits);
    const bool show1 = wanted1 && (UsageHits > 0 || !o.HideZeroItems);
    if (show1) BeginSection(rkUses, 1, GetSectionTitle(1));
    // This pass runs even if section 1 is not shown: Block then only gathers. Without it the lists
    // for sections 2 and 3 would be empty.
    forEachModule([&](int i, const TAbsElement* element) {
        if (modules->GetInterfaceUses(i).Count() > 0) walk.Block(true, i, element, show1);
        if (modules->GetImplementationUses(i).Count() > 0) walk.Block(false, i, element, show1);
    });
    if (show1) {
        if (!ContentFlag) {
            if (o.ParserOptions.FilesParsed == 2) AddNotExaminedReason(2);
            else AddNoneLine();
        }
        EndSection();
    }
    FreeSectionTimer();

    // Section 2: the main program's unnecessary entries that no reported module needs.
    StartSectionTimer();
    const bool wanted2 = IsSectionWanted(SectionBit(2));
    TStringList result = SortedNames();
    // The bare names are compared before the suffix is added, as UsedUnits holds no suffixes. A
    // candidate Foo with code 1 that no reported module needs becomes "Foo (has initialization)".
    for (int c = 0; c < walk.Candidates.Count(); ++c) {
        if (walk.UsedUnits.IndexOf(walk.Candidates[c]) >= 0) continue;
        result.Add(walk.Candidates[c] +
                   std::string(InitializationSuffixes[static_cast<std::size_t>(walk.Candidates.Object(c))]));
    }
    // An unwanted section reports 0 hits even if the comparison found some.
    ProjectNotUsedHits = wanted2 ? result.Count() : 0;
    handler.SetReportHits(rkUses, 2, ProjectNotUsedHits);
    if (wanted2 && (ProjectNotUsedHits > 0 || !o.HideZeroItems)) {
        AddEmptyLine();
        BeginSection(rkUses, 2, GetSectionTitle(2));
        if (result.Empty()) {
            if (isProjectFile) AddNoneLine();
            else AddNotExaminedReason(4);
        } else {
            AddItems(result);
            AddEmptyLine();
            for (const std::string_view line : ProjectFileNote) AddLine(line);
        }
        EndSection();
    }
    FreeSectionTimer();

    // Section 3: the needed modules that the main program (or package) does not name; a unit main file
    // names no project entries, so nothing is examined.
    StartSectionTimer();
    const bool wanted3 = IsSectionWanted(SectionBit(3));
    // A plain list is enough here: UsedUnits is sorted and free of duplicates, and its names are
    // taken in order.
    result = TStringList();
    for (int u = 0; isProjectFile && u < walk.UsedUnits.Count(); ++u)
        if (walk.ProjectEntries.IndexOf(walk.UsedUnits[u]) < 0) result.Add(walk.UsedUnits[u]);
    NotInProjectHits = wanted3 ? result.Count() : 0;
    handler.SetReportHits(rkUses, 3, NotInProjectHits);
    if (wanted3 && (NotInProjectHits > 0 || !o.HideZeroItems)) {
        BeginSection(rkUses, 3, GetSectionTitle(3));
        if (result.Empty()) {
            if (isProjectFile) AddNoneLine();
            else AddNotExaminedReason(4);
        } else {
            AddItems(result);
        }
        EndSection();
    }
    FreeSectionTimer();
}

// Writes one block for either direction of reference. XML gets the module name and one numbered
// element per name, with ids from 1, and does not use the heading; the other formats print the
// heading and then the names as wrapped lines.
void TUsesReport::WriteReferenceBlock(const std::string& heading, const std::string& moduleName,
                                      std::string_view elementName, const TStringList& names) {
    // ContentFlag is false until the first block, so blank lines stand between blocks and not
    // before the first. WriteReferences clears it at the start and later reads it to see whether
    // anything was written.
    if (ContentFlag) AddEmptyLine();
    if (Format == rfXML) {
        Xml->OpenElement("module");
        Xml->WriteTextLine(moduleName);
    } else if (Format == rfHTML) {
        AddRawLine(HtmlFontText(heading, ClassMainHeader, 0, true) + "<BR>");
    } else {
        AddLine(heading);
    }
    ContentFlag = true;
    if (Format == rfXML) {
        for (int k = 0; k < names.Count(); ++k)
            Xml->WriteElement(elementName, names[k], "id=\"" + FastIntToStr(k + 1) + "\"");
        Xml->CloseElement();
        return;
    }
    AddEmptyLine();
    TStringList wrapped;
    WrapListToLines(names, wrapped, ReferencesWrapWidth);
    for (int k = 0; k < wrapped.Count(); ++k) AddLine(Format == rfHTML ? HtmlEncode(wrapped[k]) : wrapped[k]);
}

void TUsesReport::WriteReferences() {
    ContentFlag = false;
    TStringList names = SortedNames();
    StartSectionTimer();
    BeginSection(rkUses, 4, GetSectionTitle(4));
    const TSourceModuleList* modules = Modules();
    if (Options().ParserOptions.FilesParsed == 2) {
        AddNotExaminedReason(2);
    } else {
        for (int r = 0; r < ReportedModules.Count(); ++r) {
            const std::string& name = ReportedModules[r];
            const int i = ReportedModuleIndex(reinterpret_cast<const TAbsElement*>(ReportedModules.Object(r)));
            if (i < 0) continue;
            // The set is reused for both directions, hence the clearing. Names from both clauses
            // merge without duplicates, so the count in the heading is of distinct names: A, B in
            // one clause and B, C in the other give 3.
            names.Clear();
            const TStringList& interfaceUses = modules->GetInterfaceUses(i);
            const TStringList& implementationUses = modules->GetImplementationUses(i);
            for (int k = 0; k < interfaceUses.Count(); ++k) names.Add(interfaceUses[k]);
            for (int k = 0; k < implementationUses.Count(); ++k) names.Add(implementationUses[k]);
            if (!names.Empty())
                WriteReferenceBlock(name + " references (" + FastIntToStr(names.Count()) + "):", name, "references",
                                    names);

            names.Clear();
            for (int r2 = 0; r2 < ReportedModules.Count(); ++r2) {
                // A module is not listed as a reference to itself.
                if (r2 == r) continue;
                const int j = ReportedModuleIndex(reinterpret_cast<const TAbsElement*>(ReportedModules.Object(r2)));
                if (j < 0) continue;
                // Compares module indexes and not names, so a clause that names this module in
                // another way still counts.
                const auto names_i = [i](const TStringList& uses) {
                    for (int k = 0; k < uses.Count(); ++k)
                        if (uses.Object(k) == i) return true;
                    return false;
                };
                if (names_i(modules->GetInterfaceUses(j)) || names_i(modules->GetImplementationUses(j)))
                    names.Add(ReportedModules[r2]);
            }
            if (!names.Empty())
                WriteReferenceBlock(name + " is referenced by (" + FastIntToStr(names.Count()) + "):", name,
                                    "referenced_by", names);
        }
        if (!ContentFlag) AddNoneLine();
    }
    EndSection();
    FreeSectionTimer();
}

void TUsesReport::WriteOptimalUsesList() {
    StartSectionTimer();
    BeginSection(rkUses, 5, GetSectionTitle(5));
    if (Options().ParserOptions.FilesParsed == 2) AddNotExaminedReason(2);
    else if (const TStringList* order = ParseOrder()) AddItems(*order);
    EndSection();
    FreeSectionTimer();
}

void TUsesReport::WriteInitializationOrder() {
    StartSectionTimer();
    TStringList list;
    // The walk starts at module 0 and passes through all modules, reported or not; the filter
    // comes after it. An unreported unit is thus missing from the list but still influences the
    // order of the others. The list is unsorted to preserve that order.
    if (const TSourceModuleList* modules = Modules())
        for (const int m : RuntimeModuleOrder(*modules, 0)) {
            const TAbsElement* q = FindModuleElement(modules->GetModuleName(m), ReportedModules);
            if (q != nullptr && HasInitialization(q)) list.Add(modules->GetModuleName(m), m);
        }
    BeginSection(rkUses, 6, GetSectionTitle(6));
    if (Options().ParserOptions.FilesParsed == 2) AddNotExaminedReason(2);
    else if (list.Empty()) AddNoneLine();
    else AddItems(list);
    EndSection();
    FreeSectionTimer();
}

void TUsesReport::WriteMutualReferences() {
    ContentFlag = false;
    StartSectionTimer();
    // "A;B": A names B in its interface uses, B names A in its implementation uses.
    TStringList pairs;
    const TSourceModuleList* modules = Modules();
    // Checks both directions without regard to case, so once "A;B" is stored, B with A is the same
    // pair and is neither stored nor counted again.
    const auto havePair = [&pairs](const std::string& a, const std::string& b) {
        for (int k = 0; k < pairs.Count(); ++k) {
            const std::string first = TextBefore(pairs[k], ";");
            const std::string second = TextAfter(pairs[k], ";");
            if ((FastSameText(first, a) && FastSameText(second, b)) || (FastSameText(first, b) && FastSameText(second, a)))
                return true;
        }
        return false;
    };
    // All modules of the run are compared here, not just the reported ones.
    for (int a = 0; modules != nullptr && a < modules->Count(); ++a) {
        const TStringList& interfaceUses = modules->GetInterfaceUses(a);
        for (int k = 0; k < interfaceUses.Count(); ++k) {
            const TSourceModule* b = modules->FindModule(static_cast<int>(interfaceUses.Object(k)));
            if (b == nullptr) continue;
            const TStringList& backUses = b->ImplementationUses;
            for (int n = 0; n < backUses.Count(); ++n) {
                // The back reference is found by module index, so its spelling in the clause does
                // not matter. If a clause names the module more than once, havePair stops the
                // second hit.
                if (backUses.Object(n) != a) continue;
                const std::string& nameA = modules->GetModuleName(a);
                const std::string& nameB = modules->GetModuleName(static_cast<int>(interfaceUses.Object(k)));
                if (havePair(nameA, nameB)) continue;
                pairs.Add(nameA + ";" + nameB);
                ++MutualHits;
            }
        }
    }
    ProjectOwner->OptionsHandler().SetReportHits(rkUses, 7, MutualHits);
    if (MutualHits > 0 || !Options().HideZeroItems) {
        BeginSection(rkUses, 7, GetSectionTitle(7));
        if (Options().ParserOptions.FilesParsed == 2) {
            AddNotExaminedReason(2);
        } else if (pairs.Empty()) {
            AddNoneLine();
        } else {
            TStringList sorted = SortedNames();
            // With duplicates accepted the sorted list drops no line, so it shows as many lines as
            // there are pairs. Sorting works on the displayed form, in which "A;B" becomes "A/B".
            sorted.Duplicates = TDuplicates::dupAccept;
            for (int k = 0; k < pairs.Count(); ++k)
                sorted.Add(TextBefore(pairs[k], ";") + "/" + TextAfter(pairs[k], ";"));
            AddItems(sorted);
        }
        EndSection();
    }
    FreeSectionTimer();
}

}  // namespace vordin
