/*
 * Shows the application's preferences on controls and hands back an edited copy. The constructor
 * copies the options, builds both pages, loads the controls, hides some of them and connects the
 * signals last, so loading sets off none of the dialog's handlers. The startup and view-mode
 * handlers also wait for FShown, which showEvent sets. GetOptions reads the controls into the same
 * copy and returns it, so settings without a control keep the values they came in with.
 * EditPreferences passes the result and the page index back to the caller's variables.
 */
#include "app/ZPrefer.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "platform/TextFold.h"
#include "platform/VordinError.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr int GeneralHelp = 68;
constexpr int SourceCodeHelp = 63;

// Positions are relative to the parent, so controls placed in a group use coordinates counted from
// the group's corner, not from the page's.
QGroupBox* Group(QWidget* parent, const QString& title, int left, int top, int width, int height) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(left, top, width, height);
    return group;
}

// The range also limits loaded values. With 2 to 50, a stored tab size of 1 shows as 2, and
// ControlsToOptions then writes 2 back even if the user touched nothing.
QSpinBox* Spin(QWidget* parent, int minimum, int maximum, int left, int top) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setGeometry(left, top, 57, 22);
    return spin;
}

TRadioGroup* Radios(QWidget* parent, const QString& title, const QStringList& items, int left, int top, int width,
                    int height) {
    auto* group = new TRadioGroup(title, items, 1, parent);
    group->setGeometry(left, top, width, height);
    return group;
}

}  // namespace

TPreferencesDialog::TPreferencesDialog(const TZebAppOptions& appOptions, int pageIndex, QWidget* parent)
    : QDialog(parent), FAppOptions(appOptions) {
    setObjectName(QStringLiteral("PreferencesDialog"));
    // This replaces the default flags as a whole, so no minimize, maximize or context-help button
    // is asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(612, 573);
    setWindowTitle(QStringLiteral("Preferences"));

    PageControl = new QTabWidget(this);
    PageControl->setGeometry(5, 5, 602, 503);
    // The pages start without a parent; addTab hands each one to the tab widget, which then owns
    // it.
    tsGeneral = new QWidget;
    tsSourceCode = new QWidget;
    // The order of these two calls fixes the page numbers: 0 is General, 1 is Source code.
    // PageControlChange and the calls that hide the second tab rely on them.
    PageControl->addTab(tsGeneral, QStringLiteral("General"));
    PageControl->addTab(tsSourceCode, QStringLiteral("Source &code"));

    // General page.
    gbStartup = Group(tsGeneral, QStringLiteral("Startup"), 16, 16, 550, 89);
    chkLoadProject = NewCheckBox(gbStartup, QStringLiteral("Load latest project on startup"), 16, 22);
    chkShowWizard = NewCheckBox(gbStartup, QStringLiteral("Show wizard at startup"), 16, 52);
    gbProjectLocation = Group(tsGeneral, QStringLiteral("Project location"), 16, 110, 550, 104);
    lblProjectDir = NewLabel(gbProjectLocation, QStringLiteral("Project folder:"), 16, 24);
    txtProjectDir = new QLineEdit(gbProjectLocation);
    txtProjectDir->setGeometry(16, 40, 473, 21);
    CmdSelFolderDir = NewBrowseButton(gbProjectLocation, 495, 40);
    chkSuggestMainFileFolder = NewCheckBox(gbProjectLocation, QStringLiteral("Suggest main file folder for project file"), 16, 70);
    gbAnalyzing = Group(tsGeneral, QStringLiteral("Analyzing"), 16, 220, 550, 74);
    chkAutoSave = NewCheckBox(gbAnalyzing, QStringLiteral("Auto-save project when analyzing"), 16, 30);
    lblNumReportThreads = NewLabel(gbAnalyzing, QStringLiteral("Number of report threads:"), 300, 32);
    txtNumReportThreads = Spin(gbAnalyzing, 1, 64, 450, 28);
    rbReportListDisplay = Radios(tsGeneral, QStringLiteral("Report list display"),
                                 {QStringLiteral("Fully collapsed"), QStringLiteral("Expanded to report groups"),
                                  QStringLiteral("Expanded to reports"), QStringLiteral("Fully expanded")},
                                 16, 300, 268, 110);
    gbMiscellaneous = Group(tsGeneral, QStringLiteral("Miscellaneous"), 298, 300, 268, 110);
    lblSubprogramDisplay = NewLabel(gbMiscellaneous, QStringLiteral("Subprogram display:"), 12, 22);
    txtSubprogramDisplay = new QLineEdit(gbMiscellaneous);
    txtSubprogramDisplay->setGeometry(12, 40, 240, 21);
    chkShowImplLineNumber = NewCheckBox(gbMiscellaneous, QStringLiteral("Show implementation line numbers in reports"), 12, 72);
    chkInformNewVersions = NewCheckBox(tsGeneral, QStringLiteral("Inform about new versions"), 32, 420);

    // Source code page (its tab is hidden).
    rgSourceViewMode = Radios(tsSourceCode, QStringLiteral("Double-clicking a line in a report gives this action"),
                              {QStringLiteral("No action"),
                               QStringLiteral("The source file is opened and focused in a source code viewer"),
                               QStringLiteral("The source file is opened and focused in the Delphi IDE"),
                               QStringLiteral("The source file is opened in an external application")},
                              16, 16, 550, 110);
    SourceViewModeItems = rgSourceViewMode->ButtonGroup();
    gbSourceViewer = Group(tsSourceCode, QStringLiteral("Source code viewer"), 16, 136, 550, 84);
    chkBufferedViewer = NewCheckBox(gbSourceViewer, QStringLiteral("Buffered viewer"), 16, 22);
    chkShowLineNumbers = NewCheckBox(gbSourceViewer, QStringLiteral("Show line numbers"), 16, 50);
    lblTabExpand = NewLabel(gbSourceViewer, QStringLiteral("Expand tab characters:"), 300, 24);
    txtTabExpand = Spin(gbSourceViewer, 2, 50, 450, 20);
    gbExternalCommand = Group(tsSourceCode, QStringLiteral("External command"), 16, 230, 550, 84);
    lblExternalPath = NewLabel(gbExternalCommand, QStringLiteral("Path:"), 16, 26);
    txtExternalPath = new QLineEdit(gbExternalCommand);
    txtExternalPath->setGeometry(90, 22, 440, 21);
    lblExternalCommand = NewLabel(gbExternalCommand, QStringLiteral("Command:"), 16, 54);
    txtExternalCommand = new QLineEdit(gbExternalCommand);
    txtExternalCommand->setGeometry(90, 50, 440, 21);

    CmdOK = NewButton(this, QStringLiteral("OK"), 9, 531);
    CmdCancel = NewButton(this, QStringLiteral("Cancel"), 89, 531);
    CmdHelp = NewButton(this, QStringLiteral("&Help"), 169, 531);
    CmdOK->setDefault(true);

    PageControl->setCurrentIndex(pageIndex);
    SetHelpContext(*tsGeneral, GeneralHelp);
    SetHelpContext(*tsSourceCode, SourceCodeHelp);
    // The currentChanged signal is not connected yet, so the dialog's own help topic is set by
    // hand for the starting page.
    PageControlChange();
    InstallHelpKey(*this);

    // What the form shows once it is up: the controls loaded, the hidden parts hidden.
    OptionsToControls();
    // Hiding does not unload a control. The tree mode, the thread count and the source page's
    // settings were loaded above and are still read by ControlsToOptions, so they must be loaded
    // even though the user can't see them.
    rbReportListDisplay->hide();
    PageControl->setTabVisible(1, false);
    PageControl->setTabEnabled(1, false);
    lblNumReportThreads->hide();
    txtNumReportThreads->hide();
    chkInformNewVersions->hide();
    gbMiscellaneous->hide();
    // Called directly because ChangeAction does nothing until the dialog has been shown; without
    // this the controls would start enabled whatever the mode.
    UpdateSourceViewControls();

    txtProjectDir->installEventFilter(this);
    connect(PageControl, &QTabWidget::currentChanged, this, Guarded([this] { PageControlChange(); }));
    connect(CmdSelFolderDir, &QPushButton::clicked, this, Guarded([this] { CmdSelFolderDirClick(); }));
    // Clicks only: unticking the other box must not run its handler.
    connect(chkLoadProject, &QCheckBox::clicked, this, Guarded([this] { chkLoadProjectClick(); }));
    connect(chkShowWizard, &QCheckBox::clicked, this, Guarded([this] { chkShowWizardClick(); }));
    rgSourceViewMode->OnClick = [this] { ChangeAction(); };
    // The topic is looked up at the click, not bound here, so the button follows the page that is
    // current by then.
    connect(CmdHelp, &QPushButton::clicked, this,
            Guarded([this] { Services().ShowHelp(HelpContext()); }));
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TPreferencesDialog::OptionsToControls() {
    const TZebAppOptions& o = FAppOptions;
    chkLoadProject->setChecked(o.LoadProject);
    chkShowWizard->setChecked(o.ShowWizard);
    txtProjectDir->setText(ToQ(o.ProjectDir));
    chkSuggestMainFileFolder->setChecked(o.SuggestMainFileFolder);
    chkAutoSave->setChecked(o.AutoSave);
    txtNumReportThreads->setValue(o.NumReportThreads);
    rbReportListDisplay->SetItemIndex(o.TreeExpandMode);
    rgSourceViewMode->SetItemIndex(o.SourceViewMode);
    txtExternalPath->setText(ToQ(o.SourceExternalPath));
    txtExternalCommand->setText(ToQ(o.SourceExternalCommand));
    chkBufferedViewer->setChecked(o.BufferedViewer);
    chkShowLineNumbers->setChecked(o.SourceLineNumbers);
    txtTabExpand->setValue(o.SourceTextTabSize);
}

void TPreferencesDialog::ControlsToOptions() {
    TZebAppOptions& o = FAppOptions;
    o.LoadProject = chkLoadProject->isChecked();
    o.ShowWizard = chkShowWizard->isChecked();
    // The old value goes in as the reference for the text conversion, so it is read before the
    // assignment replaces it. The external path and command below do the same.
    o.ProjectDir = FromQ(txtProjectDir->text(), o.ProjectDir);
    o.SuggestMainFileFolder = chkSuggestMainFileFolder->isChecked();
    o.AutoSave = chkAutoSave->isChecked();
    o.NumReportThreads = txtNumReportThreads->value();
    // A setting no item stands for is kept as it was.
    if (rbReportListDisplay->ItemIndex() >= 0) o.TreeExpandMode = rbReportListDisplay->ItemIndex();
    if (rgSourceViewMode->ItemIndex() >= 0) o.SourceViewMode = rgSourceViewMode->ItemIndex();
    // Blanks around the external path and command are dropped here; the project folder above is
    // stored as typed.
    o.SourceExternalPath = Trim(FromQ(txtExternalPath->text(), o.SourceExternalPath));
    o.SourceExternalCommand = Trim(FromQ(txtExternalCommand->text(), o.SourceExternalCommand));
    o.BufferedViewer = chkBufferedViewer->isChecked();
    o.SourceLineNumbers = chkShowLineNumbers->isChecked();
    o.SourceTextTabSize = txtTabExpand->value();
}

// Not const, because it updates FAppOptions before copying it out. A field such as StayOnTop,
// which no control shows, passes through unchanged.
TZebAppOptions TPreferencesDialog::GetOptions() {
    ControlsToOptions();
    return FAppOptions;
}

int TPreferencesDialog::PageIndex() const { return PageControl->currentIndex(); }

// Item numbers follow the order given to Radios: 1 is the built-in viewer, 3 the external
// application. For 0, 2 or no selection both sets of controls are disabled; for 3 only the path
// and command are enabled.
void TPreferencesDialog::UpdateSourceViewControls() {
    const int mode = rgSourceViewMode->ItemIndex();
    for (QWidget* w : std::initializer_list<QWidget*>{chkBufferedViewer, chkShowLineNumbers, lblTabExpand, txtTabExpand})
        w->setEnabled(mode == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lblExternalPath, txtExternalPath, lblExternalCommand, txtExternalCommand})
        w->setEnabled(mode == 3);
}

void TPreferencesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once set, the flag stays set, so the click handlers also work after the dialog is hidden and
    // shown again.
    FShown = true;
}

bool TPreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the edit for another control of the dialog, not the dialog for another window.
    if (watched == txtProjectDir && event->type() == QEvent::FocusOut) {
        // The cast is valid because the type was tested first: a FocusOut event is a QFocusEvent.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The popup reason covers menus such as the edit's own context menu. The check runs inside
        // Guard because it can throw, and Qt does not support exceptions leaving an event handler.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Guard([this] { txtProjectDirExit(); });
    }
    // The event is only watched, not consumed, so the edit still gets its FocusOut and can hide
    // its cursor.
    return QDialog::eventFilter(watched, event);
}

void TPreferencesDialog::PageControlChange() {
    // Any index other than 0 gets the source code topic. The value lands on the dialog itself,
    // where HelpContext reads it.
    SetHelpContext(*this, PageControl->currentIndex() == 0 ? GeneralHelp : SourceCodeHelp);
}

void TPreferencesDialog::CmdSelFolderDirClick() {
    const QString folder =
        Services().SelectFolder(this, QStringLiteral("Select a project folder"), PathToQ(FromQ(txtProjectDir->text())));
    // An empty result leaves the edit as it was. A chosen folder goes only into the edit; it
    // reaches the options when GetOptions reads the controls.
    if (!folder.isEmpty()) txtProjectDir->setText(ToQ(QToPath(folder)));
}

// After a click on either startup box at most one of the two is ticked; both may be off. This
// method and chkShowWizardClick mirror each other, so a change to one belongs in the other as
// well.
void TPreferencesDialog::chkLoadProjectClick() {
    if (FShown && chkShowWizard->isChecked()) chkShowWizard->setChecked(false);
}

void TPreferencesDialog::chkShowWizardClick() {
    if (FShown && chkLoadProject->isChecked()) chkLoadProject->setChecked(false);
}

void TPreferencesDialog::ChangeAction() {
    if (FShown) UpdateSourceViewControls();
}

void TPreferencesDialog::txtProjectDirExit() {
    // Leaving the edit with this one text in it raises an error on purpose, which travels up to
    // the Guard call in eventFilter. Other text passes without any check of the folder.
    if (FastSameText(FromQ(txtProjectDir->text()), PreferencesTestCode)) throw EVordinError("TEST");
}

// Both arguments go in and out: pageIndex picks the starting page and receives the page that was
// current when the result was read. An installed runner replaces the dialog entirely, and its
// return value is passed on.
bool EditPreferences(TZebAppOptions& appOptions, int& pageIndex) {
    if (const auto& runner = DialogRunners().EditPreferences) return runner(appOptions, pageIndex);
    return RunDialog<TPreferencesDialog>(
        appOptions.StayOnTop,
        [&](TPreferencesDialog& dialog) {
            // Replaces the caller's whole record, not just the edited fields, which works because
            // the dialog started from a copy of that same record.
            appOptions = dialog.GetOptions();
            pageIndex = dialog.PageIndex();
        },
        appOptions, pageIndex);
}

int TPreferencesDialog::HelpContext() const { return HelpContextOf(this); }

}  // namespace vordin
