/*
 * Shows compiler switches as check boxes and converts between them and a list of entries such as
 * "A+", "B-" and "YD". The Rows table drives the constructor and the enable rules, while boxes_,
 * indexed through SwitchIndex, serves loading and saving. LoadSwitches also records in
 * loadedNamed_ which letters the list mentioned, and SaveSwitches uses that to leave unmentioned,
 * unchecked letters out. Load a list before saving to it, as the boxes and loadedNamed_ describe
 * the last one loaded.
 */
#include "app/PCoSwiFr.h"

#include <QCheckBox>
#include <QGroupBox>
#include <string>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/FormWidgets.h"
#include "support/StringList.h"

namespace vordin {

namespace {

// The values index the groups array in the constructor, so both must keep the same order.
enum TGroup { Code, Debug, Syntax, Runtime };

// One check box: its switch name, caption, group, position inside that group before RowShift is
// added, and the test telling whether a target index offers it. The tests capture nothing, so they
// convert to plain function pointers and the table can be constexpr.
struct TSwitchRow {
    const char* Name;
    const char* Caption;
    TGroup Group;
    int Left, Top;
    bool (*Enabled)(int t);
};

// Row order is free, because SwitchIndex finds the slot, but every letter A to Z and "YD" must
// occur exactly once. A missing one would leave a null pointer in boxes_, which LoadSwitches and
// SaveSwitches dereference.
constexpr TSwitchRow Rows[] = {
    {"A", "Aligned record fields ($A)", Code, 12, 16, [](int) { return true; }},
    {"E", "Numeric emulation ($E)", Code, 12, 40, [](int t) { return t == 0; }},
    {"F", "Force far calls ($F)", Code, 12, 64, [](int t) { return t < 2; }},
    {"G", "Generate 80286 code ($G)", Code, 12, 88, [](int t) { return t < 2; }},
    {"K", "Smart callbacks ($K)", Code, 12, 112, [](int t) { return t < 2; }},
    {"M", "Type info ($M)", Code, 12, 136, [](int t) { return t >= 1; }},
    {"N", "Numeric coprocessor ($N)", Code, 200, 16, [](int t) { return t < 2; }},
    {"O", "Optimization ($O)", Code, 200, 40, [](int t) { return t >= 2; }},
    {"U", "Pentium-safe FDIV ($U)", Code, 200, 64, [](int t) { return t >= 1; }},
    {"W", "Stack frames ($W)", Code, 200, 88, [](int) { return true; }},
    {"Z", "Word sized enumeration ($Z)", Code, 200, 112, [](int t) { return t >= 1; }},
    {"C", "Assertions ($C)", Debug, 12, 16, [](int t) { return t >= 4; }},
    {"D", "Debug information ($D)", Debug, 12, 40, [](int) { return true; }},
    {"L", "Local symbols ($L)", Debug, 12, 64, [](int) { return true; }},
    {"Y", "Reference info ($Y)", Debug, 12, 88, [](int) { return true; }},
    {"YD", "Definitions only ($YD)", Debug, 12, 112, [](int t) { return t >= 4; }},
    {"B", "Complete boolean eval ($B)", Syntax, 12, 16, [](int) { return true; }},
    {"H", "Huge strings ($H)", Syntax, 12, 40, [](int t) { return t >= 2; }},
    {"J", "Assignable typed consts ($J)", Syntax, 12, 64, [](int t) { return t >= 2; }},
    {"P", "Open parameters ($P)", Syntax, 12, 88, [](int) { return true; }},
    {"T", "Typed @ operator ($T)", Syntax, 200, 16, [](int) { return true; }},
    {"V", "Strict var-strings ($V)", Syntax, 200, 40, [](int) { return true; }},
    {"X", "Extended syntax ($X)", Syntax, 200, 64, [](int) { return true; }},
    {"I", "I/O checking ($I)", Runtime, 12, 16, [](int) { return true; }},
    {"Q", "Overflow checking ($Q)", Runtime, 12, 40, [](int) { return true; }},
    {"R", "Range checking ($R)", Runtime, 12, 64, [](int) { return true; }},
    {"S", "Stack-overflow checking ($S)", Runtime, 12, 88, [](int t) { return t < 2; }},
};
// Checks the number of rows only; a name entered twice in place of another would still pass.
static_assert(std::size(Rows) == TCompilerSwitchFrame::SwitchCount);

constexpr int YDIndex = 26;

// The group titles of Qt's styles stand inside the frame: the rows start this much lower, clear of it.
constexpr int RowShift = 8;

// 0..25 for a letter, 26 for "YD", -1 otherwise.
int SwitchIndex(std::string_view name) {
    // Case matters here: "A" gives 0 and "Z" gives 25, but "a" gives -1.
    if (name == "YD") return YDIndex;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0] - 'A';
    return -1;
}

// An entry the boxes stand for: a letter with "+" or "-", or "YD".
bool IsShownEntry(std::string_view entry) {
    if (entry.size() != 2) return false;
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital ('a' 0x61 becomes 'A'
    // 0x41), so "a+" counts as shown just like "A+".
    const char letter = static_cast<char>(entry[0] & ~0x20);
    if (letter == 'Y' && (entry[1] == 'D' || entry[1] == 'd')) return true;
    return letter >= 'A' && letter <= 'Z' && (entry[1] == '+' || entry[1] == '-');
}

}  // namespace

TCompilerSwitchFrame::TCompilerSwitchFrame(QWidget* parent) : QWidget(parent) {
    // A save without a prior load therefore writes all 26 letters, each with "+" or "-".
    loadedNamed_.fill(true);
    setObjectName(QStringLiteral("CompilerSwitchFrame"));
    resize(640, 332 + 2 * RowShift);
    SetFormFont(*this);
    gbCodeGeneration = new QGroupBox(QStringLiteral("Code generation"), this);
    gbCodeGeneration->setGeometry(12, 16, 396, 162 + RowShift);
    gbDebugging = new QGroupBox(QStringLiteral("Debugging"), this);
    gbDebugging->setGeometry(420, 16, 208, 162 + RowShift);
    gbSyntaxOptions = new QGroupBox(QStringLiteral("Syntax options"), this);
    // The upper groups end at 16 + 170 = 186 and the lower ones start at 194, so RowShift must
    // enter both the heights and these tops to keep them apart.
    gbSyntaxOptions->setGeometry(12, 186 + RowShift, 396, 129 + RowShift);
    gbRuntimeErrors = new QGroupBox(QStringLiteral("Runtime errors"), this);
    gbRuntimeErrors->setGeometry(420, 186 + RowShift, 208, 129 + RowShift);
    // The groups are wider than the form's so that the captions fit in the fonts Qt offers.
    QGroupBox* groups[] = {gbCodeGeneration, gbDebugging, gbSyntaxOptions, gbRuntimeErrors};
    for (const auto& row : Rows) {
        QGroupBox* group = groups[row.Group];
        auto* box = new QCheckBox(QString::fromLatin1(row.Caption), group);
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(row.Name));
        // Boxes in the left column are 186 wide; those at 200 reach to 2 pixels before the group's
        // edge, 396 - 200 - 2 = 194.
        box->setGeometry(row.Left, row.Top + RowShift, (row.Left == 12 ? 186 : group->width() - row.Left - 2), 21);
        boxes_[static_cast<std::size_t>(SwitchIndex(row.Name))] = box;
        // clicked is not emitted by setChecked, so LoadSwitches does not trigger OnChange.
        connect(box, &QCheckBox::clicked, this, Guarded([this, box] {
                    if (OnChange) OnChange(box);
                }));
    }
}

QCheckBox* TCompilerSwitchFrame::SwitchBox(std::string_view name) const {
    const int i = SwitchIndex(name);
    return i < 0 ? nullptr : boxes_[static_cast<std::size_t>(i)];
}

void TCompilerSwitchFrame::EnableForCompiler(int target) {
    for (const auto& row : Rows) SwitchBox(row.Name)->setEnabled(row.Enabled(target));
}

void TCompilerSwitchFrame::LoadSwitches(const TStringList& list) {
    // After loading "A+" and "B-", A is checked and named, B is unchecked and named, and C is
    // unchecked and unnamed. The box alone cannot tell B from C, which is why loadedNamed_ is
    // filled too.
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('A' + i);
        boxes_[static_cast<std::size_t>(i)]->setChecked(list.IndexOf(std::string{letter, '+'}) >= 0);
        loadedNamed_[static_cast<std::size_t>(i)] =
            list.IndexOf(std::string{letter, '+'}) >= 0 || list.IndexOf(std::string{letter, '-'}) >= 0;
    }
    boxes_[YDIndex]->setChecked(list.IndexOf("YD") >= 0);
}

void TCompilerSwitchFrame::SaveSwitches(TStringList& list) const {
    // The entries without a box are copied out before Clear and added back last, with their
    // objects. "HINTS ON", "A+", "B-" thus comes back as "A+", "B-", "HINTS ON" when no box was
    // changed.
    TStringList kept;
    for (const auto& item : list.Items)
        if (!IsShownEntry(item.Text)) kept.Items.push_back(item);
    list.Clear();
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('A' + i);
        const bool on = boxes_[static_cast<std::size_t>(i)]->isChecked();
        // An unnamed letter loads unchecked: unchecked it is still as loaded.
        if (on || loadedNamed_[static_cast<std::size_t>(i)]) list.Add(std::string{letter, on ? '+' : '-'});
        // "YD" is written independently of the "Y" state: with Y unnamed and unchecked, it stands
        // alone.
        if (letter == 'Y' && boxes_[YDIndex]->isChecked()) list.Add("YD");
    }
    for (const auto& item : kept.Items) list.Add(item.Text, item.Object);
}

}  // namespace vordin
