// The parse driver of one analysis run: prepares the run's tables from the parser options, runs the
// parse on the worker and owns everything the reports read until the run's data is released.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "PPasElem.h"
#include "PSrcMod.h"
#include "support/BUtils.h"
#include "support/GTimer.h"
#include "support/StringList.h"

namespace vordin {

class TAbsElement;
class TDirectiveHandler;
class TIncludeFileCache;
class TNamespaceHandler;
struct TParserOptions;

// The error of a run whose settings name no main file.
inline constexpr std::string_view NoMainFileText = "The project names no main file";

class TCodeHandler {
public:
    // Binds the status and progress reports to the handler's own posts, keeps the caller's lists
    // (each may be null) and runs Setup once.
    TCodeHandler(std::string_view projectFile, const TParserOptions& options, bool suppressedLines,
                 std::string_view suppressedLineMarker, const TStringList* searchStrings, TStringList* searchHits,
                 TStringList* searchMisses, TStringList* repeatedLines);
    TCodeHandler(const TCodeHandler&) = delete;
    TCodeHandler& operator=(const TCodeHandler&) = delete;
    ~TCodeHandler();

    // Prepares a run (GUI thread); first releases what an earlier Setup built.
    void Setup(std::string_view projectFile, const TParserOptions& options, bool suppressedLines,
               std::string_view suppressedLineMarker);
    // The run (worker thread). Never raises: the outcome is ErrorText, empty after a clean run.
    void Run();
    // Frees every module's parser; the tables stay readable.
    void FreeParsers();
    // Releases all data of the run: the element pools are reset before the tables are freed.
    void Cleanup();

    // The two reports of the run; each first honours a stop request (ECancelled).
    void PostStatusText(const std::string& prefix, const std::string& name);
    void PostProgress(std::int32_t current, std::int32_t increment);

    // Whether the element's module file lies in the main file's folder, or in it or below it.
    bool IsInMainFolder(const TAbsElement* element) const;
    bool IsBelowMainFolder(const TAbsElement* element) const;

    // What every module of the run shares, as handed to the modules that the run creates.
    TModuleRunData RunData() const;

    // Run's steps that the module parser and the reference passes provide, called in this order.
    // ParseModules parses the main module and every unit it reaches (TSourceModule::Parse, set by the
    // constructor). An empty pass is skipped.
    std::function<void(TSourceModule& mainModule)> ParseModules;
    std::function<void()> PropagateDescendantReferences;
    std::function<void()> PropagateOverrideReferences;
    // The clock of the time measurement; empty means the steady clock.
    TDateTimeClock Clock;

    std::unique_ptr<TDirectiveHandler> DirectiveHandler;
    std::unique_ptr<TSourceModuleList> Modules;
    TParseContext Context;
    std::unique_ptr<TNamespaceHandler> NamespaceHandler;
    std::unique_ptr<TIncludeFileCache> IncludeCache;
    std::string ErrorText;
    std::string SpeedText;
    std::string ElapsedText;
    TStatusEvent OnStatus;
    TProgressEvent OnProgress;
    // Module names in the order their interface passes finished; object = module index.
    std::unique_ptr<TStringList> ParseOrder;
    std::unique_ptr<TStringList> AliasNames;
    std::unique_ptr<TStringList> AliasTargets;
    std::unique_ptr<TStringList> Switches;
    // Marked lists: object 1 covers the folder's subfolders too.
    std::unique_ptr<TStringList> IdExcludeFolders;
    std::string MainFile;
    TTargetVersion Target = 0;
    bool ProjSettingsMode = false;
    bool AllowMultiByte = false;
    bool BreakOnMissingInc = false;
    std::int32_t FilesParsed = 0;
    std::int32_t FilesParsedMode = 0;
    bool FormsAsDFM = true;
    std::string IdExcludeDirs;
    std::string UnitAliases;
    // The options' switch list; read by Setup only.
    const TStringList* OptionSwitches = nullptr;
    std::string Defines;
    // Absolute folders, sorted, without the main file's folder, which is searched first anyway.
    std::string SearchDirs;
    std::string ExcludedSearchDirs;
    std::unique_ptr<TStringList> ExcludedSearchFolders;
    std::unique_ptr<TStringList> SearchFolderList;  // SearchDirs split
    std::unique_ptr<TStringList> ExcludedFileList;  // ExcludedFiles split
    std::string ExcludedFiles;
    bool AppendDelphiBrowsingPath = false;
    bool AppendDelphiLibPath = false;
    std::string IFExpressions;
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    const TStringList* SearchStrings = nullptr;
    TStringList* SearchHits = nullptr;
    TStringList* SearchMisses = nullptr;
    TStringList* RepeatedLines = nullptr;
    // Path macros expanded or not found; sorted, duplicates ignored.
    TStringList MacroLog;

    // Locates the main module's file, loads it with its include files and scans it, without parsing
    // anything (a stand-in step for tests). A main module whose file is not found keeps no source.
    static void LoadMainModule(TSourceModule& module);

private:
    void RunSteps();
    void AddPlaceholderModules();
    void MakeMainFileAbsolute(std::string_view projectFolder);
    void PrepareSearchDirs();
    void PrepareFolderList(TStringList& list);
    // The folders of the element's module file and of the main file; false when either has none.
    bool ModuleAndMainFolder(const TAbsElement* element, std::string& folder, std::string& mainFolder) const;
};

}  // namespace vordin
