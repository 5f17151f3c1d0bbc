/*
 * Builds the tabbed project options dialog and runs it for callers. The dialog works on its own
 * copies of the option records: the constructor builds the pages, loads the copies into the
 * controls and then lets UpdateControls set what is enabled. The tables at the top tie captions to
 * members of the options record, and the same tables drive building, loading and saving, so
 * widgets and table entries are matched by index. Some buttons edit the copied record directly,
 * and the remaining values are gathered by ControlsToProjectOptions when GetProjectOptions is
 * called. Project mode hides or moves part of the controls but still loads and saves them.
 */
#include "app/ZOptFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <bit>

#include "app/PCoSwiFr.h"
#include "app/PParsFr4.h"
#include "app/ui/Colors.h"
#include "app/ui/DialogRunners.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FileFilters.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/Icons.h"
#include "app/ui/QtText.h"
#include "app/ui/RadioGroup.h"
#include "app/ui/UiServices.h"
#include "app/ZPropDlg.h"
#include "reports/ZRptCat.h"
#include "support/GSList.h"

namespace vordin {

namespace {

using P = TProjectOptions;

// Indexed by tab position, so the order has to follow the addTab calls in the constructor: General
// 45, Reports 46, Format 55, Parser 47, Switches 48. Inserting a tab means inserting its entry
// here at the same place.
constexpr std::array<int, OptionPageCount> PageHelp = {45, 46, 55, 47, 48};
constexpr int ListEditorHelp = 53;

enum TReportGroup { rgMetrics, rgGeneral, rgReference, rgClasses, rgControls };

// One row of the Reports page. The pointers to members let one loop read or write any row as
// options.*Flag, without code for each report. Rows need Kind and Mask together: code that finds a
// nonzero Kind goes on to use Mask without testing it for null.
struct TReportSpec {
    // Used directly as an index into the group boxes of BuildReportsPage, so the enumerators must
    // stay numbered from 0 in the order of its places table.
    TReportGroup Group;
    // The name by which ReportRow finds the row. It has to be unique, because the search stops at
    // the first match and several callers use the result without a null check.
    const char* Key;
    const char* Caption;
    bool P::*Flag;
    int Image;
    // Also the index into ReportSectionCounts when UpdateControls colors the caption. A nonzero
    // value makes the caption a clickable TLinkLabel instead of a plain label.
    int Kind = 0;                      // section picker; 0 without one
    // Holds one bit for each chosen section. It has no control of its own: the section picker
    // changes it in the options record, and the caption color shows its state.
    std::int64_t P::*Mask = nullptr;
    const char* SubCaption = nullptr;
    // The extra check box to the right of the row. Null means that no box is made and SubOption
    // stays unset, which loading and saving test before they use it.
    bool P::*Sub = nullptr;
};

// The report rows in page order; the icons are entries of the image list.
const TReportSpec ReportSpecs[] = {
    {rgMetrics, "Totals", "Totals", &P::Totals, 3, 0, nullptr, "Details", &P::TotalsDetails},
    {rgMetrics, "ModuleTotals", "Module Totals", &P::ModuleTotals, 5, 0, nullptr, "Details", &P::ModuleTotalsDetails},
    {rgMetrics, "Complexity", "Complexity", &P::Complexity, 6, 13, &P::ComplexityReportSections, "Charts",
     &P::ComplexityCharts},
    {rgMetrics, "OOMetrics", "OO Metrics", &P::OOMetrics, 7, 14, &P::OOMetricsReportSections},
    {rgGeneral, "StrongWarnings", "Strong Warnings", &P::StrongWarnings, 54, 3, &P::StrongWarningsReportSections},
    {rgGeneral, "Warnings", "Warnings", &P::Warnings, 8, 4, &P::WarningsReportSections},
    {rgGeneral, "Optimization", "Optimization", &P::Optimization, 9, 5, &P::OptimizationReportSections},
    {rgGeneral, "Reduction", "Code Reduction", &P::Reduction, 10, 7, &P::ReductionReportSections},
    {rgGeneral, "Convention", "Conventions", &P::Convention, 11, 8, &P::ConventionReportSections},
    {rgGeneral, "Memory", "Memory", &P::Memory, 12, 6, &P::MemoryReportSections},
    {rgGeneral, "InconsistentCase", "Inconsistent Case", &P::InconsistentCase, 13, 9,
     &P::InconsistentCaseReportSections},
    {rgGeneral, "Prefix", "Prefix", &P::Prefix, 14},
    {rgReference, "Modules", "Modules", &P::Modules, 4, 15, &P::ModulesReportSections},
    {rgReference, "Identifiers", "Identifiers", &P::Identifiers, 15, 16, &P::IdentifiersReportSections},
    {rgReference, "DupIdentifiers", "Dup. Identifiers", &P::DupIdentifiers, 16, 17, &P::DupIdentifiersReportSections},
    {rgReference, "Similarity", "Similarity", &P::Similarity, 17},
    {rgReference, "Exception", "Exception", &P::Exception, 19, 27, &P::ExceptionReportSections},
    {rgReference, "LiteralStrings", "Literal Strings", &P::LiteralStrings, 20, 19, &P::LiteralStringsReportSections},
    {rgReference, "SubProgramIndex", "Subprog Index", &P::SubProgramIndex, 21},
    {rgReference, "Binding", "Bindings", &P::Binding, 22},
    {rgReference, "ThirdParty", "Third-party", &P::ThirdParty, 23, 22, &P::ThirdPartyReportSections,
     "Also subfolders", &P::AlsoSubFolders},
    {rgReference, "MostCalled", "Most Called", &P::MostCalled, 24},
    {rgReference, "CallTree", "Call Tree", &P::CallTree, 25, 0, nullptr, "Complete", &P::CallTreeReportComplete},
    {rgReference, "ReverseCallTree", "Reverse Call Tree", &P::ReverseCallTree, 26, 0, nullptr, "Complete",
     &P::ReverseCallTreeReportComplete},
    {rgReference, "CallIndex", "Call Index", &P::CallIndex, 27},
    {rgReference, "BriefCrossRef", "Brief cross-ref.", &P::BriefCrossRef, 30},
    {rgReference, "CrossRef", "Cross Reference", &P::CrossRef, 31},
    {rgReference, "UsedOutside", "Used Outside", &P::UsedOutside, 32},
    {rgReference, "Uses", "Uses", &P::Uses, 18, 34, &P::UsesReportSections, "Only warnings",
     &P::UsesReportWarningsOnly},
    {rgReference, "CondSymbols", "Cond. Symbols", &P::CondSymbols, 33, 30, &P::CondSymbolsReportSections},
    {rgReference, "Directives", "Directives", &P::Directives, 34, 31, &P::DirectivesReportSections},
    {rgReference, "Todo", "To-Do", &P::Todo, 35, 32, &P::TodoReportSections},
    {rgReference, "ModuleCallTree", "Module Call Tree", &P::ModuleCallTree, 37},
    {rgReference, "Help", "Help", &P::Help, 38, 36, &P::HelpReportSections},
    {rgReference, "SearchedStrings", "Searched Strings", &P::SearchedStrings, 39, 37,
     &P::SearchedStringsReportSections},
    {rgReference, "MapFile", "Map File", &P::MapFile, 40, 38, &P::MapFileReportSections},
    {rgClasses, "ClassIndex", "Class Index", &P::ClassIndex, 41, 0, nullptr, "Show ancestors",
     &P::ClassIndexRepeatMembers},
    {rgClasses, "ClassHier", "Class Hierarchy", &P::ClassHier, 43},
    {rgClasses, "ClassSummary", "Class Summary", &P::ClassSummary, 44},
    {rgClasses, "ClassOutsideField", "Class Outside Field", &P::ClassOutsideField, 45},
    {rgControls, "ControlIndex", "Index", &P::ControlIndex, 46},
    {rgControls, "ControlAlignment", "Alignment", &P::ControlAlignment, 47, 44, &P::ControlAlignmentReportSections,
     "Align left", &P::ControlALignmentReportLeft},
    {rgControls, "ControlSize", "Size", &P::ControlSize, 49, 45, &P::ControlSizeReportSections},
    {rgControls, "ControlTabOrder", "Tab Order", &P::ControlTabOrder, 50, 46, &P::ControlTabOrderReportSections},
    {rgControls, "ControlWarnings", "Warnings", &P::ControlWarnings, 51, 47, &P::ControlWarningsReportSections},
    {rgControls, "Form", "Form", &P::Form, 36},
    {rgControls, "PropertyValue", "Property Value", &P::PropertyValue, 52},
    {rgControls, "MissingProperty", "Missing Property", &P::MissingProperty, 53},
    {rgControls, "Events", "Events", &P::Events, 48, 51, &P::EventsReportSections},
};
// Loops over ReportSpecs use this count for ReportRows too, as BuildReportsPage adds exactly one
// row for each entry. Entry i of one therefore always belongs to entry i of the other.
constexpr int ReportRowCount = static_cast<int>(std::size(ReportSpecs));

// The order here is the order of ShowBoxes, as boxes are created, loaded and saved by the same
// index. Adding a pair is enough to get a box that is also loaded and saved, but the General page
// must have room for it.
constexpr std::array<std::pair<const char*, bool P::*>, 10> ShowSpecs = {{
    {"Show constants", &P::ShowConstants},
    {"Show subprograms", &P::ShowSubprograms},
    {"Show labels", &P::ShowLabels},
    {"Show variables", &P::ShowVariables},
    {"Show parameters", &P::ShowParameters},
    {"Show class fields", &P::ShowClassFields},
    {"Show record fields", &P::ShowRecFields},
    {"Show properties", &P::ShowProps},
    {"Show types", &P::ShowTypes},
    {"Show local identifiers", &P::ShowLocalIds},
}};

// The boxes run down the columns, four to a column, so the order here decides where each lands.
// The last entry, index 12, starts the fourth column at row 0.
constexpr std::array<std::pair<const char*, bool P::*>, 13> ClassTagSpecs = {{
    {"Identifier Name", &P::UseClassIDName},
    {"Identifier Type", &P::UseClassIDType},
    {"Identifier Location", &P::UseClassIDLocation},
    {"Contents", &P::UseClassContents},
    {"Label", &P::UseClassLabel},
    {"Legend", &P::UseClassLegend},
    {"Main Header", &P::UseClassMainHeader},
    {"Report Header", &P::UseClassReportHeader},
    {"Section Header", &P::UseClassSectionHeader},
    {"Table Border", &P::UseClassTableBorder},
    {"Table Legend", &P::UseClassTableLegend},
    {"Attention", &P::UseClassAttention},
    {"Numeric", &P::UseClassNumeric},
}};

// Index 0 and 5 are style sheets, 1..4 include files; 3..5 belong to the index frame.
constexpr std::array<std::pair<const char*, std::string P::*>, 6> HtmlPathSpecs = {{
    {"Style sheet:", &P::StyleSheetPath},
    {"Header include file:", &P::HeaderIncludePath},
    {"Footer include file:", &P::FooterIncludePath},
    {"Index frame header include file:", &P::IndexFrameHeaderIncludePath},
    {"Index frame footer include file:", &P::IndexFrameFooterIncludePath},
    {"Index frame style sheet:", &P::IndexFrameStyleSheetPath},
}};

constexpr std::array<std::pair<const char*, std::string P::*>, 4> MaskSpecs = {{
    {"Report mask:", &P::ReportHeaderMask},
    {"Report mask (hits not used):", &P::ReportHeaderMaskNoHits},
    {"Section mask:", &P::SectionHeaderMask},
    {"Section mask (hits not used):", &P::SectionHeaderMaskNoHits},
}};

// The members hold colors as stored integers. They become a QColor only for display and for the
// color chooser.
constexpr std::array<std::pair<const char*, std::int32_t P::*>, 4> ColorSpecs = {{
    {"Plus color", &P::TreePlusDeltaColor},
    {"Minus color", &P::TreeMinusDeltaColor},
    {"Neutral color", &P::TreeNeutralDeltaColor},
    {"Selected color", &P::TreeHiLiColor},
}};

// Names of dynamic Qt properties that keep the stored number on the widget itself. The widget may
// show something converted or limited, while the property still has the exact value to save.
const char* const ColorProperty = "storedColor";
const char* const LoadedProperty = "loadedValue";

QPushButton* Button(QWidget* parent, const QString& caption, int left, int top, int width = 75) {
    return NewButton(parent, caption, left, top, width, 23);
}

// Shifts relative to the present position, so calling it twice for the same widget moves it twice.
// SetUpProjectMode may therefore run only once for a dialog.
void Move(QWidget* widget, int dy) { widget->move(widget->x(), widget->y() + dy); }

// Sets both roles because labels draw with WindowText and push buttons with ButtonText, and both
// kinds of widget are passed in. Without a color group, setColor applies to the active, inactive
// and disabled states alike.
void SetTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

// A stored integer that a spin edit cannot show goes back as it came unless the user changed it.
void LoadSpin(QSpinBox& spin, std::int32_t value) {
    // The property has to keep the value as loaded, because setValue limits it to the range of the
    // spin box. With a range of 6 to 50 a stored 80 is shown as 50, and only the property still
    // knows the 80.
    spin.setProperty(LoadedProperty, value);
    spin.setValue(value);
}

// Compares the value shown with what the loaded value would look like after limiting. With 80
// loaded and a range of 6 to 50, an untouched box shows 50, which equals the limited 80, so 80 is
// returned. If the user picks 40, 40 is returned. Going to 40 and back to 50 counts as unchanged
// and gives 80 again.
std::int32_t SavedSpin(const QSpinBox& spin) {
    const int loaded = spin.property(LoadedProperty).toInt();
    return spin.value() == std::clamp(loaded, spin.minimum(), spin.maximum()) ? loaded : spin.value();
}

}  // namespace

// Returns 0 for an index outside the tabs, which includes the -1 that QTabWidget gives when no
// page is current.
int OptionPageHelpContext(int page) {
    return page >= 0 && page < OptionPageCount ? PageHelp[static_cast<std::size_t>(page)] : 0;
}

// The flag is sticky: a refresh still pending in the old options stays set even if this edit
// changed nothing. Whatever newOptions held in RefreshReports before is overwritten.
void SetRefreshReports(TProjectOptions& newOptions, const TProjectOptions& oldOptions) {
    newOptions.RefreshReports = oldOptions.RefreshReports || ProjectOptionsChanged(newOptions, oldOptions);
}

TLinkLabel::TLinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    QFont link = font();
    link.setBold(true);
    link.setUnderline(true);
    setFont(link);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The click counts only if the left button is released inside the label, so dragging off it
    // cancels, as with a button. Qt does not support exceptions leaving an event handler, hence
    // the Guard around the callback. OnClick may be empty, in which case nothing happens.
    Guard([&] {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
    });
}

// Black means the report is off or has all its sections, red that it is on with no section chosen,
// blue that it is on with only some. The number of set bits is compared, not which bits they are:
// with 5 sections a mask of binary 10110 has 3 bits, so the label turns blue. The cast is needed
// because popcount takes unsigned types only.
void ColorReportLabel(int sectionCount, const QCheckBox& box, QLabel& label, std::int64_t mask) {
    QColor color = Qt::black;
    if (box.isChecked()) {
        if (mask == 0)
            color = Qt::red;
        else if (std::popcount(static_cast<std::uint64_t>(mask)) < sectionCount)
            color = Qt::blue;
    }
    SetTextColor(label, color);
}

// The records are taken by const reference and copied into members, so nothing the user does here
// reaches the caller until the copies are fetched. All pages must be built before the options are
// loaded, because loading and UpdateControls use widgets from several pages without null checks.
TOptionDialog::TOptionDialog(const TZebAppOptions& appOptions, const TProjectOptions& projectOptions,
                             const TMultiProjectOptions& multiOptions, int pageIndex, bool projectMode, QWidget* parent)
    : QDialog(parent),
      projectMode_(projectMode),
      appOptions_(appOptions),
      projectOptions_(projectOptions),
      multiOptions_(multiOptions) {
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Project Properties"));
    setFixedSize(672, 673);
    SetFormFont(*this);

    PageControl = new QTabWidget(this);
    PageControl->setGeometry(0, 0, 672, 633);
    tsGeneral = new QWidget;
    tsReports = new QWidget;
    tsFormat = new QWidget;
    tsParser = new QWidget;
    tsSwitches = new QWidget;
    PageControl->addTab(tsGeneral, QStringLiteral("&General"));
    PageControl->addTab(tsReports, QStringLiteral("&Reports"));
    PageControl->addTab(tsFormat, QStringLiteral("&Format"));
    PageControl->addTab(tsParser, QStringLiteral("&Parser"));
    PageControl->addTab(tsSwitches, QStringLiteral("&Switches"));
    CmdOK = Button(this, QStringLiteral("OK"), 420, 641);
    CmdCancel = Button(this, QStringLiteral("Cancel"), 500, 641);
    CmdHelp = Button(this, QStringLiteral("&Help"), 580, 641);
    CmdOK->setDefault(true);

    BuildGeneralPage();
    ParserFrame = new TParserFrame(tsParser);
    ParserFrame->move(0, 0);
    CompilerSwitchFrame = new TCompilerSwitchFrame(tsSwitches);
    CompilerSwitchFrame->move(0, 0);
    // Right below the frame, so that the button shows whatever the font.
    CmdSwitchDefaults =
        Button(tsSwitches, QStringLiteral("Default switches"), 16, CompilerSwitchFrame->height() + 12, 110);
    BuildReportsPage();
    BuildFormatPage();

    // A page index outside the tabs opens the first page. In project mode the choice is checked
    // again in SetUpProjectMode, because the page asked for may be one that is hidden there.
    if (pageIndex < 0 || pageIndex >= OptionPageCount) pageIndex = 0;
    {
        const QSignalBlocker quiet(PageControl);
        PageControl->setCurrentIndex(pageIndex);
    }
    for (int page = 0; page < OptionPageCount; ++page) SetHelpContext(*PageControl->widget(page), OptionPageHelpContext(page));
    InstallHelpKey(*this);
    // The page control's own keys stop where a control takes them (the target box searches its items).
    for (const auto& [keys, by] : {std::pair{QList<QKeySequence>{Qt::CTRL | Qt::Key_Tab}, 1},
                                   std::pair{QList<QKeySequence>{Qt::CTRL | Qt::SHIFT | Qt::Key_Tab,
                                                                 Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab},
                                             -1}}) {
        auto* shortcut = new QShortcut(this);
        // Both backward forms are listed because Qt reports Tab pressed with Shift as Backtab.
        shortcut->setKeys(keys);
        // The step is copied into the handler, since the pair it comes from lives only as long as
        // the loop while the shortcut lives as long as the dialog.
        connect(shortcut, &QShortcut::activated, this, Guarded([this, by = by] { StepPage(by); }));
    }

    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdHelp, &QPushButton::clicked, this, Guarded([this] { Services().ShowHelp(HelpContext()); }));
    // The dialog's own context (F1 on the tabs) is that of the page shown.
    connect(PageControl, &QTabWidget::currentChanged, this, Guarded([this] { SetHelpContext(*this, HelpContext()); }));
    connect(CmdSelMainPath, &QPushButton::clicked, this, Guarded([this] { CmdSelMainPathClick(); }));
    connect(CmdSelReportDir, &QPushButton::clicked, this, Guarded([this] { CmdSelReportDirClick(); }));
    connect(CmdSwitchDefaults, &QPushButton::clicked, this, Guarded([this] { CmdSwitchDefaultsClick(); }));

    // What the form does when it is shown happens here, so that the records are in the controls
    // however the dialog is run.
    ParserFrame->ListStayOnTop = appOptions_.StayOnTop;
    ParserFrame->ListHelpContext = ListEditorHelp;
    // The switches that can be set depend on the compiler chosen on the Parser page. This callback
    // carries a change there over to the Switches page, as the two frames do not know each other.
    ParserFrame->OnCompilerChange = [this] { CompilerChanged(); };
    ProjectOptionsToControls();
    // Comes after loading, because the target that decides which switches are enabled is read back
    // from the parser frame.
    CompilerChanged();
    if (projectMode_) SetUpProjectMode();
    // The start page was selected before or without the currentChanged handler, so the dialog's
    // own help context has to be set once by hand.
    SetHelpContext(*this, HelpContext());
    // Until this point ChangeAction does nothing, so signals raised while the controls are filled
    // cannot start an update from half-loaded values. The call below then makes one pass over the
    // complete state.
    shown_ = true;
    UpdateControls();
}

// Only creates and places the controls; their values come later from ProjectOptionsToControls. The
// positions are those of the full layout. SetUpProjectMode closes the gap left by the hidden file
// selection by moving the report folder row from 132 up to 92.
void TOptionDialog::BuildGeneralPage() {
    QWidget* page = tsGeneral;
    lblMainPath = NewLabel(page, QStringLiteral("Main file:"), 24, 12);
    txtMainPath = new QLineEdit(page);
    txtMainPath->setGeometry(24, 28, 556, 21);
    CmdSelMainPath = NewBrowseButton(page, 593, 28);
    rbSelectedFiles = new TRadioGroup(
        QStringLiteral("Selected files"),
        {QStringLiteral("All files"), QStringLiteral("Main file and directly used"), QStringLiteral("Main file")}, 3,
        page);
    rbSelectedFiles->setGeometry(24, 64, 590, 44);
    lblReportDir = NewLabel(page, QStringLiteral("Report root folder:"), 24, 116);
    txtReportDir = new QLineEdit(page);
    txtReportDir->setGeometry(24, 132, 556, 21);
    CmdSelReportDir = NewBrowseButton(page, 593, 132);
    chkKeepBackup = NewCheckBox(page, QStringLiteral("Create backups of report files"), 24, 172);
    Bevel = new QFrame(page);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(24, 204, 590, 2);
    for (std::size_t i = 0; i < ShowSpecs.size(); ++i) {
        // Fills row by row in two columns: index 3 gives column 1 and row 1, so its box sits at
        // 204, 270.
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        QCheckBox* box = NewCheckBox(page, QString::fromLatin1(ShowSpecs[i].first), 24 + column * 180, 250 + row * 20);
        ShowBoxes.push_back(box);
        // The clicked signal comes from the user and not from setChecked. Loading values therefore
        // starts no update, and code that checks a box itself has to call UpdateControls
        // afterwards.
        connect(box, &QCheckBox::clicked, this, Guarded([this] { ChangeAction(); }));
    }
    gbSortMode = new TRadioGroup(QStringLiteral("Sort mode for report identifier lists"),
                                 {QStringLiteral("Name-Module-Kind"), QStringLiteral("Name-Kind-Module"),
                                  QStringLiteral("Module-Name-Kind"), QStringLiteral("Module-Kind-Name"),
                                  QStringLiteral("Kind-Name-Module"), QStringLiteral("Kind-Module-Name")},
                                 2, page);
    gbSortMode->setGeometry(24, 360, 360, 80);
    auto* suppress = new QGroupBox(QStringLiteral("Suppress lines"), page);
    suppress->setGeometry(24, 450, 360, 72);
    gbSuppressLines = suppress;
    chkSuppressedLines = NewCheckBox(suppress, QStringLiteral("Activate"), 12, 20);
    lblSuppressedLineMarker = NewLabel(suppress, QStringLiteral("Marker for suppressed lines:"), 12, 44);
    txtSuppressedLineMarker = new QLineEdit(suppress);
    txtSuppressedLineMarker->setGeometry(180, 42, 160, 21);
}

void TOptionDialog::BuildReportsPage() {
    QWidget* page = tsReports;
    struct TGroupPlace {
        const char* Title;
        int Left, Top, Width;
    };
    const TGroupPlace places[] = {{"Metrics", 8, 4, 356},
                                  {"General", 8, 0, 356},
                                  {"Reference", 370, 4, 290},
                                  {"Classes", 370, 0, 290},
                                  {"Controls", 8, 0, 356}};
    QGroupBox* groups[5];
    // Counts the rows placed so far in each group. It gives the top of the next row and, once the
    // loop is done, the height of the whole group.
    int rows[5] = {};
    for (int g = 0; g < 5; ++g) groups[g] = new QGroupBox(QString::fromLatin1(places[g].Title), page);
    constexpr int RowHeight = 18, FirstRow = 18;
    for (int i = 0; i < ReportRowCount; ++i) {
        const TReportSpec& item = ReportSpecs[i];
        QGroupBox* group = groups[item.Group];
        // The 40 pixels leave room below Complexity for its size and sorting controls. OO Metrics
        // is entry 3 and the fourth row of its group, so its top is 18 + 3 * 18 + 40 = 112, while
        // the extra controls start at 72. The test on i relies on the metrics rows being the first
        // entries of ReportSpecs, with Complexity third.
        const int top = FirstRow + rows[item.Group]++ * RowHeight + (item.Group == rgMetrics && i > 2 ? 40 : 0);
        TReportRowWidgets row;
        row.Kind = item.Kind;
        row.Check = new QCheckBox(group);
        row.Check->setGeometry(8, top, 18, 16);
        row.Icon = new QLabel(group);
        row.Icon->setPixmap(ImageListIcon(item.Image).pixmap(16, 16));
        row.Icon->setGeometry(28, top, 16, 16);
        if (item.Kind != 0) {
            auto* link = new TLinkLabel(QString::fromLatin1(item.Caption), group);
            // The string_view makes this a comparison of text; two char pointers would be compared
            // by address.
            if (std::string_view(item.Key) != "DupIdentifiers") link->setCursor(Qt::PointingHandCursor);
            row.Caption = link;
        } else {
            row.Caption = new QLabel(QString::fromLatin1(item.Caption), group);
        }
        row.Caption->move(48, top);
        row.Caption->adjustSize();
        if (item.Sub) {
            // This one box is also kept in a member, because project mode moves it to the General
            // page. The row keeps pointing to the same box, so loading and saving go on working
            // through SubOption wherever it is shown.
            if (item.Sub == &P::UsesReportWarningsOnly) {
                chkUsesReportWarningsOnly = NewCheckBox(group, QString::fromLatin1(item.SubCaption), 160, top - 2);
                row.SubOption = chkUsesReportWarningsOnly;
            } else {
                row.SubOption = NewCheckBox(group, QString::fromLatin1(item.SubCaption), 160, top - 2);
            }
            connect(row.SubOption, &QCheckBox::clicked, this, Guarded([this] { ChangeAction(); }));
        }
        connect(row.Check, &QCheckBox::clicked, this, Guarded([this] { ChangeAction(); }));
        ReportRows.push_back(row);
        if (item.Kind != 0) {
            // The handler keeps an index and looks the row up when clicked, because adding later
            // rows can move the elements and leave an earlier address stale. The cast below is
            // valid since a nonzero Kind made the caption a TLinkLabel above.
            const int index = static_cast<int>(ReportRows.size()) - 1;
            static_cast<TLinkLabel*>(row.Caption)->OnClick = [this, index] {
                SelectReportSections(ReportRows[static_cast<std::size_t>(index)]);
            };
        }
    }
    // Each column stacks its groups.
    int bottom[2] = {places[0].Top, places[2].Top};
    // The order of this list is the order from top to bottom within each column. On the left,
    // Metrics starts at 4 and is 18 + 4 * 18 + 40 + 6 = 136 high, so General starts at 4 + 136 + 8
    // = 148. The heights follow from the row counts, so the loop above must have finished.
    for (int g : {rgMetrics, rgGeneral, rgControls, rgReference, rgClasses}) {
        const int column = places[g].Left == 8 ? 0 : 1;
        const int height = FirstRow + rows[g] * RowHeight + (g == rgMetrics ? 40 : 0) + 6;
        groups[g]->setGeometry(places[g].Left, bottom[column], places[g].Width, height);
        bottom[column] += height + 8;
    }

    // Complexity: the sizes and the sort order of its lists.
    QGroupBox* metrics = groups[rgMetrics];
    // The first free line under the third metrics row, 18 + 3 * 18 = 72. From here each control is
    // placed by the right edge of the one before it, so their order of creation matters.
    const int extraTop = FirstRow + 3 * RowHeight;
    lblLenIdentifiers = NewLabel(metrics, QStringLiteral("Max. length identifier:"), 48, extraTop + 2);
    spnLenIdentifiers = new QSpinBox(metrics);
    spnLenIdentifiers->setGeometry(lblLenIdentifiers->geometry().right() + 6, extraTop, 48, 19);
    lblMaxRatedItems = NewLabel(metrics, QStringLiteral("Max. rated"), spnLenIdentifiers->geometry().right() + 12,
                             extraTop + 2);
    spnMaxRatedItems = new QSpinBox(metrics);
    spnMaxRatedItems->setGeometry(lblMaxRatedItems->geometry().right() + 6, extraTop, 48, 19);
    for (QSpinBox* spin : {spnLenIdentifiers, spnMaxRatedItems}) {
        // The range is set before the signal is connected, so raising the initial value to the
        // minimum of 6 triggers no update.
        spin->setRange(6, 50);
        spin->setSingleStep(1);
        connect(spin, &QSpinBox::valueChanged, this, Guarded([this] { ChangeAction(); }));
    }
    lblComplexitySortMode = NewLabel(metrics, QStringLiteral("Sorting:"), 48, extraTop + 22);
    cbComplexitySortMode = new QComboBox(metrics);
    cbComplexitySortMode->setGeometry(lblComplexitySortMode->geometry().right() + 6, extraTop + 20, 130, 19);
    cbComplexitySortMode->addItems({QStringLiteral("Name"), QStringLiteral("Total Lines"), QStringLiteral("LOC"),
                                    QStringLiteral("Cmt Lines"), QStringLiteral("Cmts/Total Lines"),
                                    QStringLiteral("Cmts/LOC"), QStringLiteral("DP"), QStringLiteral("DP/LOC"),
                                    QStringLiteral("Chrs/LOC"), QStringLiteral("CmtCh/Chrs")});

    // Puts a button at the right end of a report row, 66 wide with 8 pixels left to the border of
    // the group. It needs the final group width, so it works only after the groups have been
    // placed. The key must exist in ReportSpecs, as the row is used without a null check.
    auto rowButton = [&](const char* key, const QString& caption) {
        const TReportRowWidgets* row = ReportRow(key);
        QWidget* group = row->Caption->parentWidget();
        return Button(group, caption, group->width() - 74, row->Check->y() - 3, 66);
    };
    CmdSelPrefixes = rowButton("Prefix", QStringLiteral("Edit.."));
    CmdSelProps = rowButton("PropertyValue", QStringLiteral("Edit.."));
    CmdSelMissingProps = rowButton("MissingProperty", QStringLiteral("Edit.."));
    CmdSelHelpFile = rowButton("Help", QStringLiteral("File..."));
    CmdSelStrings = rowButton("SearchedStrings", QStringLiteral("Strings..."));
    CmdSelMapFile = rowButton("MapFile", QStringLiteral("File..."));
    for (QPushButton* button : {CmdSelPrefixes, CmdSelProps, CmdSelMissingProps, CmdSelHelpFile, CmdSelStrings,
                                CmdSelMapFile})
        button->setFixedHeight(18);

    const int buttonsTop = groups[rgControls]->geometry().bottom() + 8;
    CmdDefaultReports = Button(page, QStringLiteral("Default reports"), 8, buttonsTop, 110);
    CmdSelectAll = Button(page, QStringLiteral("Select &all reports"), 124, buttonsTop, 116);
    CmdDeselectAll = Button(page, QStringLiteral("&Deselect all reports"), 246, buttonsTop, 118);
    chkHideZeroItems = NewCheckBox(page, QStringLiteral("Hide empty report sections"), 8, buttonsTop + 32);

    // The prefix list is edited in the options copy itself, not in a control. After a confirmed
    // edit the report is switched on if the list has entries and off if it is empty.
    connect(CmdSelPrefixes, &QPushButton::clicked, this, Guarded([this] {
                if (!EditPrefixes(projectOptions_.TypeAndPrefix, appOptions_.StayOnTop)) return;
                ReportRow("Prefix")->Check->setChecked(!projectOptions_.TypeAndPrefix.Empty());
                UpdateControls();
            }));
    connect(CmdSelProps, &QPushButton::clicked, this, Guarded([this] {
                EditCheckList("PropertyValue", projectOptions_.TypeAndPropCheck, PropertyValueMode);
            }));
    connect(CmdSelMissingProps, &QPushButton::clicked, this, Guarded([this] {
                EditCheckList("MissingProperty", projectOptions_.TypeAndMissingPropCheck, MissingPropertyMode);
            }));
    connect(CmdSelStrings, &QPushButton::clicked, this, Guarded([this] { CmdSelStringsClick(); }));
    connect(CmdSelHelpFile, &QPushButton::clicked, this, Guarded([this] {
                SelectIncludeFile(projectOptions_.HelpReportIncludePath, "Select Help Include File",
                                  "Include help files (*.h)|*.h");
            }));
    connect(CmdSelMapFile, &QPushButton::clicked, this, Guarded([this] {
                SelectIncludeFile(projectOptions_.MapReportIncludePath, "Select Map File", "Map files (*.map)|*.map");
            }));
    connect(CmdDefaultReports, &QPushButton::clicked, this, Guarded([this] {
                // Saves the controls first, because ReportFlagsToControls below reloads
                // sub-options, sizes and sort order as well. Without this step, changes made on
                // the page but not yet saved would fall back to their earlier values.
                ControlsToProjectOptions();
                TProjectOptionsHandler::SetDefaultReports(projectOptions_);
                ReportFlagsToControls();
                UpdateControls();
            }));
    connect(CmdSelectAll, &QPushButton::clicked, this, Guarded([this] { SetAllReports(true); }));
    connect(CmdDeselectAll, &QPushButton::clicked, this, Guarded([this] { SetAllReports(false); }));
}

void TOptionDialog::BuildFormatPage() {
    QWidget* page = tsFormat;
    rgReportFormat = new TRadioGroup(QStringLiteral("Report format"),
                                     {QStringLiteral("Text"), QStringLiteral("HTML"), QStringLiteral("XML")}, 1, page);
    rgReportFormat->setGeometry(12, 8, 180, 100);
    // The format decides which of the HTML controls are usable, so a change has to run the update
    // again. ChangeAction ignores it while the dialog is still being filled.
    rgReportFormat->OnClick = [this] { ChangeAction(); };
    chkMultipleReportFiles = NewCheckBox(page, QStringLiteral("One file for each report"), 210, 14);
    chkUseSubFolders = NewCheckBox(page, QStringLiteral("Create subfolders"), 210, 34);
    chkReportTimeStamp = NewCheckBox(page, QStringLiteral("Include date-time in report header"), 210, 54);
    chkSectionsInTree = NewCheckBox(page, QStringLiteral("Show sections in tree"), 210, 74);
    chkShowReportTime = NewCheckBox(page, QStringLiteral("Show time for report"), 210, 94);
    chkUseFrames = NewCheckBox(page, QStringLiteral("Use frames"), 460, 14);
    chkUseFrameBorder = NewCheckBox(page, QStringLiteral("Use frame borders"), 460, 34);
    chkShowSectionIndex = NewCheckBox(page, QStringLiteral("Show section index"), 460, 54);
    for (QCheckBox* box : {chkUseFrames, chkMultipleReportFiles, chkUseSubFolders})
        connect(box, &QCheckBox::clicked, this, Guarded([this] { ChangeAction(); }));

    auto* tags = new QGroupBox(QStringLiteral("Generate class tags"), page);
    tags->setGeometry(12, 120, 648, 100);
    gbClassTags = tags;
    for (std::size_t i = 0; i < ClassTagSpecs.size(); ++i) {
        // Fills column by column, unlike the boxes of the General page: index 5 gives column 1 and
        // row 1, so its box sits at 172, 37.
        const int column = static_cast<int>(i / 4), row = static_cast<int>(i % 4);
        ClassTagBoxes.push_back(
            NewCheckBox(tags, QString::fromLatin1(ClassTagSpecs[i].first), 12 + column * 160, 18 + row * 19));
    }

    auto* html = new QGroupBox(QStringLiteral("HTML files"), page);
    html->setGeometry(12, 228, 648, 192);
    gbHtmlFiles = html;
    for (std::size_t i = 0; i < HtmlPathSpecs.size(); ++i) {
        const int top = 22 + static_cast<int>(i) * 28;
        HtmlPathLabels.push_back(NewLabel(html, QString::fromLatin1(HtmlPathSpecs[i].first), 12, top + 3));
        auto* edit = new QLineEdit(html);
        edit->setGeometry(200, top, 404, 21);
        HtmlPathEdits.push_back(edit);
        QPushButton* button = NewBrowseButton(html, 612, top);
        HtmlPathButtons.push_back(button);
        const bool styleSheet = i == 0 || i == 5;
        // Captures the edit field and the kind by value, since both are locals of this loop pass
        // and the button is clicked long after it has ended.
        connect(button, &QPushButton::clicked, this, Guarded([this, edit, styleSheet] {
                    SelectHtmlPath(edit, styleSheet);
                }));
    }

    auto* masks = new QGroupBox(QStringLiteral("Masks"), page);
    masks->setGeometry(12, 428, 648, 130);
    for (std::size_t i = 0; i < MaskSpecs.size(); ++i) {
        const int top = 22 + static_cast<int>(i) * 26;
        NewLabel(masks, QString::fromLatin1(MaskSpecs[i].first), 12, top + 3);
        auto* edit = new QLineEdit(masks);
        edit->setGeometry(190, top, 220, 21);
        MaskEdits.push_back(edit);
    }
    for (std::size_t i = 0; i < ColorSpecs.size(); ++i) {
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        QPushButton* button =
            Button(masks, QString::fromLatin1(ColorSpecs[i].first), 430 + column * 104, 22 + row * 30, 96);
        ColorButtons.push_back(button);
        connect(button, &QPushButton::clicked, this, Guarded([this, button] { CmdColorClick(button); }));
    }
}

// Controls that do not apply to a project are hidden and not deleted. They still hold the values
// loaded into them, and ControlsToProjectOptions writes these back, so settings that the user
// cannot see here survive the edit.
void TOptionDialog::SetUpProjectMode() {
    rbSelectedFiles->hide();
    for (QCheckBox* box : ShowBoxes) box->hide();
    gbSortMode->hide();
    gbSuppressLines->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lblReportDir, txtReportDir, CmdSelReportDir}) Move(w, -40);
    Move(chkKeepBackup, -20);
    ParserFrame->gbFilesParsedMode->hide();
    ParserFrame->gbFormFilesFormat->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ParserFrame->lblIdExcludeDirs, ParserFrame->txtIdExcludeDirs,
                                                      ParserFrame->CmdSelIdExcludeDirs})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{
             ParserFrame->lblIfExpressions, ParserFrame->txtIFExpressions, ParserFrame->CmdSelIFExpressions,
             ParserFrame->lblNamespaces, ParserFrame->txtNamespaces, ParserFrame->CmdNamespaces,
             ParserFrame->lblDefaultNamespace, ParserFrame->txtDefaultNameSpace})
        Move(w, -40);
    // Changing the parent makes Qt hide the widget, which is why show is called below. The
    // geometry has to be set again because coordinates are relative to the new parent.
    chkUsesReportWarningsOnly->setParent(tsGeneral);
    chkUsesReportWarningsOnly->setText(QStringLiteral("Only show warnings in the Usage section"));
    chkUsesReportWarningsOnly->setGeometry(24, 220, 300, 21);
    chkUsesReportWarningsOnly->show();
    // Hiding the active tab moves Qt to another one: a hidden page asked for opens General.
    const int asked = PageControl->currentIndex();
    // Hidden and disabled, so that no key (Ctrl+Tab) leads to them either.
    for (const int page : {opReports, opFormat}) {
        // Works on tabs by position and does not remove them, so the page numbers used for help
        // and for the returned page index stay the same.
        PageControl->setTabVisible(page, false);
        PageControl->setTabEnabled(page, false);
    }
    // Blocks the page change handler while the start page is restored. The constructor sets the
    // help context right after this method, so nothing is missed.
    const QSignalBlocker quiet(PageControl);
    PageControl->setCurrentIndex(PageControl->isTabVisible(asked) ? asked : int(opGeneral));
}

// Puts the cursor in the main file field only if General is the open page, since a field on a page
// that is not shown cannot take the focus.
void TOptionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guard([this] {
        if (PageControl->currentIndex() == opGeneral) txtMainPath->setFocus();
    });
}

int TOptionDialog::ActivePage() const { return PageControl->currentIndex(); }

// Moves to the next usable page in the direction of by, which is 1 or -1, and wraps around at the
// ends. Only the other pages are tried, so nothing happens if none of them can be shown.
void TOptionDialog::StepPage(int by) {
    const int count = PageControl->count();
    for (int step = 1; step < count; ++step) {
        // The remainder can be negative in C++, so count is added before the second one. With 5
        // tabs, one step back from page 0 gives -1, then 4. One step forward in project mode
        // passes over the hidden pages 1 and 2 and lands on 3.
        const int page = ((PageControl->currentIndex() + by * step) % count + count) % count;
        if (!PageControl->isTabVisible(page) || !PageControl->isTabEnabled(page)) continue;
        PageControl->setCurrentIndex(page);
        QWidget* shown = PageControl->widget(page);
        // The focus chain is a ring through the whole window, not just this page. The ancestor
        // test skips foreign widgets, and the loop ends at the latest when it comes back to the
        // page itself.
        for (QWidget* w = shown->nextInFocusChain(); w != shown; w = w->nextInFocusChain())
            if (shown->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        return;
    }
}

int TOptionDialog::HelpContext() const { return OptionPageHelpContext(ActivePage()); }

// Searches the specs but returns the row with the same index. Both counts limit the loop, so it
// stays in bounds even if fewer rows exist than specs. An unknown key gives null.
const TReportRowWidgets* TOptionDialog::ReportRow(const char* key) const {
    for (int i = 0; i < ReportRowCount && i < static_cast<int>(ReportRows.size()); ++i)
        if (std::string_view(ReportSpecs[i].Key) == key) return &ReportRows[static_cast<std::size_t>(i)];
    return nullptr;
}

// Brings the options copy up to date before returning it, so it has to be called while the
// controls still exist. It is not const for that reason.
TProjectOptions TOptionDialog::GetProjectOptions() {
    ControlsToProjectOptions();
    return projectOptions_;
}

// The counterpart of ControlsToProjectOptions. An option that has a control must appear in both,
// otherwise it is either shown wrongly or its edits are lost. The loops rely on each widget list
// having the order of its table.
void TOptionDialog::ProjectOptionsToControls() {
    const P& o = projectOptions_;
    txtMainPath->setText(ToQ(o.ParserOptions.Path));
    rbSelectedFiles->SetItemIndex(o.ParserOptions.FilesParsed);
    txtReportDir->setText(ToQ(o.ReportDir));
    chkKeepBackup->setChecked(o.KeepBackup);
    for (std::size_t i = 0; i < ShowSpecs.size(); ++i) ShowBoxes[i]->setChecked(o.*ShowSpecs[i].second);
    gbSortMode->SetItemIndex(o.SortMode);
    chkSuppressedLines->setChecked(o.SuppressedLines);
    txtSuppressedLineMarker->setText(ToQ(o.SuppressedLineMarker));

    ReportFlagsToControls();
    chkHideZeroItems->setChecked(o.HideZeroItems);

    rgReportFormat->SetItemIndex(o.ReportFormat);
    chkMultipleReportFiles->setChecked(o.MultipleReportFiles);
    chkUseSubFolders->setChecked(o.UseSubFolders);
    chkReportTimeStamp->setChecked(o.ReportTimeStamp);
    chkSectionsInTree->setChecked(o.SectionsInTree);
    chkShowReportTime->setChecked(o.ShowReportTime);
    chkUseFrames->setChecked(o.UseFrames);
    chkUseFrameBorder->setChecked(o.UseFrameBorder);
    chkShowSectionIndex->setChecked(o.ShowSectionIndex);
    for (std::size_t i = 0; i < ClassTagSpecs.size(); ++i) ClassTagBoxes[i]->setChecked(o.*ClassTagSpecs[i].second);
    for (std::size_t i = 0; i < HtmlPathSpecs.size(); ++i) HtmlPathEdits[i]->setText(ToQ(o.*HtmlPathSpecs[i].second));
    for (std::size_t i = 0; i < MaskSpecs.size(); ++i) MaskEdits[i]->setText(ToQ(o.*MaskSpecs[i].second));
    for (std::size_t i = 0; i < ColorSpecs.size(); ++i) {
        const std::int32_t value = o.*ColorSpecs[i].second;
        // The property carries the number that will be saved, and the text color only displays it.
        // An untouched color is thus written back exactly as it was loaded, without passing
        // through QColor.
        ColorButtons[i]->setProperty(ColorProperty, value);
        SetTextColor(*ColorButtons[i], StoredColorToQ(value));
    }

    ParserFrame->LoadOptions(o.ParserOptions);
    CompilerSwitchFrame->LoadSwitches(o.ParserOptions.Switches);
}

// Split from the full load so that the report buttons can refresh this page alone, leaving text
// typed on other pages as it is.
void TOptionDialog::ReportFlagsToControls() {
    const P& o = projectOptions_;
    for (int i = 0; i < ReportRowCount; ++i) {
        const TReportSpec& item = ReportSpecs[i];
        const TReportRowWidgets& row = ReportRows[static_cast<std::size_t>(i)];
        row.Check->setChecked(o.*item.Flag);
        if (row.SubOption) row.SubOption->setChecked(o.*item.Sub);
    }
    // Unlike a check box, a spin box signals changes made by code as well. The page can be
    // reloaded while the dialog is open, when ChangeAction is active, so the signals are held back
    // until all values are in.
    const QSignalBlocker quietLen(spnLenIdentifiers), quietMax(spnMaxRatedItems);
    LoadSpin(*spnLenIdentifiers, o.LenIdentifiers);
    LoadSpin(*spnMaxRatedItems, o.MaxRatedItems);
    // A stored number with no matching entry selects nothing, and the -1 tells the save step to
    // leave it alone. With ten entries a stored 12 shows an empty box and is still 12 afterwards.
    cbComplexitySortMode->setCurrentIndex(
        o.ComplexitySortMode >= 0 && o.ComplexitySortMode < cbComplexitySortMode->count() ? o.ComplexitySortMode : -1);
}

// Writes into the existing record and does not build a new one, because it also holds section
// masks, lists and file paths that no control here shows. Calling it repeatedly is harmless, and
// the report buttons do so in the middle of an edit.
void TOptionDialog::ControlsToProjectOptions() {
    P& o = projectOptions_;
    o.ParserOptions.Path = FromQ(txtMainPath->text(), o.ParserOptions.Path);
    // An index below 0 means that no item is selected. The stored value is then kept, so that
    // saving cannot replace it with -1; the other radio groups are treated the same way.
    if (rbSelectedFiles->ItemIndex() >= 0) o.ParserOptions.FilesParsed = rbSelectedFiles->ItemIndex();
    o.ReportDir = FromQ(txtReportDir->text(), o.ReportDir);
    o.KeepBackup = chkKeepBackup->isChecked();
    for (std::size_t i = 0; i < ShowSpecs.size(); ++i) o.*ShowSpecs[i].second = ShowBoxes[i]->isChecked();
    if (gbSortMode->ItemIndex() >= 0) o.SortMode = gbSortMode->ItemIndex();
    o.SuppressedLines = chkSuppressedLines->isChecked();
    o.SuppressedLineMarker = FromQ(txtSuppressedLineMarker->text(), o.SuppressedLineMarker);

    for (int i = 0; i < ReportRowCount; ++i) {
        const TReportSpec& item = ReportSpecs[i];
        const TReportRowWidgets& row = ReportRows[static_cast<std::size_t>(i)];
        o.*item.Flag = row.Check->isChecked();
        if (row.SubOption) o.*item.Sub = row.SubOption->isChecked();
    }
    o.LenIdentifiers = SavedSpin(*spnLenIdentifiers);
    o.MaxRatedItems = SavedSpin(*spnMaxRatedItems);
    if (cbComplexitySortMode->currentIndex() >= 0) o.ComplexitySortMode = cbComplexitySortMode->currentIndex();
    o.HideZeroItems = chkHideZeroItems->isChecked();

    if (rgReportFormat->ItemIndex() >= 0) o.ReportFormat = rgReportFormat->ItemIndex();
    o.MultipleReportFiles = chkMultipleReportFiles->isChecked();
    o.UseSubFolders = chkUseSubFolders->isChecked();
    o.ReportTimeStamp = chkReportTimeStamp->isChecked();
    o.SectionsInTree = chkSectionsInTree->isChecked();
    o.ShowReportTime = chkShowReportTime->isChecked();
    o.UseFrames = chkUseFrames->isChecked();
    o.UseFrameBorder = chkUseFrameBorder->isChecked();
    o.ShowSectionIndex = chkShowSectionIndex->isChecked();
    for (std::size_t i = 0; i < ClassTagSpecs.size(); ++i) o.*ClassTagSpecs[i].second = ClassTagBoxes[i]->isChecked();
    for (std::size_t i = 0; i < HtmlPathSpecs.size(); ++i) {
        std::string& value = o.*HtmlPathSpecs[i].second;
        value = FromQ(HtmlPathEdits[i]->text(), value);
    }
    for (std::size_t i = 0; i < MaskSpecs.size(); ++i) {
        std::string& value = o.*MaskSpecs[i].second;
        value = FromQ(MaskEdits[i]->text(), value);
    }
    for (std::size_t i = 0; i < ColorSpecs.size(); ++i)
        o.*ColorSpecs[i].second = ColorButtons[i]->property(ColorProperty).toInt();

    // The two frames save their own parts. Switches edited on the page exist only in the frame
    // until this point.
    ParserFrame->SaveOptions(o.ParserOptions);
    CompilerSwitchFrame->SaveSwitches(o.ParserOptions.Switches);
}

// The parser frame updates its own controls first, then its target decides which compiler switches
// are enabled.
void TOptionDialog::CompilerChanged() {
    ParserFrame->UpdateControls();
    CompilerSwitchFrame->EnableForCompiler(ParserFrame->Target());
}

void TOptionDialog::ChangeAction() {
    if (shown_) UpdateControls();
}

// Derives the enabled states and caption colors from the present contents of the controls. It only
// reads values and never changes them, so it can be called after any edit and in any number.
void TOptionDialog::UpdateControls() {
    if (projectMode_) {
        const bool classIndex = ReportRow("ClassIndex")->Check->isChecked();
        ReportRow("ClassIndex")->SubOption->setEnabled(classIndex);
        const bool complexity = ReportRow("Complexity")->Check->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{ReportRow("Complexity")->SubOption, lblLenIdentifiers,
                                                          spnLenIdentifiers, lblMaxRatedItems, spnMaxRatedItems,
                                                          lblComplexitySortMode, cbComplexitySortMode})
            w->setEnabled(complexity);
        for (int i = 0; i < ReportRowCount; ++i) {
            const TReportSpec& item = ReportSpecs[i];
            if (item.Kind == 0) continue;
            const TReportRowWidgets& row = ReportRows[static_cast<std::size_t>(i)];
            // The check state comes from the box, the mask from the options copy, as the mask has
            // no control. That is why SelectReportSections calls this method after storing a new
            // mask.
            ColorReportLabel(ReportSectionCounts[static_cast<std::size_t>(item.Kind)], *row.Check, *row.Caption,
                             projectOptions_.*item.Mask);
        }
    }
    const bool html = rgReportFormat->ItemIndex() == rfHTML;
    // Frames need HTML and one file for each report. The frame border depends in turn on the
    // frames box being checked as well.
    const bool frames = html && chkMultipleReportFiles->isChecked();
    chkUseFrames->setEnabled(frames);
    chkUseFrameBorder->setEnabled(frames && chkUseFrames->isChecked());
    chkShowSectionIndex->setEnabled(html);
    gbHtmlFiles->setEnabled(html);
    for (std::size_t i = 0; i < HtmlPathSpecs.size(); ++i) {
        // The first three paths apply to all HTML output, the rest to the index frame only. For
        // HTML in a single file, rows 0 to 2 are enabled and rows 3 to 5 are not.
        const bool on = i < 3 ? html : frames;
        HtmlPathLabels[i]->setEnabled(on);
        HtmlPathEdits[i]->setEnabled(on);
    }
    for (QCheckBox* box : ClassTagBoxes) box->setEnabled(html);
}

void TOptionDialog::CmdSelMainPathClick() {
    TFileDialogArgs args;
    args.Title = QStringLiteral("Select Main File");
    args.Filter = MainFileFilter(ParserFrame->Target());
    args.Directory = PathToQ(appOptions_.CurrentSourceDir);
    const std::string path = FromQ(txtMainPath->text());
    // Cutting off as many characters as the folder part has leaves just the file name for the
    // dialog to propose.
    args.FileName = PathToQ(path.substr(FolderOf(path).size()));
    const QStringList chosen = Services().OpenFiles(this, args);
    if (chosen.isEmpty()) return;
    const std::string file = QToPath(chosen.front());
    txtMainPath->setText(ToQ(file));
    // Remembers the folder for the next file selection. EditProjectOptions copies it back to the
    // caller along with the other application options.
    appOptions_.CurrentSourceDir = FolderOf(file);
}

void TOptionDialog::CmdSelReportDirClick() {
    const QString folder =
        Services().SelectFolder(this, QStringLiteral("Select a report folder"), PathToQ(FromQ(txtReportDir->text())));
    if (!folder.isEmpty()) txtReportDir->setText(ToQ(QToPath(folder)));
}

void TOptionDialog::CmdSwitchDefaultsClick() {
    // The defaults go into the options copy and then into the frame. Without the reload the frame
    // would still hold the old switches and write them over the defaults when the dialog saves.
    DefaultSwitches(projectOptions_.ParserOptions.Switches);
    CompilerSwitchFrame->LoadSwitches(projectOptions_.ParserOptions.Switches);
}

// The row has to be the element of ReportRows itself, not a copy, because its index is found by
// comparing addresses.
void TOptionDialog::SelectReportSections(const TReportRowWidgets& row) {
    for (int i = 0; i < ReportRowCount; ++i) {
        if (&ReportRows[static_cast<std::size_t>(i)] != &row) continue;
        // The picker works on a local copy of the mask, so the stored one changes only if the
        // choice is confirmed.
        std::int64_t mask = projectOptions_.*ReportSpecs[i].Mask;
        if (!SelectSections(row.Kind, mask, projectOptions_, appOptions_.StayOnTop)) return;
        projectOptions_.*ReportSpecs[i].Mask = mask;
        UpdateControls();
        return;
    }
}

void TOptionDialog::SetAllReports(bool on) {
    // The boxes first, so that sub-options changed on the page stay as they are.
    ControlsToProjectOptions();
    // Only the main flags change. Section masks and sub-options keep their values, so a report
    // that is switched back on has the same sections as before.
    for (const auto& item : ReportSpecs) projectOptions_.*item.Flag = on;
    ReportFlagsToControls();
    UpdateControls();
}

// The row's box follows the list: checked if entries remain after a confirmed edit, unchecked if
// the list is empty. Setting the box from code raises no clicked signal, so the update is called
// here.
void TOptionDialog::EditCheckList(const char* key, TStringList& list, int mode) {
    if (!EditPropertyChecks(list, appOptions_.StayOnTop, mode)) return;
    ReportRow(key)->Check->setChecked(!list.Empty());
    UpdateControls();
}

void TOptionDialog::CmdSelStringsClick() {
    // The list editor works on a single text, so the strings are joined with semicolons and split
    // again afterwards. The stored list is cleared only after the editor has been confirmed, so
    // declining keeps it.
    std::string text = StringsToSemicolonText(projectOptions_.SearchStrings);
    if (!SelectList(text, "List of search strings", " Enter search strings", "", false, false, false,
                    appOptions_.StayOnTop, ListEditorHelp))
        return;
    projectOptions_.SearchStrings.Clear();
    SemicolonTextToStrings(text, projectOptions_.SearchStrings);
}

// The path refers to a member of the options copy, and a chosen file is written straight into it.
// Without a choice it stays as it was.
void TOptionDialog::SelectIncludeFile(std::string& path, const char* title, const char* filter) {
    TFileDialogArgs args;
    args.Title = QString::fromLatin1(title);
    args.Filter = filter;
    const std::string folder = FolderOf(path);
    args.FileName = PathToQ(path.substr(folder.size()));
    // A start folder is passed only if there is a path to take it from.
    if (!path.empty()) args.Directory = PathToQ(folder);
    const QStringList chosen = Services().OpenFiles(this, args);
    if (!chosen.isEmpty()) path = QToPath(chosen.front());
}

void TOptionDialog::SelectHtmlPath(QLineEdit* edit, bool styleSheet) {
    TFileDialogArgs args;
    args.Title = styleSheet ? QStringLiteral("Select Style Sheet") : QStringLiteral("Select HTML Include File");
    args.Filter = styleSheet ? "CSS files (*.css)|*.css"
                             : "HTML files (*.htm, *.html)|*.htm;*.html|Include files (*.inc)|*.inc";
    args.FileName = edit->text();
    const QStringList chosen = Services().OpenFiles(this, args);
    if (!chosen.isEmpty()) edit->setText(ToQ(QToPath(chosen.front())));
}

// The property is what gets saved and what the next click starts from, so it must change together
// with the text color. If no color is chosen, both stay as they are.
void TOptionDialog::CmdColorClick(QPushButton* button) {
    QColor color = StoredColorToQ(button->property(ColorProperty).toInt());
    if (!Services().ChooseColor(this, color)) return;
    button->setProperty(ColorProperty, QToStoredColor(color));
    SetTextColor(*button, color);
}

bool EditProjectOptions(TZebAppOptions& appOptions, TProjectOptions& projectOptions, TMultiProjectOptions& multiOptions,
                        int& pageIndex, bool projectMode) {
    // A runner registered here replaces the dialog completely and supplies the result itself. It
    // is asked first, so it also receives calls outside project mode.
    if (const auto& runner = DialogRunners().EditProjectOptions)
        return runner(appOptions, projectOptions, multiOptions, pageIndex, projectMode);
    // Only project mode is built: no project of this program reaches the multi-project settings.
    if (!projectMode) return false;
    // The caller's records and page index are changed only in the function passed here, which
    // reads the results while the dialog still exists. The arguments after it go to the
    // constructor of TOptionDialog.
    return RunDialog<TOptionDialog>(
        appOptions.StayOnTop,
        [&](TOptionDialog& dialog) {
            appOptions = dialog.GetAppOptions();
            projectOptions = dialog.GetProjectOptions();
            pageIndex = dialog.ActivePage();
        },
        appOptions, projectOptions, multiOptions, pageIndex, projectMode);
}

}  // namespace vordin
