// Application options: the per-user settings file "VORDIN.INI" with the reopen list, the template
// options of new projects and the multi-project options.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "settings/ZCodOpt.h"
#include "settings/ZMuOpt.h"
#include "settings/ZOptKeys.h"
#include "support/StringList.h"

namespace vordin {

inline constexpr std::string_view SettingsFileName = "VORDIN.INI";

// The primary screen in pixels, for the window geometry.
struct TScreenSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The folders the settings come from.
struct TSettingsFolders {
    std::string AppData;      // per-user settings folder ending in "/"; empty when there is none
    std::string ProjectsDir;  // documents/VORDIN/Projects; empty without a documents folder
    std::string ExeFolder;    // the program's folder, no trailing "/"
};

// The folders of the running program and its user (AppDataFolder must be set up first).
TSettingsFolders UserSettingsFolders();

// Start-up, before any handler exists: DefaultReportDir := the per-user report folder,
// documents/VORDIN/Projects/Output/ (empty without a documents folder), created when missing when
// createReportFolder.
void InitSettingsFolders(bool createReportFolder = true);

// Plain data, empty until the handler loads or sets defaults.
struct TZebAppOptions {
    std::string CurrentProjectPath;
    std::string CurrentSourceDir;
    std::string ProjectDir;
    std::string FontName;
    std::int32_t FontSize{};
    bool FontBold{}, FontItalic{}, FontUnderline{}, FontStrikeOut{};
    std::int32_t FontColor{};
    std::int32_t ViewerColor{};
    std::int32_t SplitterPos{};
    bool ShowToolbar{};
    std::int32_t Left{}, Top{}, Width{}, Height{};
    bool StayOnTop{};
    std::int32_t Arrangement{};
    std::int32_t TreeExpandMode{};
    std::int32_t SourceViewMode{};
    std::string SourceExternalPath;
    std::string SourceExternalCommand;
    std::string SourceTextFontName;
    std::int32_t SourceTextFontSize{};
    bool SourceTextFontBold{}, SourceTextFontItalic{}, SourceTextFontUnderline{}, SourceTextFontStrikeOut{};
    std::int32_t SourceTextFontColor{};
    std::int32_t SourceTextViewerColor{};
    std::int32_t SourceTextTabSize{};
    std::int32_t SourceSplitterPos{};
    bool SourceLineNumbers{};
    bool BufferedViewer{};
    std::string TreeFontName;
    std::int32_t TreeFontSize{};
    bool TreeFontBold{}, TreeFontItalic{}, TreeFontUnderline{}, TreeFontStrikeOut{};
    std::int32_t TreeBackColor{};
    bool ShowWizard{}, LoadProject{}, AutoSave{}, SuggestMainFileFolder{};
    std::string SubprogramDisplay;
    bool ShowImplLineNumber{};
    bool InformNewVersions{};
    std::string LastInformedVersion;
    std::int32_t BufSize{}, BufType{};
    std::int32_t NumReportThreads{};
};

// The keys of "Common" in the order written.
std::span<const TOptionKey<TZebAppOptions>> AppCommonKeys();

class TZebAppOptionsHandler {
public:
    TZebAppOptionsHandler(TSettingsFolders folders, TScreenSize screen);

    TZebAppOptions Options{};
    TProjectOptionsHandler TemplateOptions{true};
    TMultiProjectOptionsHandler MultiOptions;
    // The last LoadFromFile found "Left" or "Top" beyond the screen's width or height (and read it as 100):
    // the window is placed afresh.
    bool CornerOffScreen = false;

    // The per-user folder followed by "VORDIN.INI"; the bare name without a per-user folder.
    std::string GetFileName() const;
    void SetDefaults(bool apply);
    // Reads the settings file (copied first from beside the program when the user has none) and the
    // template and multi-project options in it; appends the reopen list to mru when given. Without a
    // per-user folder nothing is read. A value that cannot be read keeps its default: every part is
    // still read, then EConvertError names each such key with the file.
    void LoadFromFile(TStringList* mru);
    // Writes the whole settings file in one save. Without a per-user folder nothing is written. A remembered
    // path holding a line break is left out: a reopen entry is dropped, CurrentProjectPath is written empty
    // and any other such value as the file held it.
    void SaveToFile(const TStringList& mru, std::int32_t left, std::int32_t top, std::int32_t height,
                    std::int32_t width) const;

private:
    TSettingsFolders Folders;
    TScreenSize Screen;
};

}  // namespace vordin
