/*
 * Shows one TParserOptions record in a form and writes the edited values back. LoadOptions fills
 * the controls and remembers the values they may be unable to show, UpdateControls then enables
 * what fits the chosen target, and SaveOptions copies the controls into a record. The target is
 * the combo box's index, read through Target(), and most of the enable rules compare it with a
 * threshold. Edits reach the owner through OnChange, and a newly picked target also through
 * OnCompilerChange. The ".." buttons open list editors that work on a copy of a field's text and
 * put it back when accepted.
 */
#include "app/PParsFr4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/ui/DialogRunners.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/FileFilters.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/QtText.h"
#include "app/ui/RadioGroup.h"
#include "POptions.h"
#include "support/BUtils.h"

namespace vordin {

namespace {

// Used for tool tips: "a;b;c" becomes three lines, which makes a long list readable although its
// edit shows one line.
QString OnePerLine(const QString& text) {
    QString hint = text;
    hint.replace(QLatin1Char(';'), QLatin1Char('\n'));
    return hint;
}

// The edits span 16 to 596, so a left of 606 leaves a gap of 10 pixels before the button.
QPushButton* BrowseButton(QWidget* parent, int top, int height) { return NewBrowseButton(parent, 606, top, height); }

QLineEdit* Edit(QWidget* parent, int top) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(16, top, 580, 21);
    return edit;
}

// Target indices for which UpdateControls labels the first form format "NFM" instead of "DFM".
bool IsNetTarget(int t) { return t == 8 || t == 10 || t == 12 || t == 14; }

}  // namespace

// Either separator counts, whichever comes last: "src/app\main.dpr" gives "src/app\". The
// separator is kept, so a file name can be appended directly.
std::string FolderOf(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

TParserFrame::TParserFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ParserFrame"));
    resize(672, 622);
    SetFormFont(*this);

    lblTarget = NewLabel(this, QStringLiteral("Target version:"), 16, 21);
    cbCompiler = new QComboBox(this);
    cbCompiler->setGeometry(16, 40, 169, 21);
    // Items are added in target order, so an item's index is the target index. Target(),
    // LoadOptions and SaveOptions rely on this; sorting or filtering the items would store wrong
    // targets.
    for (int t = 0; t < TargetVersionCount; ++t) cbCompiler->addItem(ToQ(GetCompilerVersionName(t)));
    gbFilesParsedMode = new TRadioGroup(
        QStringLiteral("Files parsed"),
        {QStringLiteral("Both source and form files"), QStringLiteral("Only source files")}, 2, this);
    gbFilesParsedMode->setGeometry(192, 20, 297, 42);
    gbFormFilesFormat =
        new TRadioGroup(QStringLiteral("Form files format"), {QStringLiteral("DFM"), QStringLiteral("XFM")}, 2, this);
    gbFormFilesFormat->setGeometry(495, 19, 137, 42);
    chkBreakOnMissingInc = NewCheckBox(this, QStringLiteral("Include files must exist"), 16, 80);
    chkProjSettings = NewCheckBox(this, QStringLiteral("Use Delphi project options if found"), 160, 80);
    chkAllowMultiByte = NewCheckBox(this, QStringLiteral("Allow multi-byte characters"), 352, 80);
    // Wider fonts push the row's boxes apart rather than over each other.
    chkProjSettings->move(std::max(160, chkBreakOnMissingInc->geometry().right() + 12), 80);
    // This must follow the move of chkProjSettings, whose final right edge it reads. If that edge
    // is at 350, this box goes to 362; if it is at 300, it stays at 352.
    chkAllowMultiByte->move(std::max(352, chkProjSettings->geometry().right() + 12), 80);

    lblSearchDirs = NewLabel(this, QStringLiteral("Search folders:"), 16, 118);
    txtSearchDirs = Edit(this, 134);
    CmdSelSearchDirs = BrowseButton(this, 134, 21);
    chkDelphiLibPath = NewCheckBox(this, QStringLiteral("Append Delphi library path"), 16, 162);
    chkDelphiBrowsingPath = NewCheckBox(this, QStringLiteral("Append Delphi browsing path"), 204, 162);
    // Same rule as for the row above: 204 is the least left position, and a wide neighbour pushes
    // the box further right.
    chkDelphiBrowsingPath->move(std::max(204, chkDelphiLibPath->geometry().right() + 12), 162);
    lblExcludedSearchDirs = NewLabel(
        this, QStringLiteral("Excluded search folders (<+> means subfolders are also excluded):"), 16, 202);
    txtExcludedSearchDirs = Edit(this, 218);
    CmdSelExcludedSearchDirs = BrowseButton(this, 218, 21);
    lblExcludedFiles = NewLabel(this, QStringLiteral("Excluded files:"), 16, 254);
    txtExcludedFiles = Edit(this, 270);
    CmdSelExcludedFiles = BrowseButton(this, 270, 21);
    lblUnitAliases = NewLabel(this, QStringLiteral("Unit aliases:"), 16, 302);
    txtUnitAliases = Edit(this, 320);
    CmdSelUnitAliases = BrowseButton(this, 320, 21);
    lblCondDefines = NewLabel(this, QStringLiteral("Conditional defines:"), 16, 354);
    txtCondDefines = Edit(this, 370);
    CmdSelCondDefines = BrowseButton(this, 370, 20);
    lblIdExcludeDirs = NewLabel(
        this,
        QStringLiteral("Exclude identifiers from these folders in reports (<+> means subfolders are also excluded):"),
        16, 404);
    txtIdExcludeDirs = Edit(this, 420);
    CmdSelIdExcludeDirs = BrowseButton(this, 420, 20);
    lblIfExpressions = NewLabel(this, QStringLiteral("Expressions for $IF-directives, that evaluate to TRUE:"), 16, 453);
    txtIFExpressions = Edit(this, 470);
    CmdSelIFExpressions = BrowseButton(this, 470, 21);
    lblNamespaces = NewLabel(this, QStringLiteral("Unit scopes (namespaces):"), 16, 503);
    txtNamespaces = Edit(this, 520);
    CmdNamespaces = BrowseButton(this, 520, 21);
    lblDefaultNamespace = NewLabel(this, QStringLiteral("Default namespace:"), 16, 553);
    txtDefaultNameSpace = Edit(this, 570);

    // textChanged is emitted for setText as well as for typing. LoadOptions therefore calls
    // OnChange for each of these texts it really changes, and an owner that tracks edits has to
    // allow for that.
    for (QLineEdit* edit : {txtSearchDirs, txtExcludedSearchDirs, txtExcludedFiles, txtUnitAliases, txtCondDefines,
                            txtIdExcludeDirs, txtIFExpressions, txtNamespaces})
        connect(edit, &QLineEdit::textChanged, this, Guarded([this, edit] { ChangeDoneHint(edit); }));
    connect(txtDefaultNameSpace, &QLineEdit::textChanged, this,
            Guarded([this] { ChangeDone(txtDefaultNameSpace); }));
    // clicked comes from the user alone, so setChecked in LoadOptions does not report a change for
    // these boxes.
    for (QCheckBox* box : {chkBreakOnMissingInc, chkProjSettings, chkDelphiLibPath, chkDelphiBrowsingPath})
        connect(box, &QCheckBox::clicked, this, Guarded([this, box] { ChangeDone(box); }));
    gbFilesParsedMode->OnClick = [this] { ChangeDone(gbFilesParsedMode); };
    gbFormFilesFormat->OnClick = [this] { ChangeDone(gbFormFilesFormat); };
    // activated is emitted only when the user picks an item, not by setCurrentIndex. Otherwise
    // loading a record would run cbCompilerClick, which can change the radio groups.
    connect(cbCompiler, &QComboBox::activated, this, Guarded([this] { cbCompilerClick(); }));

    // The three flags at the end of these EditList calls are browse, wide and checkList. The
    // folder lists pass browse; the two whose captions mention <+> also pass checkList, with a
    // label for the check boxes.
    connect(CmdSelSearchDirs, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtSearchDirs, "Ordered list of search folders", " Select search folders", "", true, false,
                         false);
            }));
    connect(CmdSelExcludedSearchDirs, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtExcludedSearchDirs, "Ordered list of excluded search folders",
                         " Select excluded search folders", "Mark checkbox to include subfolders", true, false, true);
            }));
    connect(CmdSelUnitAliases, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtUnitAliases, "Ordered list of unit aliases", "Select unit aliases", "", false, false,
                         false);
            }));
    connect(CmdSelCondDefines, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtCondDefines, "Ordered list of conditional defines", "Select conditional defines", "",
                         false, false, false);
            }));
    connect(CmdSelIdExcludeDirs, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtIdExcludeDirs, "Ordered list of exclude folders", " Select exclude folders",
                         "Mark checkbox to include subfolders", true, false, true);
            }));
    connect(CmdSelIFExpressions, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtIFExpressions, "Expressions for $IF directives that evaluate to TRUE",
                         "Select $IF expressions", "", false, true, false);
            }));
    connect(CmdNamespaces, &QPushButton::clicked, this, Guarded([this] {
                EditList(txtNamespaces, "Namespaces", "Select namepaces", "", false, true, false);
            }));
    connect(CmdSelExcludedFiles, &QPushButton::clicked, this, Guarded([this] { CmdSelExcludedFilesClick(); }));
}

// The combo box gives -1 when nothing is selected, so callers have to handle a negative target.
int TParserFrame::Target() const { return cbCompiler->currentIndex(); }

void TParserFrame::LoadOptions(const TParserOptions& options) {
    // Kept for CmdSelExcludedFilesClick, which hands it to the file selection.
    MainFileFolder = FolderOf(options.Path);
    // The raw values are saved before the controls are set, because a control may have no item for
    // them. SaveOptions falls back on them when the control reports no selection.
    loadedCompiler_ = options.Compiler;
    loadedFilesParsedMode_ = options.FilesParsedMode;
    // An index outside the items selects nothing. A record with Compiler -1 thus shows an empty
    // target, and SaveOptions writes -1 back.
    cbCompiler->setCurrentIndex(options.Compiler >= 0 && options.Compiler < cbCompiler->count() ? options.Compiler
                                                                                               : -1);
    // Target() already reads the combo box set just above, so that line must come first. For
    // target 0, or none, the first mode is shown whatever the record holds.
    gbFilesParsedMode->SetItemIndex(Target() <= 0 ? 0 : options.FilesParsedMode);
    // Below target 6, which includes no target, the first format is shown even if FormsAsDFM is
    // false. For instance, target 5 with false shows item 0, and a later save stores true.
    gbFormFilesFormat->SetItemIndex(options.FormsAsDFM || Target() < 6 ? 0 : 1);
    chkBreakOnMissingInc->setChecked(options.BreakOnMissingInc);
    chkProjSettings->setChecked(options.ProjSettingsMode);
    chkAllowMultiByte->setChecked(options.AllowMultiByte);
    txtSearchDirs->setText(ToQ(options.SearchDirs));
    chkDelphiLibPath->setChecked(options.AppendDelphiLibPath);
    chkDelphiBrowsingPath->setChecked(options.AppendDelphiBrowsingPath);
    txtExcludedSearchDirs->setText(ToQ(options.ExcludedSearchDirs));
    txtExcludedFiles->setText(ToQ(options.ExcludedFiles));
    txtUnitAliases->setText(ToQ(options.UnitAliases));
    txtCondDefines->setText(ToQ(options.Defines));
    txtIdExcludeDirs->setText(ToQ(options.IdExcludeDirs));
    txtIFExpressions->setText(ToQ(options.IFExpressions));
    txtNamespaces->setText(ToQ(options.Namespaces));
    // Hints are set here for all the list fields, since a setText that leaves the text as it was
    // emits no textChanged and so never reaches ChangeDoneHint.
    for (QLineEdit* edit : {txtSearchDirs, txtExcludedSearchDirs, txtExcludedFiles, txtUnitAliases, txtCondDefines,
                            txtIdExcludeDirs, txtIFExpressions, txtNamespaces})
        edit->setToolTip(OnePerLine(edit->text()));
    txtDefaultNameSpace->setText(ToQ(options.DefaultNamespace));
}

void TParserFrame::SaveOptions(TParserOptions& options) const {
    // A target or files-parsed value that no item stands for goes back as it came.
    options.Compiler = Target() >= 0 ? Target() : loadedCompiler_;
    options.ProjSettingsMode = chkProjSettings->isChecked();
    options.AllowMultiByte = chkAllowMultiByte->isChecked();
    options.FilesParsedMode = gbFilesParsedMode->ItemIndex() >= 0 ? gbFilesParsedMode->ItemIndex()
                                                                  : loadedFilesParsedMode_;
    // The first item stands for true whether its caption reads "DFM" or "NFM", as only the caption
    // depends on the target.
    options.FormsAsDFM = gbFormFilesFormat->ItemIndex() == 0;
    options.SearchDirs = FromQ(txtSearchDirs->text(), options.SearchDirs);
    options.AppendDelphiLibPath = chkDelphiLibPath->isChecked();
    options.AppendDelphiBrowsingPath = chkDelphiBrowsingPath->isChecked();
    options.ExcludedSearchDirs = FromQ(txtExcludedSearchDirs->text(), options.ExcludedSearchDirs);
    options.ExcludedFiles = FromQ(txtExcludedFiles->text(), options.ExcludedFiles);
    options.UnitAliases = FromQ(txtUnitAliases->text(), options.UnitAliases);
    options.Defines = FromQ(txtCondDefines->text(), options.Defines);
    options.IdExcludeDirs = FromQ(txtIdExcludeDirs->text(), options.IdExcludeDirs);
    options.IFExpressions = FromQ(txtIFExpressions->text(), options.IFExpressions);
    options.BreakOnMissingInc = chkBreakOnMissingInc->isChecked();
    options.Namespaces = FromQ(txtNamespaces->text(), options.Namespaces);
    options.DefaultNamespace = FromQ(txtDefaultNameSpace->text(), options.DefaultNamespace);
}

// Only enabled states and one caption change here, never a value, so a disabled field keeps its
// text and is still saved. The steps are cumulative: target 7 has unit aliases and $IF expressions
// but no unit scopes, which start at 8.
void TParserFrame::UpdateControls() {
    const int t = Target();
    gbFilesParsedMode->setEnabled(t != 0);
    // The form format matters only while form files are parsed, which is item 0 of the other
    // group. A click in that group goes to OnChange alone, so this state follows it at the next
    // call of UpdateControls.
    gbFormFilesFormat->setEnabled(t >= 1 && gbFilesParsedMode->ItemIndex() == 0);
    chkProjSettings->setEnabled(t >= 1);
    // The initializer_list type is spelled out because labels, edits, buttons and check boxes have
    // no common deduced type; each converts to QWidget*.
    for (QWidget* w : std::initializer_list<QWidget*>{lblUnitAliases, txtUnitAliases, CmdSelUnitAliases,
                                                      chkDelphiLibPath, chkDelphiBrowsingPath})
        w->setEnabled(t >= 2);
    for (QWidget* w : std::initializer_list<QWidget*>{lblIfExpressions, txtIFExpressions, CmdSelIFExpressions})
        w->setEnabled(t >= 6);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNamespaces, txtNamespaces, CmdNamespaces,
                                                      lblDefaultNamespace, txtDefaultNameSpace})
        w->setEnabled(t >= 8);
    // Button 0 alone is renamed; the second keeps its "XFM" caption for every target.
    gbFormFilesFormat->Buttons[0]->setText(IsNetTarget(t) ? QStringLiteral("NFM") : QStringLiteral("DFM"));
}

// The single way out to the owner. OnChange may be left empty, and then edits are simply not
// reported.
void TParserFrame::ChangeDone(QObject* sender) {
    if (OnChange) OnChange(sender);
}

// The hint is refreshed first, so a handler of OnChange already finds it matching the text.
void TParserFrame::ChangeDoneHint(QLineEdit* edit) {
    edit->setToolTip(OnePerLine(edit->text()));
    ChangeDone(edit);
}

// Runs when the user picks a target. The radio groups are adjusted before UpdateControls, because
// its form-format rule reads the files-parsed item. The owner is told last, OnCompilerChange
// before OnChange, so both handlers see the finished state.
void TParserFrame::cbCompilerClick() {
    const int t = Target();
    if (t == 0) gbFilesParsedMode->SetItemIndex(0);
    // These two targets preselect the second format; for any other target the current choice
    // stays, even when it was set by an earlier pick of 20 or 23.
    if (t == 20 || t == 23) gbFormFilesFormat->SetItemIndex(1);
    UpdateControls();
    if (OnCompilerChange) OnCompilerChange();
    ChangeDone(cbCompiler);
}

// Works on a copy of the field's text, so a cancelled dialog leaves the field alone. No ChangeDone
// is needed after acceptance: setText emits textChanged if the list differs, and that refreshes
// the hint and calls OnChange. An unchanged list is not reported.
void TParserFrame::EditList(QLineEdit* edit, const char* header, const char* caption, const char* checkLabel,
                            bool browse, bool wide, bool checkList) {
    std::string list = FromQ(edit->text());
    if (SelectList(list, header, caption, checkLabel, browse, wide, checkList, ListStayOnTop, ListHelpContext))
        edit->setText(ToQ(list));
}

// Differs from EditList in choosing files: the filter depends on the selected target, and the
// folder is that of the Path last loaded, empty if it was a bare name. As there, the change is
// reported through textChanged.
void TParserFrame::CmdSelExcludedFilesClick() {
    std::string list = FromQ(txtExcludedFiles->text());
    if (SelectFiles(list, "Sorted list of excluded files:", " Select excluded files", MainFileFilter(Target()),
                    MainFileFolder, ListStayOnTop, ListHelpContext, true))
        txtExcludedFiles->setText(ToQ(list));
}

}  // namespace vordin
