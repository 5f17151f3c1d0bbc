#include "settings/ZAppOpt.h"

#include <filesystem>

#include "support/BFile.h"
#include "support/GAsmCode.h"
#include "support/GFolder.h"


namespace vordin {

namespace {

using A = TZebAppOptions;
using K = TOptionKey<A>;

constexpr std::string_view CommonSection = "Common";
constexpr std::string_view MRUSection = "MRU";

// System colours: tooltip and window backgrounds.
constexpr std::int32_t clInfoBk = -16777192;
constexpr std::int32_t clWindow = -16777211;

// Defaults as read; the window bounds are checked against the screen afterwards.
const K CommonKeys[] = {
    {"ProjectDir", &A::ProjectDir},
    {"CurrentProjectPath", &A::CurrentProjectPath},
    {"CurrentSourceDir", &A::CurrentSourceDir},
    {"FontName", &A::FontName, 0, "Courier New"},
    {"FontSize", &A::FontSize, 8},
    {"FontBold", &A::FontBold, 0},
    {"FontItalic", &A::FontItalic, 0},
    {"FontUnderline", &A::FontUnderline, 0},
    {"FontStrikeOut", &A::FontStrikeOut, 0},
    {"FontColor", &A::FontColor, 0},
    {"ViewerColor", &A::ViewerColor, clInfoBk},
    {"SplitterPos", &A::SplitterPos, 30},
    {"ShowToolbar", &A::ShowToolbar, 1},
    {"Left", &A::Left, -1},
    {"Top", &A::Top, -1},
    {"Height", &A::Height, -1},
    {"Width", &A::Width, -1},
    {"StayOnTop", &A::StayOnTop, 0},
    {"Arrangement", &A::Arrangement, 1},
    {"TreeExpandMode", &A::TreeExpandMode, 2},
    {"SourceViewMode", &A::SourceViewMode, 1},
    {"SourceExternalPath", &A::SourceExternalPath},
    {"SourceExternalCommand", &A::SourceExternalCommand},
    {"SourceTextFontName", &A::SourceTextFontName, 0, "Courier New"},
    {"SourceTextFontSize", &A::SourceTextFontSize, 8},
    {"SourceTextFontBold", &A::SourceTextFontBold, 0},
    {"SourceTextFontItalic", &A::SourceTextFontItalic, 0},
    {"SourceTextFontUnderline", &A::SourceTextFontUnderline, 0},
    {"SourceTextFontStrikeOut", &A::SourceTextFontStrikeOut, 0},
    {"SourceTextFontColor", &A::SourceTextFontColor, 0},
    {"SourceTextViewerColor", &A::SourceTextViewerColor, clInfoBk},
    {"SourceTextTabSize", &A::SourceTextTabSize, 8},
    {"SourceSplitterPos", &A::SourceSplitterPos, 50},
    {"SourceLineNumbers", &A::SourceLineNumbers, 1},
    {"BufferedViewer", &A::BufferedViewer, 1},
    {"TreeFontName", &A::TreeFontName, 0, "MS Sans Serif"},
    {"TreeFontSize", &A::TreeFontSize, 8},
    {"TreeFontBold", &A::TreeFontBold, 0},
    {"TreeFontItalic", &A::TreeFontItalic, 0},
    {"TreeFontUnderline", &A::TreeFontUnderline, 0},
    {"TreeFontStrikeOut", &A::TreeFontStrikeOut, 0},
    {"TreeBackColor", &A::TreeBackColor, clWindow},
    {"ShowWizard", &A::ShowWizard, 1},
    {"LoadProject", &A::LoadProject, 1},
    {"AutoSave", &A::AutoSave, 1},
    {"SuggestMainFileFolder", &A::SuggestMainFileFolder, 0},
    {"SubprogramDisplay", &A::SubprogramDisplay, 0, "subprogram"},
    {"ShowImplLineNumber", &A::ShowImplLineNumber, 0},
    {"InformNewVersions", &A::InformNewVersions, 1},
    {"LastInformedVersion", &A::LastInformedVersion},
    {"BufSize", &A::BufSize, 0},
    {"BufType", &A::BufType, 0},
    {"NumReportThreads", &A::NumReportThreads, 2},
};

// The settings file in folder, whatever the letter case of its name; empty when there is none.
std::string SettingsFileBesideProgram(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string best;
    if (folder.empty()) return best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (!FastSameText(name, SettingsFileName) || !it->is_regular_file(fileEc)) continue;
        if (name == SettingsFileName) return it->path().string();
        if (best.empty() || name < fs::path(best).filename().string()) best = it->path().string();
    }
    return best;
}

std::int32_t NineTenths(std::int32_t size) { return static_cast<std::int32_t>(size * 0.9); }

}  // namespace

std::span<const TOptionKey<TZebAppOptions>> AppCommonKeys() { return CommonKeys; }

TSettingsFolders UserSettingsFolders() {
    return {AppDataFolder, GetDocumentsSubFolder("Quendal", "VORDIN", "Projects"),
            ProgramFolder()};
}

void InitSettingsFolders(bool createReportFolder) {
    DefaultReportDir = (createReportFolder ? ForceDocumentsSubFolder : GetDocumentsSubFolder)(
        "Quendal", "VORDIN", "Projects\\Output\\");
}

TZebAppOptionsHandler::TZebAppOptionsHandler(TSettingsFolders folders, TScreenSize screen)
    : MultiOptions(folders.ExeFolder), Folders(std::move(folders)), Screen(screen) {}

std::string TZebAppOptionsHandler::GetFileName() const { return Folders.AppData + std::string(SettingsFileName); }

void TZebAppOptionsHandler::SetDefaults(bool apply) {
    if (!apply) return;
    SetKeyDefaults<A>(Options, CommonKeys);
    Options.ProjectDir = Folders.ExeFolder + "/Projects";
    Options.CurrentSourceDir = Folders.ExeFolder;
    Options.Height = NineTenths(Screen.Height);
    Options.Width = NineTenths(Screen.Width);
}

void TZebAppOptionsHandler::LoadFromFile(TStringList* mru) {
    SetDefaults(true);
    CornerOffScreen = false;
    const std::string fileName = GetFileName();
    if (Folders.AppData.empty()) return;

    std::error_code ec;
    const std::string shipped = SettingsFileBesideProgram(Folders.ExeFolder);
    if (!shipped.empty() && !std::filesystem::exists(fileName, ec))
        CopyFileContents(shipped, fileName);

    {
        const TExtendedIniFile ini(fileName);
        ReadKeys<A>(ini, CommonSection, Options, CommonKeys, false);
        if (Options.ProjectDir.empty()) Options.ProjectDir = Folders.ProjectsDir;
        if (Options.SplitterPos < 0) Options.SplitterPos = 0;
        if (Options.SourceSplitterPos < 0) Options.SourceSplitterPos = 0;
        CornerOffScreen = Options.Left > Screen.Width || Options.Top > Screen.Height;
        if (Options.Left > Screen.Width) Options.Left = 100;
        if (Options.Top > Screen.Height) Options.Top = 100;
        if (Options.Height < 460) Options.Height = NineTenths(Screen.Height);
        if (Options.Width < 620) Options.Width = NineTenths(Screen.Width);
        if (mru) ReadListKey(ini, MRUSection, "Path", *mru);
    }
    // Each part is read whole; what could not be read is raised at the end.
    std::string errors;
    ReadNotingErrors(errors, [&] { TemplateOptions.LoadFromFile(fileName); });
    ReadNotingErrors(errors, [&] { MultiOptions.LoadFromFile(fileName); });
    RaiseReadErrors(errors);
}

void TZebAppOptionsHandler::SaveToFile(const TStringList& mru, std::int32_t left, std::int32_t top,
                                       std::int32_t height, std::int32_t width) const {
    if (Folders.AppData.empty()) return;
    TExtendedIniFile ini(GetFileName());
    // A remembered path that a line cannot hold is left out, not the whole file: a folder keeps the value
    // stored before (read from the file on disk), the open project's path is left empty.
    A saved = Options;
    for (const K& k : CommonKeys) {
        const auto* field = std::get_if<std::string A::*>(&k.Field);
        if (!field || IniValueFits(saved.**field)) continue;
        saved.**field = *field == &A::CurrentProjectPath ? std::string() : ini.ReadString(CommonSection, k.Key, "");
    }
    TStringList kept;
    for (const auto& entry : mru.Items)
        if (IniValueFits(entry.Text)) kept.Add(entry.Text);
    ClearIniSections(ini);
    WriteKeys<A>(ini, CommonSection, saved, CommonKeys);
    ini.WriteInteger(CommonSection, "Left", left < 0 ? 0 : left);
    ini.WriteInteger(CommonSection, "Top", top < 0 ? 0 : top);
    ini.WriteInteger(CommonSection, "Height", height);
    ini.WriteInteger(CommonSection, "Width", width);
    WriteListKey(ini, MRUSection, "Path", kept, kept.Count());
    TemplateOptions.WriteTo(ini);
    MultiOptions.WriteTo(ini);
    ini.UpdateFile();
}

}  // namespace vordin
