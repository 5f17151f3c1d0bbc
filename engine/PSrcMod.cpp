#include "engine/PSrcMod.h"

#include <algorithm>

#include "engine/PCodUtil.h"
#include "platform/ShellMessages.h"
#include "platform/VordinError.h"
#include "support/GAsmCode.h"
#include "support/GSList.h"
#include "support/GString.h"
#include "support/GThread.h"

namespace vordin {

TStringList DirectUnitNames;
TStringList UsesInUnitNames;
TStringList UsesInFileNames;

namespace {

std::string_view FileNameOnly(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string WithoutPasExtension(std::string_view name) {
    if (EndsWithText(name, ".pas")) name.remove_suffix(4);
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
    if (Run.Modules) ModuleIndex = Run.Modules->Add(Name, this);
}

TSourceModule::~TSourceModule() = default;

int TSourceModule::IndexOfModule(std::string_view name) const {
    return Run.Modules ? Run.Modules->IndexOf(name) : -1;
}

void TSourceModule::AddFileEntries(TStringList& list) const {
    if (Files.Empty()) return;
    list.Add(UnitName() + ";" + Files[0]);
    for (int i = 1; i < Files.Count(); ++i) list.Add(WithoutPasExtension(FileNameOnly(Files[i])) + ";" + Files[i]);
}

std::string_view TSourceModule::LineText(int line) const { return SourceLines.LineText(line); }

int TSourceModule::LineNumberInFile(int line) const {
    return line >= 0 && line < SourceLines.Count() ? SourceLines.GetFileLine(line) : -1;
}

std::string TSourceModule::LineFileName(int line) const {
    if (line >= 0 && line < SourceLines.Count()) {
        const int file = SourceLines.GetFileIndex(line);
        if (file > 0 && file < Files.Count()) return Files[file];
    }
    return UnitName();
}

bool TSourceModule::IsLineSuppressed(int line) const { return SourceLines.IsSuppressed(line); }

int TSourceModule::FormLineNumber(int line) const {
    return line >= 0 && line < FormLines.Count() ? FormLines.GetFileLine(line) : -1;
}

std::string TSourceModule::FormFileName() const { return std::string(FileNameOnly(FormFile)); }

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

void TSourceModuleList::FreeModules() {
    for (int i = 0; i < FList.Count(); ++i) delete reinterpret_cast<TSourceModule*>(FList.Object(i));
    FList.Clear();
}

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
    return module ? WithoutPasExtension(FileNameOnly(module->LineFileName(l.Line))) : std::string();
}

std::string LocationFileName(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? module->LineFileName(l.Line) : std::string();
}

std::string LocationLineText(const TSourceLocation& l, const TSourceModuleList& modules) {
    const TSourceModule* module = modules.FindModule(l.Module);
    return module ? std::string(module->LineText(l.Line)) : std::string();
}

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

bool IsDpk(std::string_view fileName) { return EndsWithText(FileNameOnly(fileName), ".dpk"); }
bool IsDpr(std::string_view fileName) { return EndsWithText(FileNameOnly(fileName), ".dpr"); }

std::string ErrorContextLines(const TSourceLocation& l, const TSourceModuleList& modules) {
    std::string text = "...\r\n";
    const TSourceModule* module = modules.FindModule(l.Module);
    for (std::int64_t i = std::max<std::int64_t>(0, std::int64_t{l.Line} - 10); i <= l.Line; ++i) {
        std::string number = std::to_string(i + 1);
        if (number.size() < 6) number.resize(6, ' ');
        text += number;
        if (module) text += module->LineText(static_cast<int>(i));
        text += "\r\n";
    }
    text += "...";
    return text;
}

}  // namespace vordin
