// The parser-options frame: target compiler, files parsed, form-file format, search and exclusion
// lists, unit aliases, defines, $IF expressions, unit scopes and a few switches of one parser record.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vordin {

struct TParserOptions;
class TRadioGroup;

// The folder part of a path with its last separator; empty for a bare name.
std::string FolderOf(const std::string& path);

class TParserFrame : public QWidget {
public:
    explicit TParserFrame(QWidget* parent = nullptr);

    // Record to controls; the enable rules are left to UpdateControls.
    void LoadOptions(const TParserOptions& options);
    // Controls to the record; Path, Switches and FilesParsed stay as they are.
    void SaveOptions(TParserOptions& options) const;
    // Enable rules and the first form-format caption for the selected target.
    void UpdateControls();
    // The selected target index, -1 when none is.
    int Target() const;

    std::function<void(QObject* sender)> OnChange;
    std::function<void()> OnCompilerChange;
    int ListHelpContext = 0;
    bool ListStayOnTop = false;
    std::string MainFileFolder;

    QLabel* lblTarget;
    QComboBox* cbCompiler;
    TRadioGroup* gbFilesParsedMode;
    TRadioGroup* gbFormFilesFormat;
    QCheckBox* chkBreakOnMissingInc;
    QCheckBox* chkProjSettings;
    QCheckBox* chkAllowMultiByte;
    QLabel* lblSearchDirs;
    QLineEdit* txtSearchDirs;
    QPushButton* CmdSelSearchDirs;
    QCheckBox* chkDelphiLibPath;
    QCheckBox* chkDelphiBrowsingPath;
    QLabel* lblExcludedSearchDirs;
    QLineEdit* txtExcludedSearchDirs;
    QPushButton* CmdSelExcludedSearchDirs;
    QLabel* lblExcludedFiles;
    QLineEdit* txtExcludedFiles;
    QPushButton* CmdSelExcludedFiles;
    QLabel* lblUnitAliases;
    QLineEdit* txtUnitAliases;
    QPushButton* CmdSelUnitAliases;
    QLabel* lblCondDefines;
    QLineEdit* txtCondDefines;
    QPushButton* CmdSelCondDefines;
    QLabel* lblIdExcludeDirs;
    QLineEdit* txtIdExcludeDirs;
    QPushButton* CmdSelIdExcludeDirs;
    QLabel* lblIfExpressions;
    QLineEdit* txtIFExpressions;
    QPushButton* CmdSelIFExpressions;
    QLabel* lblNamespaces;
    QLineEdit* txtNamespaces;
    QPushButton* CmdNamespaces;
    QLabel* lblDefaultNamespace;
    QLineEdit* txtDefaultNameSpace;

private:
    void ChangeDone(QObject* sender);
    void ChangeDoneHint(QLineEdit* edit);
    void cbCompilerClick();
    // The list editor of a ".." button; the edit takes the list on OK.
    void EditList(QLineEdit* edit, const char* header, const char* caption, const char* checkLabel, bool browse,
                  bool wide, bool checkList);
    void CmdSelExcludedFilesClick();

    // Values the controls cannot show, written back as they came.
    int loadedCompiler_ = 0;
    int loadedFilesParsedMode_ = 0;
};

}  // namespace vordin
