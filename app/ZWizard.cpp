/*
 * Builds the four-page analyzer wizard and moves settings between its controls and the caller's
 * option records. The dialog works on its own copies of both records: OptionsToControls fills the
 * widgets from them at the end of construction, and ControlsToOptions writes the widgets back.
 * RunAnalyzerWizard assigns the copies to the caller's records only after Finish. The main-file
 * edit is shared state, since it decides whether two of the pages are complete. The checked
 * compiler item likewise decides which controls on the paths page are enabled.
 */
#include "app/ZWizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <iterator>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FileFilters.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "platform/PathNames.h"

namespace vordin {

namespace {

// Help context handed to each list editor opened from the paths page.
constexpr int ListEditorHelp = 53;

// The position in this table is the button id on the compiler page and the value stored in
// ParserOptions.Compiler. Inserting or reordering entries would therefore change the meaning of
// stored targets and of the thresholds in CompilerChanged.
const char* const CompilerNames[] = {
    "Borland Pascal 7 (or earlier)", "Delphi 1", "Delphi 2", "Delphi 3", "Delphi 4", "Delphi 5", "Delphi 6",
    "Delphi 7", "Delphi 8 for .NET", "Delphi 2005 (Win32)", "Delphi 2005 (.NET)", "Delphi 2006 (Win32)",
    "Delphi 2006 (.NET)", "Delphi 2007 (Win32)", "Delphi 2007 (.NET)", "Delphi 2009 (Win32)",
    "Delphi 2010 (Win32)", "Delphi XE (Win32)", "Delphi XE2 (Win32)", "Delphi XE2 (Win64)", "Delphi XE2 (OSX)",
    "Delphi XE3 (Win32)", "Delphi XE3 (Win64)", "Delphi XE3 (OSX)"};
constexpr int CompilerCount = static_cast<int>(std::size(CompilerNames));

QPushButton* EllipsisButton(QWidget* parent) {
    QPushButton* button = NewBrowseButton(parent, 0, 0);
    button->setFixedSize(21, 21);  // a cell of the page's grid
    return button;
}

// One row of the paths page: the label above, the edit with its ".." button beside.
void EditRow(QGridLayout& grid, int& row, QLabel*& label, const QString& caption, QLineEdit*& edit,
             QPushButton*& button, QWidget* page) {
    // The row counter moves on by two and is left at the next free row. Starting from 0, the label
    // takes row 0 across both columns, the edit and its button share row 1, and the caller
    // continues at 2.
    label = new QLabel(caption, page);
    edit = new QLineEdit(page);
    button = EllipsisButton(page);
    grid.addWidget(label, row++, 0, 1, 2);
    grid.addWidget(edit, row, 0);
    grid.addWidget(button, row++, 1);
}

}  // namespace

// A page whose Path has not been set counts as incomplete, so its button stays disabled.
bool TMainFileGatedPage::isComplete() const { return Path && !Path->text().isEmpty(); }

// The records are copied, so nothing the user does here reaches the caller's objects directly. The
// order of the steps matters: the pages create the widgets, then the compiler signal is connected,
// then the stored values are loaded, and the remaining signals come last.
TAnalyzerWizardDialog::TAnalyzerWizardDialog(const TZebAppOptions& appOptions, const TProjectOptions& projectOptions,
                                             QWidget* parent)
    : QWizard(parent), FAppOptions(appOptions), FProjectOptions(projectOptions) {
    setObjectName(QStringLiteral("AnalyzerWizardDialog"));
    // CustomizeWindowHint switches off the default title bar decorations, so only those listed
    // here are requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Analyzer Wizard"));
    // F1: the page on projects, which tells what the wizard sets up.
    SetHelpContext(*this, 5);
    InstallHelpKey(*this);
    setWizardStyle(QWizard::ClassicStyle);
    // Going back keeps what was typed; the welcome page has no Back button.
    setOptions(QWizard::IndependentPages | QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Analyze"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    button(QWizard::FinishButton)->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));

    // The selected-files page must be built before the paths page, which takes over its txtPath
    // pointer. All four must exist before OptionsToControls, which touches widgets on each of
    // them.
    BuildWelcomePage();
    BuildSelectedFilesPage();
    BuildCompilerPage();
    BuildPathsPage();
    setStartId(WelcomePage);
    setFixedSize(540, 411);

    // Connected before OptionsToControls, so that checking the stored compiler there also sets the
    // enabled state of the paths page. Changing the selection toggles two buttons, one off and one
    // on; only the one switched on is passed along.
    connect(CompilerItems, &QButtonGroup::idToggled, this, Guarded([this](int id, bool on) {
                if (on) CompilerChanged(id);
            }));
    OptionsToControls();
    // Loading the stored path above does not go through this slot. That is harmless, because
    // isComplete reads the edit itself whenever a page is asked.
    connect(txtPath, &QLineEdit::textChanged, this, Guarded([this] { txtPathChange(); }));
    connect(CmdSelectPath, &QPushButton::clicked, this, Guarded([this] { CmdSelectPathClick(); }));
    connect(CmdSelSearchDirs, &QPushButton::clicked, this, Guarded([this] {
                SelectListInto(txtSearchDirs, "Ordered list of search folders", " Select search folders", true, false);
            }));
    connect(CmdSelUnitAliases, &QPushButton::clicked, this, Guarded([this] {
                SelectListInto(txtUnitAliases, "Ordered list of unit aliases", "Select unit aliases", false, false);
            }));
    connect(CmdSelCondDefines, &QPushButton::clicked, this, Guarded([this] {
                SelectListInto(txtCondDefines, "Ordered list of conditional defines", "Select conditional defines",
                               false, false);
            }));
    connect(cmdSelIFExpressions, &QPushButton::clicked, this, Guarded([this] {
                SelectListInto(txtIFExpressions, "Expressions for $IF directives that evaluate to TRUE",
                               "Select $IF expressions", false, true);
            }));
}

void TAnalyzerWizardDialog::BuildWelcomePage() {
    pgWelcome = new QWizardPage;
    pgWelcome->setTitle(QStringLiteral("Welcome to the VORDIN Wizard"));
    // No subtitle on the wizard's side: the welcome page has no header band and no divider, its
    // subtitle is a label of its own beside the plain band on the left.
    lblWelcomeSubTitle = new QLabel(
        QStringLiteral("This wizard will assist you in selecting a Delphi project or a unit file to analyze."),
        pgWelcome);
    lblWelcomeSubTitle->setWordWrap(true);
    // As tall as the fixed window height set in the constructor, so the two numbers belong
    // together.
    QPixmap band(164, 411);
    band.fill(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    pgWelcome->setPixmap(QWizard::WatermarkPixmap, band);
    lblContinue = new QLabel(QStringLiteral("To continue, click Next"), pgWelcome);
    chkShowWizard = new QCheckBox(QStringLiteral("Show this Wizard at startup"), pgWelcome);
    auto* layout = new QVBoxLayout(pgWelcome);
    layout->addWidget(lblWelcomeSubTitle);
    layout->addSpacing(24);
    layout->addWidget(lblContinue);
    layout->addStretch();
    layout->addWidget(chkShowWizard);
    // The page is created without a parent; setPage hands its ownership to the wizard.
    setPage(WelcomePage, pgWelcome);
}

void TAnalyzerWizardDialog::BuildSelectedFilesPage() {
    pgSelectedFiles = new TMainFileGatedPage;
    pgSelectedFiles->setTitle(QStringLiteral("Select a source code file to analyze"));
    pgSelectedFiles->setSubTitle(QStringLiteral("Choose the main file. This can be a Delphi project (DPR), a Delphi "
                                                "package (DPK), or a unit file (PAS). "));
    auto* grid = new QGridLayout(pgSelectedFiles);
    int row = 0;
    EditRow(*grid, row, lblPath, QStringLiteral("Select a Delphi project (DPR, DPK) or a unit file (PAS) to analyze:"),
            txtPath, CmdSelectPath, pgSelectedFiles);
    // The empty row below takes all spare height, which keeps the label and the edit at the top of
    // the page.
    grid->setRowStretch(row, 1);
    // From here on the page is complete only while this edit has text. Changes to the text are
    // announced by txtPathChange.
    pgSelectedFiles->Path = txtPath;
    setPage(SelectedFilesPage, pgSelectedFiles);
}

void TAnalyzerWizardDialog::BuildCompilerPage() {
    pgCompiler = new QWizardPage;
    pgCompiler->setTitle(QStringLiteral("Select a compiler target"));
    pgCompiler->setSubTitle(QStringLiteral("Choose the compiler that the source code is targeted for."));
    gbCompiler = new QGroupBox(QStringLiteral("Targeted compiler"), pgCompiler);
    CompilerItems = new QButtonGroup(gbCompiler);
    auto* grid = new QGridLayout(gbCompiler);
    grid->setVerticalSpacing(0);
    // Two columns, filled column by column.
    const int perColumn = (CompilerCount + 1) / 2;
    for (int i = 0; i < CompilerCount; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(CompilerNames[i]), gbCompiler);
        // The explicit id ties the button to its table position, so checkedId can be stored as the
        // compiler target without a lookup.
        CompilerItems->addButton(radio, i);
        // With 24 names perColumn is 12: index 11 lands in row 11 of column 0, index 12 in row 0
        // of column 1, and index 13 in row 1 of column 1. For an odd count the rounding up gives
        // the first column the extra item.
        grid->addWidget(radio, i % perColumn, i / perColumn);
    }
    auto* layout = new QVBoxLayout(pgCompiler);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbCompiler);
    setPage(CompilerPage, pgCompiler);
}

void TAnalyzerWizardDialog::BuildPathsPage() {
    pgPaths = new TMainFileGatedPage;
    pgPaths->setTitle(QStringLiteral("Select paths and conditional defines"));
    pgPaths->setSubTitle(QStringLiteral(
        "Select search paths where the analyzer will look for source code. Also set unit aliases, conditional "
        "defines and other parameters that affect the analysis."));
    QWidget* page = pgPaths;
    chkBreakOnMissingInc = new QCheckBox(QStringLiteral("Include files must exist"), page);
    chkProjSettings = new QCheckBox(
        QStringLiteral("Use Delphi project options if found, and merge with settings in this dialog"), page);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int row = 0;
    grid->addWidget(chkBreakOnMissingInc, row++, 0, 1, 2);
    grid->addWidget(chkProjSettings, row++, 0, 1, 2);
    EditRow(*grid, row, lblSearchDirs, QStringLiteral("Search folders:"), txtSearchDirs, CmdSelSearchDirs, page);
    chkDelphiLibPath = new QCheckBox(QStringLiteral("Append Delphi library path"), page);
    chkDelphiBrowsingPath = new QCheckBox(QStringLiteral("Append Delphi browsing path"), page);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(chkDelphiLibPath);
    boxes->addWidget(chkDelphiBrowsingPath);
    boxes->addStretch();
    grid->addLayout(boxes, row++, 0, 1, 2);
    EditRow(*grid, row, lblUnitAliases, QStringLiteral("Unit aliases:"), txtUnitAliases, CmdSelUnitAliases, page);
    EditRow(*grid, row, lblCondDefines, QStringLiteral("Conditional defines:"), txtCondDefines, CmdSelCondDefines,
            page);
    // The identifier-exclusion row is hidden (its button does nothing); the $IF row takes its place.
    EditRow(*grid, row, lblIdExcludeDirs,
            QStringLiteral("Exclude identifiers from these folders in reports (<+> means subfolders are also excluded)"),
            txtIdExcludeDirs, cmdSelIdExcludeDirs, page);
    // The widgets still exist and still carry IdExcludeDirs: OptionsToControls fills the edit and
    // ControlsToOptions reads it back. Removing them means changing both of those methods too.
    for (QWidget* w : std::initializer_list<QWidget*>{lblIdExcludeDirs, txtIdExcludeDirs, cmdSelIdExcludeDirs})
        w->hide();
    EditRow(*grid, row, lblIfExpression, QStringLiteral("Expressions for $IF-directives, that evaluate to TRUE:"),
            txtIFExpressions, cmdSelIFExpressions, page);
    grid->setRowStretch(row, 1);
    // The same edit gates this page as well, so Finish is also unavailable while the main file is
    // empty.
    pgPaths->Path = txtPath;
    setPage(PathsPage, pgPaths);
}

// Runs once, from the constructor, after the pages are built and the compiler signal is connected.
void TAnalyzerWizardDialog::OptionsToControls() {
    const TParserOptions& p = FProjectOptions.ParserOptions;
    chkShowWizard->setChecked(FAppOptions.ShowWizard);
    txtPath->setText(ToQ(p.Path));
    // The group returns null for an id it does not hold. With a match, setChecked raises idToggled
    // and so reaches CompilerChanged; without one no signal comes, and the direct call with -1
    // disables the controls that depend on the target.
    if (QAbstractButton* item = CompilerItems->button(p.Compiler))
        item->setChecked(true);
    else
        CompilerChanged(-1);
    chkBreakOnMissingInc->setChecked(p.BreakOnMissingInc);
    chkProjSettings->setChecked(p.ProjSettingsMode);
    txtSearchDirs->setText(ToQ(p.SearchDirs));
    chkDelphiLibPath->setChecked(p.AppendDelphiLibPath);
    chkDelphiBrowsingPath->setChecked(p.AppendDelphiBrowsingPath);
    txtUnitAliases->setText(ToQ(p.UnitAliases));
    txtCondDefines->setText(ToQ(p.Defines));
    txtIdExcludeDirs->setText(ToQ(p.IdExcludeDirs));
    txtIFExpressions->setText(ToQ(p.IFExpressions));
}

// Updates only the dialog's own copies. It has to run before AppOptions and ProjectOptions are
// read, otherwise they return the values from before the user's edits, apart from a path picked by
// browsing.
void TAnalyzerWizardDialog::ControlsToOptions() {
    TParserOptions& p = FProjectOptions.ParserOptions;
    FAppOptions.ShowWizard = chkShowWizard->isChecked();
    p.Path = FromQ(txtPath->text(), p.Path);
    // A stored target that no item stands for is kept.
    if (CompilerItems->checkedId() >= 0) p.Compiler = CompilerItems->checkedId();
    p.BreakOnMissingInc = chkBreakOnMissingInc->isChecked();
    p.ProjSettingsMode = chkProjSettings->isChecked();
    p.SearchDirs = FromQ(txtSearchDirs->text(), p.SearchDirs);
    p.AppendDelphiLibPath = chkDelphiLibPath->isChecked();
    p.AppendDelphiBrowsingPath = chkDelphiBrowsingPath->isChecked();
    p.UnitAliases = FromQ(txtUnitAliases->text(), p.UnitAliases);
    p.Defines = FromQ(txtCondDefines->text(), p.Defines);
    p.IdExcludeDirs = FromQ(txtIdExcludeDirs->text(), p.IdExcludeDirs);
    p.IFExpressions = FromQ(txtIFExpressions->text(), p.IFExpressions);
}

// Targets are positions in CompilerNames: 2 is Delphi 2 and 6 is Delphi 6. Target 1 leaves
// everything here disabled, 4 enables the two library boxes only, 6 enables the $IF row as well,
// and -1 (no item) disables all. Disabled controls keep their contents, and ControlsToOptions
// still stores them.
void TAnalyzerWizardDialog::CompilerChanged(int target) {
    chkDelphiLibPath->setEnabled(target >= 2);
    chkDelphiBrowsingPath->setEnabled(target >= 2);
    for (QWidget* w : std::initializer_list<QWidget*>{lblIfExpression, txtIFExpressions, cmdSelIFExpressions})
        w->setEnabled(target >= 6);
}

// QWizard asks isComplete again only when a page emits completeChanged. Both gated pages depend on
// the one edit, so both must emit it for Next and Finish to follow the text.
void TAnalyzerWizardDialog::txtPathChange() {
    emit pgSelectedFiles->completeChanged();
    emit pgPaths->completeChanged();
}

void TAnalyzerWizardDialog::CmdSelectPathClick() {
    TFileDialogArgs open;
    open.Title = QStringLiteral("Select Main File");
    open.FileName = PathToQ(PathName(FProjectOptions.ParserOptions.Path));
    // The target the wizard was opened with: the compiler page may come later.
    open.Filter = MainFileFilter(FProjectOptions.ParserOptions.Compiler);
    open.Directory = PathToQ(FAppOptions.CurrentSourceDir);
    const QStringList files = Services().OpenFiles(this, open);
    // Without a chosen file the edit and both records stay as they were.
    if (files.isEmpty()) return;
    const std::string path = QToPath(files.front());
    // Setting the text raises textChanged, which refreshes the Next and Finish buttons through
    // txtPathChange.
    txtPath->setText(ToQ(path));
    // The copy is updated at once, along with the folder, so that the next browse starts from this
    // choice. Neither reaches the caller unless the wizard is finished.
    FProjectOptions.ParserOptions.Path = path;
    FAppOptions.CurrentSourceDir = QToPath(QFileInfo(files.front()).absolutePath());
}

// Edits a copy of the field's text in the list editor and writes it back only when the editor
// returns true. The callers differ in two flags: browse is set for the search folders alone, and
// wide for the $IF expressions alone.
void TAnalyzerWizardDialog::SelectListInto(QLineEdit* edit, const char* header, const char* caption, bool browse,
                                           bool wide) {
    std::string list = FromQ(edit->text());
    if (SelectList(list, header, caption, "", browse, wide, false, FAppOptions.StayOnTop, ListEditorHelp))
        edit->setText(ToQ(list));
}

// True means that both records were replaced with the wizard's results.
bool RunAnalyzerWizard(TZebAppOptions& appOptions, TProjectOptions& projectOptions) {
    // A runner, when set, decides the result by itself and no dialog is created.
    if (const auto& runner = DialogRunners().RunAnalyzerWizard) return runner(appOptions, projectOptions);
    TAnalyzerWizardDialog dialog(appOptions, projectOptions);
    if (ExecDialog(dialog, appOptions.StayOnTop) == QDialog::Accepted) {
        // The controls must be collected first, since the two accessors below only return the
        // dialog's copies.
        dialog.ControlsToOptions();
        projectOptions = dialog.ProjectOptions();
        appOptions = dialog.AppOptions();
        return true;
    }
    // Read straight from the check box, because ControlsToOptions has not run on this path and the
    // copy still holds the old value.
    appOptions.ShowWizard = dialog.chkShowWizard->isChecked();
    return false;
}

}  // namespace vordin
