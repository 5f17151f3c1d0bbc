/*
 * Builds one flat list of source lines per unit, with include files spliced in where their
 * directives stand, and maps positions in that list back to files, line numbers and excerpts. The
 * constructor collects search folders and registers the module in the run's list; Locate finds a
 * path for it, and LoadSource reads a path, recursing into included files. Lines added here carry
 * a file index and a 0-based file line, which the line queries read back. The Location functions
 * look a module up by index and return a fallback when there is none.
 */
#include "engine/PSrcMod.h"

#include <algorithm>

#include "engine/PCache.h"
#include "engine/PCodUtil.h"
#include "engine/PFile.h"
#include "engine/PNamspac.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "platform/VordinError.h"
#include "support/BFile.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GSList.h"
#include "support/GString.h"
#include "support/GThread.h"

namespace vordin {

TStringList DirectUnitNames;
// Entry i here belongs to entry i of UsesInFileNames, so both lists must grow in step. The module
// constructor reads them once, so a pair added later does not reach a module already built.
TStringList UsesInUnitNames;
TStringList UsesInFileNames;

namespace {

std::string WithoutPasExtension(std::string_view name) {
    if (FastSameText(ExtractFileExt(name), ".pas")) name.remove_suffix(4);
    return std::string(name);
}

}  // namespace

TSourceModule::TSourceModule(int level, std::string_view name, std::string_view explicitFile,
                             std::string_view mainFolder, bool isMainPackage, bool isMainProgram,
                             const TModuleRunData& run)
    : Name(name),
      ExplicitFile(explicitFile),
      Run(run),
      IsMainPackage(isMainPackage),
      IsMainProgram(isMainProgram),
      Level(level),
      FormLines(this, run.Target, nullptr, run.AllowMultiByte, false, run.FormsAsDFM, run.SuppressedLines,
                run.SuppressedLineMarker),
      SourceLines(this, run.Target, run.DirectiveHandler, run.AllowMultiByte, run.BreakOnMissingInc,
                  run.FormsAsDFM, run.SuppressedLines, run.SuppressedLineMarker),
      MainFolder(mainFolder) {
    SearchFolders.Add(MainFolder);
    SemicolonTextToStrings(Run.SearchDirs, SearchFolders);
    SemicolonTextToStrings(Run.ExcludedFiles, ExcludedFileNames);
    // A file passed by the caller wins over the uses-in lists. A relative entry is resolved
    // against the main folder, not the current directory, and its folder joins the search folders,
    // so include files beside the unit can be found too.
    if (ExplicitFile.empty()) {
        const int i = UsesInUnitNames.IndexOf(Name);
        if (i >= 0 && i < UsesInFileNames.Count()) {
            ExplicitFile = UsesInFileNames[i];
            if (IsRelativePath(ExplicitFile)) ExplicitFile = CombinePath(MainFolder, ExplicitFile);
            SearchFolders.Add(PathFolder(ExplicitFile));
        }
    }
    // The list keeps this raw pointer and FreeModules deletes it, so a module built with
    // Run.Modules set must come from new and must not be deleted elsewhere while listed.
    if (Run.Modules) ModuleIndex = Run.Modules->Add(Name, this);
}

TSourceModule::~TSourceModule() = default;

int TSourceModule::IndexOfModule(std::string_view name) const {
    return Run.Modules ? Run.Modules->IndexOf(name) : -1;
}

void TSourceModule::AddFileEntries(TStringList& list) const {
    if (Files.Empty()) return;
    list.Add(UnitName() + ";" + Files[0]);
    for (int i = 1; i < Files.Count(); ++i) list.Add(WithoutPasExtension(PathName(Files[i])) + ";" + Files[i]);
}

std::string_view TSourceModule::LineText(int line) const { return SourceLines.LineText(line); }

int TSourceModule::LineNumberInFile(int line) const {
    return line >= 0 && line < SourceLines.Count() ? SourceLines.GetFileLine(line) : -1;
}

std::string TSourceModule::LineFileName(int line) const {
    if (line >= 0 && line < SourceLines.Count()) {
        const int file = SourceLines.GetFileIndex(line);
        // Index 0 is the module's own file, so only lines from include files yield a path; own
        // lines and lines out of range get the unit name.
        if (file > 0 && file < Files.Count()) return Files[file];
    }
    return UnitName();
}

bool TSourceModule::IsLineSuppressed(int line) const { return SourceLines.IsSuppressed(line); }

int TSourceModule::FormLineNumber(int line) const {
    return line >= 0 && line < FormLines.Count() ? FormLines.GetFileLine(line) : -1;
}

std::string TSourceModule::FormFileName() const { return std::string(PathName(FormFile)); }

// A handler replaces both the posted message and the stop check, so with one set
// CheckStopRequested is not called from here. Progress follows the same rule.
void TSourceModule::Status(const std::string& prefix, const std::string& name) const {
    if (Run.OnStatus) {
        Run.OnStatus(prefix, name);
        return;
    }
    CheckStopRequested();
    PostStatusText(prefix, name);
}

void TSourceModule::Progress(std::int32_t current, std::int32_t increment) const {
    if (Run.OnProgress) {
        Run.OnProgress(current, increment);
        return;
    }
    CheckStopRequested();
    PostProgress(current, increment);
}

// An explicit file is looked up alone; if that fails, no search by module name follows. Otherwise
// the candidates are tried in list order and the first hit wins. A std::exception gives false
// instead of reaching the caller.
bool TSourceModule::Locate(std::string& path) {
    try {
        if (!ExplicitFile.empty()) {
            const bool explicitPath = ExplicitFile.find(':') != std::string::npos || HasPathDelimiter(ExplicitFile);
            return FindUnitFile(ExplicitFile, MainFolder, SearchFolders, Run.Target, false, explicitPath, path,
                                Run.ExcludedSearchFolders, &ExcludedFileNames);
        }
        TStringList single;
        const TStringList* candidates = &single;
        if (Run.NamespaceHandler) {
            Run.NamespaceHandler->BuildCandidates(Name, Run.Modules);
            candidates = &Run.NamespaceHandler->Candidates;
        } else {
            single.Add(Name);
        }
        for (int i = 0; i < candidates->Count(); ++i) {
            const std::string& candidate = (*candidates)[i];
            if (FindUnitFile(candidate, MainFolder, SearchFolders, Run.Target, true, false, path,
                             Run.ExcludedSearchFolders, &ExcludedFileNames)) {
                // Name keeps the text the module was registered under, so a differing name that
                // matched is recorded separately.
                if (!FastSameText(candidate, Name)) QualifiedName = candidate;
                return true;
            }
        }
    } catch (const std::exception&) {
        // An unreadable folder or a name the file system refuses only makes the candidate fail.
    }
    return false;
}

// The cache is filled only after the load, so a load that throws leaves no entry behind.
void TSourceModule::LoadLines(const std::string& fileName, bool useCache, TStringList& lines) {
    if (useCache && Run.IncludeCache) {
        if (const TStringList* cached = Run.IncludeCache->Find(fileName)) {
            lines = *cached;
            return;
        }
    }
    LoadStringsWithRetry(fileName, lines);
    if (useCache && Run.IncludeCache) Run.IncludeCache->Add(fileName, lines);
}

// Runs once per loaded file, so a string found only in an include file still gives a miss entry
// for the main file. Entries hold the 0-based line within the file, or -1 for a miss. The match is
// exact, letter case included, on lines whose tabs are not yet expanded.
void TSourceModule::CollectSearchStrings(const TStringList& lines) const {
    if (!Run.SearchStrings || !Reported) return;
    for (int s = 0; s < Run.SearchStrings->Count(); ++s) {
        const std::string& text = (*Run.SearchStrings)[s];
        if (text.empty()) continue;
        bool hit = false;
        for (int j = 0; j < lines.Count(); ++j) {
            if (lines[j].find(text) == std::string::npos) continue;
            hit = true;
            if (Run.SearchHits) Run.SearchHits->Add(text + ";" + Name + ";" + std::to_string(j));
        }
        if (!hit && Run.SearchMisses) Run.SearchMisses->Add(text + ";" + Name + ";-1");
    }
}

// Compares trimmed neighbours and reports the first of each pair, so equal lines at 4, 5 and 6
// give entries for 4 and 5. The line text comes last because it may hold semicolons itself; a
// reader can split only at the first two.
void TSourceModule::CollectRepeatedLines(const TStringList& lines) const {
    if (!Run.RepeatedLines || !Reported) return;
    for (int j = 0; j + 1 < lines.Count(); ++j) {
        const std::string_view a = TrimView(lines[j]);
        const std::string_view b = TrimView(lines[j + 1]);
        if (a.empty() || !FastSameText(a, b)) continue;
        if (FastSameText(a, "begin") || FastSameText(a, "end") || FastSameText(a, "try") || FastSameText(a, "//"))
            continue;
        if (StartsWithText(a, "end;") || StartsWithText(a, "(*$ENDIF*)") || StartsWithText(a, "{$ENDIF}") ||
            StartsWithText(a, "//"))
            continue;
        Run.RepeatedLines->Add(Name + ";" + std::to_string(j) + ";" + std::string(a));
    }
}

namespace {

// Tabs expanded to stops every two columns.
std::string ExpandTabs(std::string_view line) {
    if (line.find('\t') == std::string_view::npos) return std::string(line);
    std::string out;
    out.reserve(line.size() + 8);
    for (char c : line) {
        // The distance to the next stop follows from the output so far: at length 3 one space is
        // added, at length 4 two.
        if (c == '\t') out.append(2 - out.size() % 2, ' ');
        else out += c;
    }
    return out;
}

}  // namespace

// The chain holds only the files now being read, so a file may be included twice in a row; only an
// include leading back into an open file is caught.
bool TSourceModule::OnIncludeChain(const std::string& path) const {
    for (const std::string& file : FIncludeChain)
        if (FastSameText(file, path)) return true;
    return false;
}

// The caller must already have added fileName to Files and raised FileCount, since the last entry
// is taken as this file. The index k is fixed at the start because nested calls raise FileCount,
// while lines after an include still belong to this file.
void TSourceModule::LoadSource(const std::string& fileName, bool useCache) {
    const int k = FileCount - 1;
    TStringList lines;
    LoadLines(fileName, useCache, lines);
    Status("Loading ", std::string(PathName(fileName)));
    if (k >= 0 && k < Files.Count()) Files.SetObject(k, lines.Count());
    if (!lines.Empty()) {
        const int mark = ByteOrderMarkLengthOfText(lines[0]);
        if (mark > 0) {
            // The member keeps the mark seen last, so an include file with its own mark replaces
            // that of the main file.
            ByteOrderMark = lines[0].substr(0, static_cast<std::size_t>(mark));
            lines[0].erase(0, static_cast<std::size_t>(mark));
        }
    }
    CollectSearchStrings(lines);
    CollectRepeatedLines(lines);

    FIncludeChain.push_back(fileName);
    // The guard takes the file off the chain on every way out, including exceptions thrown below
    // or in nested calls.
    struct TChainExit {
        std::vector<std::string>& Chain;
        ~TChainExit() { Chain.pop_back(); }
    } chainExit{FIncludeChain};
    const std::string folder(PathFolder(fileName));
    TStringList includeFolders;  // beside the including file first, then the module's search folders
    includeFolders.Add(folder);
    for (const auto& item : SearchFolders.Items) includeFolders.Add(item.Text);
    std::string includeName, directive, after, before, path;
    for (int j = 0; j < lines.Count(); ++j) {
        ++LineCounter;
        std::string rest = Trim(ExpandTabs(lines[j]));
        for (;;) {
            bool found = false;
            try {
                found = FindIncludeDirective(UnitName(), rest, includeName, Run.Target, directive, after, before);
            } catch (const EIncludeBroken&) {
                throw EOwnHandledError("$I-directive broken at line " + std::to_string(j + 1) + " in " + fileName);
            }
            if (!found) break;
            if (!before.empty()) AddSourceLine(before, k, j);
            const bool addPas = PathName(includeName).find('.') == std::string_view::npos;
            if (FindUnitFile(includeName, folder, includeFolders, Run.Target, addPas, false, path,
                             Run.ExcludedSearchFolders, &ExcludedFileNames) ||
                FindUnitFile(includeName, MainFolder, includeFolders, Run.Target, addPas, false, path,
                             Run.ExcludedSearchFolders, &ExcludedFileNames)) {
                // A file that includes itself directly is passed over and its directive dropped; a
                // longer loop is an error.
                if (!FastSameText(path, fileName)) {
                    if (OnIncludeChain(path)) {
                        throw EOwnHandledError("Circular include of " + path + " at line " + std::to_string(j + 1) +
                                               " in " + fileName);
                    }
                    // These lists and FileCount must grow together before the call, because
                    // LoadSource takes FileCount - 1 as the new file's index.
                    Files.Add(path);
                    FileData1.Append(nullptr);
                    FileData2.Append(nullptr);
                    ++FileCount;
                    LoadSource(path, true);
                    Status("Loading ", std::string(PathName(fileName)));
                }
            } else {
                // An include that is not found raises no error here; its directive stays in the
                // text as a line of its own.
                AddSourceLine(directive, k, j);
            }
            rest = Trim(after);
        }
        // Added even when empty, so blank lines survive and each line read yields at least one
        // source line.
        AddSourceLine(rest, k, j);
        if (j % 100 == 0) Progress(LineCounter, 0);
    }
    HasSource = true;
}

void TSourceModule::AddSourceLine(std::string_view text, int fileIndex, int fileLine) {
    SourceLines.AddLine(std::string(text), fileIndex, fileLine);
}

// The list owns the modules; its object slots hold their addresses as integers. Module pointers
// and indexes obtained earlier are invalid afterwards.
void TSourceModuleList::FreeModules() {
    for (int i = 0; i < FList.Count(); ++i) delete reinterpret_cast<TSourceModule*>(FList.Object(i));
    FList.Clear();
}

// Gives null for an index out of range, which the Location functions rely on for places without a
// module; GetModule throws instead.
TSourceModule* TSourceModuleList::FindModule(int index) const {
    if (index < 0 || index >= FList.Count()) return nullptr;
    return reinterpret_cast<TSourceModule*>(FList.Object(index));
}

TSourceModule* TSourceModuleList::GetModule(int index) const {
    TSourceModule* module = FindModule(index);
    if (!module) throw EListError(index);
    return module;
}

const std::string& TSourceModuleList::GetModuleName(int index) const {
    if (index < 0 || index >= FList.Count()) throw EListError(index);
    return FList[index];
}

bool TSourceModuleList::IsMainPackage(int index) const { return GetModule(index)->IsMainPackage; }
bool TSourceModuleList::IsMainProgram(int index) const { return GetModule(index)->IsMainProgram; }
bool TSourceModuleList::HasSource(int index) const { return GetModule(index)->HasSource; }
const TStringList& TSourceModuleList::GetInterfaceUses(int index) const { return GetModule(index)->InterfaceUses; }
const TStringList& TSourceModuleList::GetImplementationUses(int index) const {
    return GetModule(index)->ImplementationUses;
}
const TDynPointerArray& TSourceModuleList::GetInterfaceUsesMarks(int index) const {
    return GetModule(index)->InterfaceUsesMarks;
}
const TDynPointerArray& TSourceModuleList::GetImplementationUsesMarks(int index) const {
    return GetModule(index)->ImplementationUsesMarks;
}

void TSourceModuleList::ListFiles(TStringList& list) const {
    for (int i = 0; i < FList.Count(); ++i) GetModule(i)->AddFileEntries(list);
}

int TSourceModuleList::ImplementationLine(int index) const {
    const TSourceModule* module = FindModule(index);
    return module ? module->ImplementationLine : -1;
}

std::string LocationModuleName(const TSourceLocation& l, const TSourceModuleList& modules) {
    if (l.Module < 0) return "[System]";
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? WithoutPasExtension(PathName(module->LineFileName(l.Line))) : std::string();
}

std::string LocationFileName(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? module->LineFileName(l.Line) : std::string();
}

std::string LocationLineText(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? std::string(module->LineText(l.Line)) : std::string();
}

// File lines are stored 0-based with -1 for unknown, so adding 1 gives the usual numbering and 0
// for unknown.
int LocationLineNumber(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? module->LineNumberInFile(l.Line) + 1 : 0;
}

int LocationFormLineNumber(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? module->FormLineNumber(l.Line) + 1 : 0;
}

std::string LocationEncodingName(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return EncodingName(module ? std::string_view(module->ByteOrderMark) : std::string_view());
}

bool IsDpk(std::string_view fileName) { return FastSameText(ExtractFileExt(fileName), ".dpk"); }
bool IsDpr(std::string_view fileName) { return FastSameText(ExtractFileExt(fileName), ".dpr"); }

namespace {

template <typename LineText>
std::string ContextLines(const TSourceLocation& l, LineText&& lineText) {
    std::string text = "...\r\n";
    for (std::int64_t i = std::max<std::int64_t>(0, std::int64_t{l.Line} - 10); i <= l.Line; ++i) {
        std::string number = std::to_string(i + 1);
        if (number.size() < 6) number.resize(6, ' ');
        text += number;
        text += lineText(static_cast<int>(i));
        text += "\r\n";
    }
    text += "...";
    return text;
}

}  // namespace

// The numbers count lines of the module's joined text, so after an include they can differ from
// LocationLineNumber. Without a module the numbered lines have no text.
std::string ErrorContextLines(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return ContextLines(l, [module](int i) { return module ? module->LineText(i) : std::string_view(); });
}

std::string FormErrorContextLines(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return ContextLines(l, [module](int i) { return module ? module->FormLines.LineText(i) : std::string_view(); });
}

}  // namespace vordin
