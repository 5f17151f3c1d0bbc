#include "PManager.h"

#include "PCache.h"
#include "PCodDir.h"
#include "PCodElem.h"
#include "PIdeOpt.h"
#include "PFile.h"
#include "PNamspac.h"
#include "POptions.h"
#include "PPreDef.h"
#include "PPropag.h"
#include "engine/keywords/PKeyword.h"
#include "platform/Allocator.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "support/BFile.h"
#include "support/GErrors.h"
#include "support/GSList.h"
#include "support/GString.h"
#include "support/GThread.h"

namespace vordin {

namespace {

constexpr char DegreeSign = '\xB0';

std::unique_ptr<TStringList> SortedUniqueList() {
    auto list = std::make_unique<TStringList>();
    list->Sorted = true;
    list->Duplicates = TDuplicates::dupIgnore;
    return list;
}

}  // namespace

TCodeHandler::TCodeHandler(std::string_view projectFile, const TParserOptions& options, bool suppressedLines,
                           std::string_view suppressedLineMarker, const TStringList* searchStrings,
                           TStringList* searchHits, TStringList* searchMisses, TStringList* repeatedLines)
    : SuppressedLines(suppressedLines),
      SuppressedLineMarker(suppressedLineMarker),
      SearchStrings(searchStrings),
      SearchHits(searchHits),
      SearchMisses(searchMisses),
      RepeatedLines(repeatedLines) {
    OnStatus = [this](const std::string& prefix, const std::string& name) { PostStatusText(prefix, name); };
    OnProgress = [this](std::int32_t current, std::int32_t increment) { PostProgress(current, increment); };
    ParseModules = [](TSourceModule& mainModule) { mainModule.Parse(); };
    PropagateDescendantReferences = [this] { vordin::PropagateDescendantReferences(Context, Target); };
    PropagateOverrideReferences = [this] { vordin::PropagateOverrideReferences(Context, Target); };
    MacroLog.Sorted = true;
    MacroLog.Duplicates = TDuplicates::dupIgnore;
    Setup(projectFile, options, suppressedLines, suppressedLineMarker);
}

TCodeHandler::~TCodeHandler() { Cleanup(); }

void TCodeHandler::MakeMainFileAbsolute(std::string_view projectFolder) {
    if (MainFile.empty()) return;
    // A relative main file lies beside the project file; without one, in the current folder.
    MainFile = MakeAbsoluteTo(MainFile, projectFolder);
}

void TCodeHandler::PrepareSearchDirs() {
    // Each folder made absolute against the main folder; duplicates (whatever their spelling) and the
    // main folder itself go, the rest stays in the order of the normalised list.
    const std::string mainFolder(PathFolder(MainFile));
    TStringList items;
    SemicolonTextToTrimmedList(SearchDirs, items);
    auto folders = SortedUniqueList();
    for (const auto& item : items.Items) {
        if (item.Text.empty()) continue;
        const std::string folder = MakeAbsoluteTo(item.Text, mainFolder);
        if (!mainFolder.empty() && SamePathText(folder, mainFolder)) continue;
        folders->Add(folder);
    }
    SearchDirs = StringsToSemicolonText(*folders);
}

void TCodeHandler::PrepareFolderList(TStringList& list) {
    const std::string mainFolder(PathFolder(MainFile));
    TStringList prepared;
    for (const auto& item : list.Items) {
        std::string folder(TrimView(item.Text));
        ExpandPathMacros(folder, Target, nullptr);
        folder = Trim(folder);
        if (folder.empty()) continue;
        prepared.Add(MakeAbsoluteTo(folder, mainFolder), item.Object);
    }
    list = std::move(prepared);
}

void TCodeHandler::Setup(std::string_view projectFile, const TParserOptions& options, bool suppressedLines,
                         std::string_view suppressedLineMarker) {
    if (Modules) Cleanup();
    ClearFolderCache();
    ForgetSearchFolders();
    UsesInUnitNames.Clear();
    UsesInFileNames.Clear();

    Target = options.Compiler;
    MainFile = options.Path;
    ProjSettingsMode = options.ProjSettingsMode;
    AllowMultiByte = options.AllowMultiByte;
    BreakOnMissingInc = options.BreakOnMissingInc;
    FilesParsed = options.FilesParsed;
    FilesParsedMode = options.FilesParsedMode;
    FormsAsDFM = options.FormsAsDFM;
    IdExcludeDirs = options.IdExcludeDirs;
    UnitAliases = options.UnitAliases;
    Defines = options.Defines;
    SearchDirs = options.SearchDirs;
    ExcludedSearchDirs = options.ExcludedSearchDirs;
    ExcludedFiles = options.ExcludedFiles;
    AppendDelphiBrowsingPath = options.AppendDelphiBrowsingPath;
    AppendDelphiLibPath = options.AppendDelphiLibPath;
    IFExpressions = options.IFExpressions;
    OptionSwitches = &options.Switches;
    std::string namespaces = options.Namespaces;
    std::string defaultNamespace = options.DefaultNamespace;
    SuppressedLines = suppressedLines;
    SuppressedLineMarker = suppressedLineMarker;

    AliasNames = std::make_unique<TStringList>();
    AliasTargets = std::make_unique<TStringList>();
    Switches = SortedUniqueList();
    IdExcludeFolders = std::make_unique<TStringList>();
    SemicolonTextToMarkedStrings(IdExcludeDirs, *IdExcludeFolders);
    ExcludedSearchFolders = std::make_unique<TStringList>();
    SemicolonTextToMarkedStrings(ExcludedSearchDirs, *ExcludedSearchFolders);

    const std::string projectFolder(PathFolder(NormalizePath(projectFile)));
    ExpandPathMacros(MainFile, Target, &MacroLog);
    MakeMainFileAbsolute(projectFolder);

    if (SearchHits) SearchHits->Clear();
    if (SearchMisses) SearchMisses->Clear();
    if (RepeatedLines) RepeatedLines->Clear();
    MacroLog.Clear();

    if (OptionSwitches)
        for (const auto& item : OptionSwitches->Items) Switches->Add(item.Text);

    if (AppendDelphiBrowsingPath) AddBrowsingPath(Target, SearchDirs);
    if (AppendDelphiLibPath) AddLibraryPath(Target, SearchDirs);

    if (IsDpr(MainFile) && Target >= 1) {
        TStringList scratch;
        if (Target >= 13) scratch = *Switches;
        std::string searchPath, aliases, definesText;
        if (ProjSettingsMode && ReadIdeProjectOptions(MainFile, Target, scratch, searchPath, aliases, definesText,
                                                      namespaces, defaultNamespace)) {
            Switches = SortedUniqueList();
            for (const auto& item : scratch.Items) Switches->Add(item.Text);
            for (std::string* text : {&definesText, &searchPath, &aliases})
                if (!text->empty() && text->back() != ';') *text += ';';
            Defines = definesText + Defines;
            SearchDirs = searchPath + SearchDirs;
            UnitAliases = aliases + UnitAliases;
        }
    }

    ExpandPathMacros(MainFile, Target, &MacroLog);
    MakeMainFileAbsolute(projectFolder);
    ExpandPathMacros(SearchDirs, Target, &MacroLog);
    ExpandPathMacros(ExcludedFiles, Target, &MacroLog);

    Defines = NormalizeSemicolonList(Defines);
    SearchDirs = NormalizeSemicolonList(SearchDirs);
    ExcludedFiles = NormalizeSemicolonList(ExcludedFiles);
    UnitAliases = NormalizeSemicolonList(UnitAliases);
    PrepareSearchDirs();
    SearchFolderList = std::make_unique<TStringList>();
    SemicolonTextToStrings(SearchDirs, *SearchFolderList);
    ExcludedFileList = std::make_unique<TStringList>();
    SemicolonTextToStrings(ExcludedFiles, *ExcludedFileList);

    SplitUnitAliases(UnitAliases, *AliasNames, *AliasTargets);

    PrepareFolderList(*IdExcludeFolders);
    PrepareFolderList(*ExcludedSearchFolders);

    Modules = std::make_unique<TSourceModuleList>();
    DirectiveHandler = std::make_unique<TDirectiveHandler>(Defines, *Switches, IFExpressions, Target);

    NamespaceHandler = std::make_unique<TNamespaceHandler>();
    SemicolonTextToStrings(namespaces, NamespaceHandler->UnitScopes);
    NamespaceHandler->DefaultNamespace = defaultNamespace;

    IncludeCache = std::make_unique<TIncludeFileCache>();
    ParseOrder = std::make_unique<TStringList>();

    CreateParseContext(Context);

    SetKeywordTarget(Target);
}

TModuleRunData TCodeHandler::RunData() const {
    TModuleRunData run;
    run.Modules = Modules.get();
    run.Context = &Context;
    run.DirectiveHandler = DirectiveHandler.get();
    run.NamespaceHandler = NamespaceHandler.get();
    run.ParseOrder = ParseOrder.get();
    run.IncludeCache = IncludeCache.get();
    run.SearchDirs = SearchDirs;
    run.SearchFolderList = SearchFolderList.get();
    run.ExcludedFileList = ExcludedFileList.get();
    run.ExcludedFiles = ExcludedFiles;
    run.ExcludedSearchFolders = ExcludedSearchFolders.get();
    run.IdExcludeFolders = IdExcludeFolders.get();
    run.AliasNames = AliasNames.get();
    run.AliasTargets = AliasTargets.get();
    run.Target = Target;
    run.AllowMultiByte = AllowMultiByte;
    run.BreakOnMissingInc = BreakOnMissingInc;
    run.FilesParsed = FilesParsed;
    run.FilesParsedMode = FilesParsedMode;
    run.FormsAsDFM = FormsAsDFM;
    run.SuppressedLines = SuppressedLines;
    run.SuppressedLineMarker = SuppressedLineMarker;
    run.SearchStrings = SearchStrings;
    run.SearchHits = SearchHits;
    run.SearchMisses = SearchMisses;
    run.RepeatedLines = RepeatedLines;
    run.OnStatus = OnStatus;
    run.OnProgress = OnProgress;
    return run;
}

void TCodeHandler::LoadMainModule(TSourceModule& module) {
    if (module.Level == 0) DirectUnitNames.Clear();
    if (module.Run.FilesParsed < 0 || module.Run.FilesParsed > 2) return;  // an unknown depth parses nothing
    std::string path;
    if (!module.Locate(path)) return;
    module.AddFile(path);
    module.LineCounter = 0;
    ProgressCurrentLine = 0;
    module.Reported = true;
    module.LoadSource(path, false);
    module.SourceLines.Scan();
}

void TCodeHandler::Run() {
    // A run after one that ran out of memory keeps its reserve again.
    KeepMemoryReserve();
    ParsedLines = 0;
    ErrorText.clear();
    SpeedText.clear();
    ElapsedText.clear();
    if (!Modules) {
        ErrorText = "The run was not prepared";
        return;
    }
    if (MainFile.empty()) {
        ErrorText = NoMainFileText;
        return;
    }
    if (!FileExistsNoCase(MainFile)) {
        ErrorText = "Cannot find " + MainFile;
        return;
    }
    if (Target < 0 || Target >= TargetVersionCount) {
        ErrorText = "Unknown target compiler " + std::to_string(Target) + " (0 to " +
                    std::to_string(TargetVersionCount - 1) + " are known)";
        return;
    }
    try {
        RunSteps();
    } catch (...) {
        ErrorText = CurrentExceptionText();
        try {
            PostProgress(0, 0);
        } catch (...) {
            // A stop request that arrived after the error replaces it.
            ErrorText = CurrentExceptionText();
        }
    }
}

void TCodeHandler::RunSteps() {
    LoadPredefined(Context, Target);
    std::unique_ptr<TTimeMeasurer> measure;
    StartTimeMeasure(measure, Clock);

    std::string name(PathName(MainFile));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    auto mainModule = std::make_unique<TSourceModule>(0, name, MainFile, PathFolder(MainFile), IsDpk(MainFile),
                                                      IsDpr(MainFile), RunData());
    TSourceModule& main = *mainModule.release();  // the module list holds it now; Cleanup frees it
    if (ParseModules) ParseModules(main);

    if (PropagateDescendantReferences) PropagateDescendantReferences();
    if (PropagateOverrideReferences) PropagateOverrideReferences();

    const std::string text = StopTimeMeasureWithRate(measure, static_cast<double>(ParsedLines.load()));
    const std::size_t degree = text.find(DegreeSign);
    ElapsedText = text.substr(0, degree);
    SpeedText = degree == std::string::npos ? std::string() : text.substr(degree + 1);
    PostProgress(0, 0);

    AddPlaceholderModules();
}

void TCodeHandler::AddPlaceholderModules() {
    TPascalElements* table = Context.Table(csModules);
    if (!table) return;
    for (int i = 0; i < Modules->Count(); ++i) {
        if (Modules->HasSource(i)) continue;
        auto element = std::make_unique<TModule>(Modules->GetModuleName(i), mkUnit, NullLocation);
        table->Add(element.get());
        element.release();  // the module table owns its elements
    }
}

void TCodeHandler::FreeParsers() {
    if (!Modules) return;
    for (int i = 0; i < Modules->Count(); ++i) Modules->GetModule(i)->FreeParser();
}

void TCodeHandler::Cleanup() {
    // Pooled elements stay valid until here; the pools are reset before the tables go.
    if (!Context.Empty()) FreeParseContext(Context);
    if (Modules) {
        for (int i = Modules->Count() - 1; i >= 0; --i) delete Modules->FindModule(i);
    }
    ParseOrder.reset();
    IncludeCache.reset();
    NamespaceHandler.reset();
    DirectiveHandler.reset();
    Modules.reset();
    AliasNames.reset();
    AliasTargets.reset();
    Switches.reset();
    ExcludedSearchFolders.reset();
    SearchFolderList.reset();
    ExcludedFileList.reset();
    IdExcludeFolders.reset();
}

void TCodeHandler::PostStatusText(const std::string& prefix, const std::string& name) {
    if (StopRequested.exchange(false)) {
        ErrorText = "Cancelled by user";
        throw ECancelled();
    }
    vordin::PostStatusText(prefix, name);
}

void TCodeHandler::PostProgress(std::int32_t current, std::int32_t increment) {
    if (StopRequested.exchange(false)) {
        ErrorText = "Cancelled by user";
        throw ECancelled();
    }
    vordin::PostProgress(current, increment);
}

bool TCodeHandler::ModuleAndMainFolder(const TAbsElement* element, std::string& folder,
                                       std::string& mainFolder) const {
    if (!element || !Modules) return false;
    const TSourceModule* module = Modules->FindModule(element->GetModuleIndex());
    const TSourceModule* main = Modules->FindModule(0);
    if (!module || !main || module->Files.Empty() || main->Files.Empty()) return false;
    folder = PathFolder(NormalizePath(module->Files[0]));
    mainFolder = PathFolder(NormalizePath(main->Files[0]));
    return true;
}

bool TCodeHandler::IsInMainFolder(const TAbsElement* element) const {
    std::string folder, mainFolder;
    return ModuleAndMainFolder(element, folder, mainFolder) && SamePathText(folder, mainFolder);
}

bool TCodeHandler::IsBelowMainFolder(const TAbsElement* element) const {
    std::string folder, mainFolder;
    return ModuleAndMainFolder(element, folder, mainFolder) && PathIsInside(folder, mainFolder, true);
}

}  // namespace vordin
