/*
 * Tests the project options dialog as a round trip: records go in, a scripted user works the
 * controls, and OK or Cancel decides what comes back. OnExec installs that user for
 * EditProjectOptions, while other tests build TOptionDialog directly and read the result with
 * GetProjectOptions. Records are compared as INI text, with Unusual() supplying values away from
 * the defaults so that a setting lost on the way shows. Sub-dialogs are replaced through
 * DialogRunners(), and file, folder, colour and help requests go to the fixture's fake, whose
 * queued answers stand for the user's choices.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "GuiTestUtil.h"
#include "app/PCoSwiFr.h"
#include "app/PParsFr4.h"
#include "app/ZOptFrm.h"
#include "app/ui/FileFilters.h"
#include "app/ui/RadioGroup.h"
#include "reports/ZRptCat.h"

namespace vordin {
namespace {

using test::GuiTest;

// Every setting of the records as INI text: the same text means the same record.
std::string IniText(const TExtendedIniFile& ini) {
    std::string text;
    TStringList sections, lines;
    ini.ReadSections(sections);
    for (const auto& section : sections.Texts()) {
        text += "[" + section + "]\n";
        ini.ReadSectionValues(section, lines);
        for (const auto& line : lines.Texts()) text += line + "\n";
    }
    return text;
}

// The text comes from the handler's own writer, so a field that WriteTo does not write would go
// unnoticed here. Tests that care about such a field check it separately.
std::string RecordText(const TProjectOptions& options) {
    TProjectOptionsHandler handler(false);
    handler.Options = options;
    // The folder does not exist, so there is no earlier content to mix in; the INI object serves
    // purely as a buffer in memory.
    TExtendedIniFile ini("/nonexistent-folder/record.vdp");
    handler.WriteTo(ini);
    return IniText(ini);
}

// Covers the keys listed in AppCommonKeys() and no other fields of the record.
std::string RecordText(const TZebAppOptions& options) {
    TExtendedIniFile ini("/nonexistent-folder/record.ini");
    WriteKeys(ini, "Common", options, AppCommonKeys());
    return IniText(ini);
}

// Every key of the project's sections set away from its default, within what the controls can hold,
// with hit counters, lists and a canonical switch list.
TProjectOptions Unusual() {
    TProjectOptionsHandler handler(false);
    TProjectOptions& o = handler.Options;
    for (auto keys : {ProjectGeneralKeys(), ProjectReportKeys(), ProjectFormatKeys()})
        for (const auto& k : keys)
            std::visit(
                [&](auto field) {
                    // The member's type picks the change: flags flip, 32-bit numbers grow by 1,
                    // strings gain an "X" and lists gain an entry. The exclusive or with 5 flips
                    // bits 0 and 2 of a mask, so 0x3F would become 0x3A.
                    auto& value = o.*field;
                    using T = std::remove_reference_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, bool>) value = !value;
                    else if constexpr (std::is_same_v<T, std::int32_t>) value += 1;
                    else if constexpr (std::is_same_v<T, std::int64_t>) value ^= 5;
                    else if constexpr (std::is_same_v<T, std::string>) value += "X";
                    else value.Add("TFoo;Bar1");
                },
                k.Field);
    // The high bit makes this a negative number as a signed 32-bit value, -2147483643, so the
    // colour also has to survive its sign.
    o.TreeHiLiColor = static_cast<std::int32_t>(0x80000005u);  // a system colour
    o.LenIdentifiers = 99;                                     // outside the spin edit's range
    o.SortMode = 5;
    handler.SetReportHits(34, 1, 12);
    handler.SetReportHits(34, 1, 7);
    // The key tables above reach members of TProjectOptions itself; the nested parser options have
    // to be set by hand.
    TParserOptions& p = o.ParserOptions;
    p.Compiler = 14;
    p.FilesParsedMode = 1;
    p.FormsAsDFM = false;
    p.Path = "/src/Main.dpr";
    p.IdExcludeDirs = "lib<+>";
    p.Namespaces = "System";
    p.FilesParsed = 2;
    p.Switches.Add("Y+");  // the defaults and "Y": each letter once
    return o;
}

TZebAppOptions AppOptions() {
    TZebAppOptions a;
    SetKeyDefaults(a, AppCommonKeys());
    // The main file picker starts in this folder; MainFilePickerFollowsTheTarget looks for it in
    // the requests.
    a.CurrentSourceDir = "/start/";
    a.FontName = "Courier";
    return a;
}

// Drives the dialog that EditProjectOptions shows and returns its result.
void OnExec(std::function<void(TOptionDialog&)> drive) {
    // The function is captured by value because the runner is called long after OnExec has
    // returned.
    DialogRunners().ExecDialog = [drive](QDialog& dialog) {
        auto& d = dynamic_cast<TOptionDialog&>(dialog);
        drive(d);
        // The result is whatever the buttons pressed in the script have set. A script that closes
        // nothing leaves the dialog's initial result, 0, which is QDialog::Rejected.
        return d.result();
    };
}

// Setting the index in code does not send activated(), which Qt reserves for a choice by the user,
// so the signal is emitted by hand to make the dialog react to the new target.
void PickTarget(TOptionDialog& d, int target) {
    d.ParserFrame->cbCompiler->setCurrentIndex(target);
    emit d.ParserFrame->cbCompiler->activated(target);
}

class ProjectOptionsDialogTest : public GuiTest {};

TEST_F(ProjectOptionsDialogTest, CancelEscapeAndCloseChangeNothing) {
    using Step = std::function<void(TOptionDialog&)>;
    // Each edit is paired with each way of closing, 7 by 3, so 21 rounds.
    const std::pair<const char*, Step> edits[] = {
        {"nothing", [](TOptionDialog&) {}},
        {"default switches", [](TOptionDialog& d) { d.CmdSwitchDefaults->click(); }},
        {"target", [](TOptionDialog& d) { PickTarget(d, 0); }},
        {"list edit", [](TOptionDialog& d) { d.ParserFrame->CmdSelCondDefines->click(); }},
        {"main file", [](TOptionDialog& d) { d.CmdSelMainPath->click(); }},
        {"report buttons", [](TOptionDialog& d) { d.CmdDeselectAll->click(); d.CmdDefaultReports->click(); }},
        {"section mask", [](TOptionDialog& d) { static_cast<TLinkLabel*>(d.ReportRow("Uses")->Caption)->OnClick(); }},
    };
    const std::pair<const char*, Step> closers[] = {
        {"Cancel", [](TOptionDialog& d) { d.CmdCancel->click(); }},
        {"Escape",
         [](TOptionDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         }},
        {"close box", [](TOptionDialog& d) { d.close(); }},
    };
    // The stub answers as a user who changed the list and pressed OK. The dialog then really holds
    // a change that closing has to throw away.
    DialogRunners().SelectList = [](std::string& list, const TSelectListArgs&) {
        list = "CHANGED";
        return true;
    };
    DialogRunners().SelectSections = [](int, std::int64_t& mask, const TProjectOptions&, bool) {
        mask = 1;
        return true;
    };
    for (const auto& [editName, edit] : edits)
        for (const auto& [closerName, closer] : closers) {
            // Assigned afresh in each round, so an answer taken or left over by the previous round
            // makes no difference.
            fake.OpenAnswers = {{QStringLiteral("/elsewhere/Other.dpr")}};
            TZebAppOptions app = AppOptions();
            TProjectOptions project = Unusual();
            TMultiProjectOptions multi;
            // Both records are passed by reference and could be changed in place, so their text is
            // taken before the call.
            const std::string appBefore = RecordText(app), projectBefore = RecordText(project);
            int page = 3;
            OnExec([&](TOptionDialog& d) {
                d.show();
                edit(d);
                closer(d);
            });
            EXPECT_FALSE(EditProjectOptions(app, project, multi, page, true)) << editName << " " << closerName;
            EXPECT_EQ(RecordText(project), projectBefore) << editName << " " << closerName;
            EXPECT_EQ(RecordText(app), appBefore) << editName << " " << closerName;
            EXPECT_EQ(page, 3);
        }
}

TEST_F(ProjectOptionsDialogTest, OkWithoutChangeKeepsEverySetting) {
    TZebAppOptions app = AppOptions();
    const TProjectOptions before = Unusual();
    TProjectOptions project = before;
    TMultiProjectOptions multi;
    const std::string appBefore = RecordText(app);
    int page = 4;
    OnExec([](TOptionDialog& d) { d.CmdOK->click(); });
    ASSERT_TRUE(EditProjectOptions(app, project, multi, page, true));
    EXPECT_EQ(RecordText(project), RecordText(before));
    EXPECT_FALSE(ProjectOptionsChanged(project, before));
    // The spin edit cannot hold 99. Reading it back blindly would give a clamped number, so an
    // untouched field must return the stored one.
    EXPECT_EQ(project.LenIdentifiers, 99);
    EXPECT_EQ(project.HitCounters, before.HitCounters);
    EXPECT_EQ(RecordText(app), appBefore);
    EXPECT_EQ(page, 4);
}

// Path and text fields show UTF-8 as UTF-8 and other bytes as Windows-1252; OK gives back the stored
// bytes when a field is unchanged, and an edited field keeps its value's encoding.
TEST_F(ProjectOptionsDialogTest, NonAsciiFieldsKeepTheirBytes) {
    // The third value mixes both encodings. Unchanged it comes back byte for byte, but with an "x"
    // typed it is written as Windows-1252 throughout, so the two bytes C3 B6 turn into the single
    // byte F6. The other two keep their own encoding when edited.
    const struct {
        const char* stored;
        const char* appended;  // the stored value with "x" typed at the end
    } cases[] = {{"/tmp/prj \xC3\xA4 \xC3\xB6", "/tmp/prj \xC3\xA4 \xC3\xB6x"},
                 {"/tmp/prj \xE4 \xF6", "/tmp/prj \xE4 \xF6x"},
                 {"/tmp/prj \xE4 \xC3\xB6", "/tmp/prj \xE4 \xF6x"}};
    const QString shown = QString::fromUtf8("/tmp/prj \u00E4 \u00F6");
    for (const auto& c : cases)
        for (const bool edit : {false, true}) {
            // Adds the round to failure messages, including those raised inside the dialog script.
            SCOPED_TRACE(std::string(c.stored) + (edit ? " edited" : ""));
            TZebAppOptions app = AppOptions();
            TProjectOptions project = Unusual();
            project.ReportDir = c.stored;
            // The main path is never edited, so it has to keep its bytes in both rounds, even
            // while its neighbours are rewritten.
            project.ParserOptions.Path = std::string(c.stored) + "/Main.dpr";
            project.SuppressedLineMarker = c.stored;
            project.ParserOptions.Defines = c.stored;
            const TProjectOptions before = project;
            TMultiProjectOptions multi;
            int page = 0;
            OnExec([&](TOptionDialog& d) {
                EXPECT_EQ(d.txtReportDir->text(), shown);
                EXPECT_EQ(d.txtMainPath->text(), shown + "/Main.dpr");
                EXPECT_EQ(d.ParserFrame->txtCondDefines->text(), shown);
                // The three edits cover fields of the dialog itself and one inside the parser
                // frame.
                if (edit)
                    for (QLineEdit* e : {d.txtReportDir, d.txtSuppressedLineMarker, d.ParserFrame->txtCondDefines})
                        e->setText(e->text() + "x");
                d.CmdOK->click();
            });
            ASSERT_TRUE(EditProjectOptions(app, project, multi, page, true));
            EXPECT_EQ(project.ParserOptions.Path, before.ParserOptions.Path);
            const std::string expected = edit ? c.appended : c.stored;
            EXPECT_EQ(project.ReportDir, expected);
            EXPECT_EQ(project.SuppressedLineMarker, expected);
            EXPECT_EQ(project.ParserOptions.Defines, expected);
            // After an edit the records differ on purpose, so the whole text is compared in the
            // unedited round alone.
            if (!edit) {
                EXPECT_EQ(RecordText(project), RecordText(before));
            }
        }
}

TEST_F(ProjectOptionsDialogTest, RefreshReportsTable) {
    using Step = std::function<void(TOptionDialog&)>;
    // "pending" is the flag stored before the dialog opens and "refresh" the one expected at the
    // end. A pending refresh is never cleared by an edit that would not ask for one itself, as the
    // last row shows.
    const struct {
        const char* name;
        bool pending;
        Step edit;
        bool refresh;
    } cases[] = {
        {"no change", false, [](TOptionDialog&) {}, false},
        {"report folder", false, [](TOptionDialog& d) { d.txtReportDir->setText("/other"); }, false},
        {"backups", false, [](TOptionDialog& d) { d.chkKeepBackup->click(); }, false},
        {"main file", false, [](TOptionDialog& d) { d.txtMainPath->setText("/src/Other.dpr"); }, true},
        {"parser option", false, [](TOptionDialog& d) { d.ParserFrame->chkAllowMultiByte->click(); }, true},
        {"target", false, [](TOptionDialog& d) { PickTarget(d, 7); }, true},
        {"switch", false, [](TOptionDialog& d) { d.CompilerSwitchFrame->SwitchBox("Q")->click(); }, true},
        {"usage warnings", false, [](TOptionDialog& d) { d.chkUsesReportWarningsOnly->click(); }, true},
        {"a pending refresh stays", true, [](TOptionDialog&) {}, true},
        {"pending, folder changed", true, [](TOptionDialog& d) { d.txtReportDir->setText("/other"); }, true},
    };
    for (const auto& c : cases) {
        TZebAppOptions app = AppOptions();
        TProjectOptionsHandler handler(false);
        handler.Options.RefreshReports = c.pending;
        // OK could rewrite a list in another form, and the "no change" row would then count as a
        // change of switches.
        handler.Options.ParserOptions.Switches.Add("Y-");  // canonical: each letter once
        const TProjectOptions old = handler.Options;
        TProjectOptions edited = old;
        TMultiProjectOptions multi;
        int page = 0;
        OnExec([&](TOptionDialog& d) {
            c.edit(d);
            d.CmdOK->click();
        });
        ASSERT_TRUE(EditProjectOptions(app, edited, multi, page, true)) << c.name;
        // The flag is settled here from the records before and after the dialog, so "old" must be
        // copied before editing.
        SetRefreshReports(edited, old);
        EXPECT_EQ(edited.RefreshReports, c.refresh) << c.name;
    }
}

TEST_F(ProjectOptionsDialogTest, PagesOfProjectMode) {
    TProjectOptionsHandler handler(false);
    const TZebAppOptions app = AppOptions();
    TMultiProjectOptions multi;
    // The page asked for opens; a hidden or unknown one falls back to General.
    for (const auto& [asked, opened] : std::vector<std::pair<int, int>>{{0, 0}, {3, 3}, {4, 4}, {1, 0}, {9, 0}}) {
        TOptionDialog d(app, handler.Options, multi, asked, true);
        EXPECT_EQ(d.ActivePage(), opened) << asked;
    }
    TOptionDialog d(app, handler.Options, multi, 0, true);
    EXPECT_EQ(d.windowTitle(), "Project Properties");
    EXPECT_EQ(d.size(), QSize(672, 673));
    // The pages stand in the order General, Reports, Format, Parser, Switches; the second and
    // third are out of reach in project mode.
    const bool visible[] = {true, false, false, true, true};
    for (int i = 0; i < OptionPageCount; ++i) EXPECT_EQ(d.PageControl->isTabVisible(i), visible[i]) << i;
    // No key leads to a hidden page: Ctrl+Tab and Ctrl+Shift+Tab go round the shown ones, wherever the
    // focus is (the target box would take the key for its search).
    d.show();
    d.activateWindow();
    // Keyboard focus needs an active window. Without the wait focusWidget() could be null when the
    // first key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // Has one focusable widget for each page shown. Landing on a hidden page makes at() throw in
    // the next press, which fails the test.
    const std::map<int, QWidget*> focus = {{opGeneral, d.txtMainPath},
                                           {opParser, d.ParserFrame->cbCompiler},
                                           {opSwitches, d.CmdSwitchDefaults}};
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        focus.at(d.PageControl->currentIndex())->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        return d.PageControl->currentIndex();
    };
    const int compiler = d.ParserFrame->cbCompiler->currentIndex();
    // Forward from General the keys give Parser, Switches, General, Parser, so the round wraps
    // past the hidden pages. It ends on Parser, from where the backward round below starts with
    // General.
    for (const int page : {opParser, opSwitches, opGeneral, opParser}) EXPECT_EQ(press(Qt::ControlModifier), page);
    for (const int page : {opGeneral, opSwitches, opParser, opGeneral})
        EXPECT_EQ(press(Qt::ControlModifier | Qt::ShiftModifier), page);
    EXPECT_EQ(d.ParserFrame->cbCompiler->currentIndex(), compiler);
    // The focus goes to the page shown.
    EXPECT_TRUE(d.tsGeneral->isAncestorOf(QApplication::focusWidget()));
    d.hide();
    d.PageControl->setCurrentIndex(opGeneral);
    // These are hidden one by one in project mode. isHidden() reads each widget's own flag, so the
    // hidden dialog does not make the check pass.
    for (QWidget* w : std::vector<QWidget*>{d.rbSelectedFiles, d.gbSortMode, d.gbSuppressLines, d.ShowBoxes[0],
                                            d.ParserFrame->gbFilesParsedMode, d.ParserFrame->gbFormFilesFormat,
                                            d.ParserFrame->txtIdExcludeDirs})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(d.txtReportDir->y(), 92);
    EXPECT_EQ(d.chkKeepBackup->y(), 152);
    EXPECT_EQ(d.ParserFrame->txtIFExpressions->y(), 430);
    // The box concerns a report but sits on the General page, so it stays within reach while the
    // Reports page is hidden.
    EXPECT_EQ(d.chkUsesReportWarningsOnly->parentWidget(), d.tsGeneral);
    EXPECT_EQ(d.chkUsesReportWarningsOnly->text(), "Only show warnings in the Usage section");
    // Help follows the page; OK hands back the active page.
    const int help[] = {45, 46, 55, 47, 48};
    for (int i = 0; i < OptionPageCount; ++i) {
        d.PageControl->setCurrentIndex(i);
        d.CmdHelp->click();
        EXPECT_EQ(fake.HelpContexts.back(), help[i]);
    }
    TZebAppOptions a = app;
    TProjectOptions p = handler.Options;
    // The page goes in as General and must come back as Switches, the one active when OK was
    // pressed.
    int page = 0;
    OnExec([](TOptionDialog& dialog) {
        dialog.PageControl->setCurrentIndex(opSwitches);
        dialog.CmdOK->click();
    });
    ASSERT_TRUE(EditProjectOptions(a, p, multi, page, true));
    EXPECT_EQ(page, opSwitches);
    // The multi-project mode is not built: nothing is shown and nothing changes.
    bool shown = false;
    // The script does nothing but leave a trace, so a dialog shown by mistake turns the flag on.
    OnExec([&](TOptionDialog&) { shown = true; });
    EXPECT_FALSE(EditProjectOptions(a, p, multi, page, false));
    EXPECT_FALSE(shown);
}

TEST_F(ProjectOptionsDialogTest, MainFilePickerFollowsTheTarget) {
    TProjectOptionsHandler handler(false);
    handler.Options.ParserOptions.Path = "/src/app/Main.dpr";
    TMultiProjectOptions multi;
    // The filter must follow the target just picked in the box, not the one in the stored options,
    // which is the same in each round.
    for (int target : {0, 1, 2, 3, 8, 21, 23}) {
        TOptionDialog d(AppOptions(), handler.Options, multi, 0, true);
        PickTarget(d, target);
        // Drops the request of the previous target, so the size check below counts this click
        // alone.
        fake.OpenRequests.clear();
        d.CmdSelMainPath->click();
        ASSERT_EQ(fake.OpenRequests.size(), 1u);
        EXPECT_EQ(fake.OpenRequests[0].Filter, MainFileFilter(target)) << target;
        // The start folder comes from the application options, not from the main file's own folder
        // /src/app/; just the file name is taken from the path.
        EXPECT_EQ(fake.OpenRequests[0].Directory, "/start/");
        EXPECT_EQ(fake.OpenRequests[0].FileName, "Main.dpr");
    }
    // The picked folder reaches the settings with OK only.
    for (bool ok : {false, true}) {
        TZebAppOptions app = AppOptions();
        TProjectOptions project = handler.Options;
        int page = 0;
        fake.OpenAnswers = {{QStringLiteral("/work/new/Prog.dpr")}};
        OnExec([&](TOptionDialog& d) {
            d.CmdSelMainPath->click();
            // The edit shows the picked path at once, in both rounds. The records change later and
            // with OK alone: /work/new/Prog.dpr then goes whole into Path, and its folder with the
            // closing slash into CurrentSourceDir.
            EXPECT_EQ(d.txtMainPath->text(), "/work/new/Prog.dpr");
            (ok ? d.CmdOK : d.CmdCancel)->click();
        });
        EXPECT_EQ(EditProjectOptions(app, project, multi, page, true), ok);
        EXPECT_EQ(app.CurrentSourceDir, ok ? "/work/new/" : "/start/");
        EXPECT_EQ(project.ParserOptions.Path, ok ? "/work/new/Prog.dpr" : "/src/app/Main.dpr");
    }
    // The report folder picker.
    TOptionDialog d(AppOptions(), handler.Options, multi, 0, true);
    // No folder answer is queued for the first click, which counts as a cancelled picker and
    // leaves the text alone. The second click starts from the text in the edit.
    d.txtReportDir->setText("/reports");
    d.CmdSelReportDir->click();
    EXPECT_EQ(d.txtReportDir->text(), "/reports");
    fake.FolderAnswers = {QStringLiteral("/out")};
    d.CmdSelReportDir->click();
    EXPECT_EQ(d.txtReportDir->text(), "/out");
    EXPECT_EQ(fake.FolderRequests.back(), "Select a report folder|/reports");
}

TEST_F(ProjectOptionsDialogTest, SwitchesFollowTheTargetAndTheDefaults) {
    TProjectOptionsHandler handler(false);
    handler.Options.ParserOptions.Compiler = 3;
    // A list with a single entry, so the defaults loaded later are clearly a replacement and not
    // what was stored.
    handler.Options.ParserOptions.Switches.Clear();
    handler.Options.ParserOptions.Switches.Add("A+");
    TMultiProjectOptions multi;
    TZebAppOptions app = AppOptions();
    app.StayOnTop = true;
    TProjectOptions project = handler.Options;
    int page = 0;
    bool listOnTop = false;
    DialogRunners().SelectList = [&](std::string&, const TSelectListArgs& args) {
        // Records that the list dialog inherits the stay-on-top setting and gets its help number.
        // Returning false cancels it, so the check of the switches is not disturbed.
        listOnTop = args.StayOnTop && args.HelpContext == 53;
        return false;
    };
    OnExec([&](TOptionDialog& d) {
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        // Target 3 closes switch "C" and target 4 opens it, which shows the switch boxes reacting
        // to the target before OK.
        EXPECT_FALSE(d.CompilerSwitchFrame->SwitchBox("C")->isEnabled());
        PickTarget(d, 4);
        EXPECT_TRUE(d.CompilerSwitchFrame->SwitchBox("C")->isEnabled());
        d.CmdSwitchDefaults->click();
        // The defaults also tick a box that target 4 keeps disabled, so the value is stored
        // although the user cannot change it there.
        EXPECT_TRUE(d.CompilerSwitchFrame->SwitchBox("G")->isChecked());
        EXPECT_FALSE(d.CompilerSwitchFrame->SwitchBox("G")->isEnabled());
        d.ParserFrame->CmdSelSearchDirs->click();
        d.CmdOK->click();
    });
    ASSERT_TRUE(EditProjectOptions(app, project, multi, page, true));
    EXPECT_TRUE(listOnTop);
    TStringList expected;
    DefaultSwitches(expected);
    // DefaultSwitches may list its entries in another order than the record does. Adding them one
    // by one to a list set up by InitParserOptions gives the expected value the record's own
    // order.
    EXPECT_EQ(project.ParserOptions.Switches.Texts(), [&] {
        TParserOptions sorted;
        InitParserOptions(sorted);
        for (const auto& e : expected.Texts()) sorted.Switches.Add(e);
        return sorted.Switches.Texts();
    }());
}

TEST_F(ProjectOptionsDialogTest, ReportsPage) {
    TProjectOptionsHandler handler(false);
    TProjectOptions& o = handler.Options;
    TMultiProjectOptions multi;
    TOptionDialog d(AppOptions(), o, multi, 0, true);
    // The page is hidden and disabled; its rules are tried as if it could be reached.
    d.tsReports->setEnabled(true);
    EXPECT_EQ(d.ReportRows.size(), 49u);
    int links = 0;
    // A row whose report has a section picker carries a link as its caption, the others a plain
    // label, for which the cast gives null and adds 0.
    for (const auto& row : d.ReportRows) links += dynamic_cast<TLinkLabel*>(row.Caption) != nullptr;
    EXPECT_EQ(links, 27);

    // The link colours.
    QCheckBox box;
    QLabel label;
    // With seven sections the full mask is 0x7F. A ticked report is black with all seven, blue
    // with some, such as the six of 0x3F, and red with none; an unticked one is black even with an
    // empty mask.
    const struct {
        bool checked;
        std::int64_t mask;
        QColor color;
    } colours[] = {{false, 0, Qt::black}, {true, 0, Qt::red}, {true, 0x3F, Qt::blue}, {true, 0x7F, Qt::black}};
    for (const auto& c : colours) {
        box.setChecked(c.checked);
        ColorReportLabel(7, box, label, c.mask);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), c.color) << c.mask;
    }

    // A link opens the section picker on the report's mask and stores the answer.
    std::vector<std::pair<int, std::int64_t>> asked;
    DialogRunners().SelectSections = [&](int kind, std::int64_t& mask, const TProjectOptions&, bool) {
        asked.emplace_back(kind, mask);
        mask = 3;
        return true;
    };
    const TReportRowWidgets* uses = d.ReportRow("Uses");
    // Ticked first because an unticked report stays black and the colour check below would say
    // nothing.
    uses->Check->setChecked(true);
    static_cast<TLinkLabel*>(uses->Caption)->OnClick();
    ASSERT_EQ(asked.size(), 1u);
    // The picker has to be offered the mask from the options. The stub answers 3, two sections,
    // which is a partial choice and turns the caption blue.
    EXPECT_EQ(asked[0], std::make_pair(34, o.UsesReportSections));
    EXPECT_EQ(uses->Caption->palette().color(QPalette::WindowText), QColor(Qt::blue));

    // Select all and deselect all leave the sub-options alone; prefixes set their report by the list.
    const TReportRowWidgets* callTree = d.ReportRow("CallTree");
    // Set before both buttons, so that each of them has the chance to touch it by mistake.
    callTree->SubOption->setChecked(true);
    d.CmdSelectAll->click();
    EXPECT_TRUE(d.ReportRow("Events")->Check->isChecked());
    EXPECT_TRUE(callTree->SubOption->isChecked());
    d.CmdDeselectAll->click();
    EXPECT_FALSE(d.ReportRow("Events")->Check->isChecked());
    EXPECT_TRUE(callTree->SubOption->isChecked());
    DialogRunners().EditPrefixes = [](TStringList& list, bool) {
        list.Clear();
        list.Add("TFoo;foo");
        return true;
    };
    d.CmdSelPrefixes->click();
    // A list with entries ticks its report. The next block shows the reverse: the report is ticked
    // by hand and an emptied list unticks it.
    EXPECT_TRUE(d.ReportRow("Prefix")->Check->isChecked());
    // Starts at a value the test does not expect, so the check for 0 also proves that the stub was
    // called.
    int checkMode = -1;
    DialogRunners().EditPropertyChecks = [&](TStringList& list, bool, int mode) {
        checkMode = mode;
        list.Clear();
        return true;
    };
    d.ReportRow("MissingProperty")->Check->setChecked(true);
    d.CmdSelMissingProps->click();
    EXPECT_EQ(checkMode, 0);
    EXPECT_FALSE(d.ReportRow("MissingProperty")->Check->isChecked());
    TSelectListArgs stringsArgs;
    DialogRunners().SelectList = [&](std::string& list, const TSelectListArgs& args) {
        stringsArgs = args;
        // Entries are separated by semicolons; the saved record must hold them as two strings.
        list = "alpha;beta";
        return true;
    };
    d.CmdSelStrings->click();
    EXPECT_EQ(stringsArgs.Header, "List of search strings");
    EXPECT_EQ(stringsArgs.Caption, " Enter search strings");
    // Complexity's controls follow its box.
    d.ReportRow("Complexity")->Check->click();
    // The click toggles whatever state the box had, so the control is compared with the box
    // instead of with a fixed value.
    EXPECT_EQ(d.spnLenIdentifiers->isEnabled(), d.ReportRow("Complexity")->Check->isChecked());
    // Collects the state of the controls without OK, so the answers of the stubbed dialogs can be
    // checked while the dialog is still open.
    const TProjectOptions saved = d.GetProjectOptions();
    EXPECT_EQ(saved.UsesReportSections, 3);
    EXPECT_EQ(saved.SearchStrings.Texts(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(saved.TypeAndPrefix.Texts(), std::vector<std::string>{"TFoo;foo"});
    EXPECT_TRUE(saved.CallTreeReportComplete);
    EXPECT_FALSE(saved.Events);
}

TEST_F(ProjectOptionsDialogTest, FormatPageEnableRules) {
    TProjectOptionsHandler handler(false);
    TMultiProjectOptions multi;
    TOptionDialog d(AppOptions(), handler.Options, multi, 0, true);
    d.tsFormat->setEnabled(true);
    // The HTML group follows the format alone. The frames box and the index frame path need
    // multiple files as well, and the border box needs all three: with format 1, multiple files
    // and no frames, the index path is open but the border is not.
    const struct {
        int format;
        bool multiple, frames;
        bool useFrames, frameBorder, html, indexFrame;
    } cases[] = {
        {0, true, true, false, false, false, false},
        {1, false, true, false, false, true, false},
        {1, true, false, true, false, true, true},
        {1, true, true, true, true, true, true},
        {2, true, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        d.rgReportFormat->SetItemIndex(c.format);
        d.chkMultipleReportFiles->setChecked(c.multiple);
        d.chkUseFrames->setChecked(c.frames);
        // Called by hand once the three controls are set, so the check does not hang on which of
        // them send a signal when changed in code.
        d.UpdateControls();
        EXPECT_EQ(d.chkUseFrames->isEnabled(), c.useFrames) << c.format;
        EXPECT_EQ(d.chkUseFrameBorder->isEnabled(), c.frameBorder) << c.format;
        EXPECT_EQ(d.gbHtmlFiles->isEnabled(), c.html) << c.format;
        EXPECT_EQ(d.ClassTagBoxes[0]->isEnabled(), c.html) << c.format;
        EXPECT_EQ(d.HtmlPathEdits[5]->isEnabled(), c.indexFrame) << c.format;
    }
    // The colour buttons keep the stored value until a colour is chosen.
    fake.ColorAnswers = {std::nullopt, QColor(0x10, 0x20, 0x30)};
    d.ColorButtons[0]->click();
    EXPECT_EQ(d.GetProjectOptions().TreePlusDeltaColor, handler.Options.TreePlusDeltaColor);
    d.ColorButtons[0]->click();
    // The stored number has red in the lowest byte and blue in the highest: red 0x10, green 0x20
    // and blue 0x30 give 0x302010.
    EXPECT_EQ(d.GetProjectOptions().TreePlusDeltaColor, 0x302010);
    // The path buttons belong to the HTML controls, and click() does nothing on a disabled button,
    // so the format has to be set first.
    d.rgReportFormat->SetItemIndex(rfHTML);
    d.UpdateControls();
    fake.OpenAnswers = {{QStringLiteral("/web/site.css")}};
    d.HtmlPathButtons[0]->click();
    EXPECT_EQ(d.HtmlPathEdits[0]->text(), "/web/site.css");
    EXPECT_EQ(fake.OpenRequests.back().Filter, "CSS files (*.css)|*.css");
}

TEST_F(ProjectOptionsDialogTest, Screenshots) {
    TProjectOptionsHandler handler(false);
    handler.Options.ParserOptions.Path = "C:\\Projects\\Demo\\Demo.dpr";
    handler.Options.ReportFormat = rfHTML;
    TMultiProjectOptions multi;
    TOptionDialog d(AppOptions(), handler.Options, multi, 0, true);
    // Indexed by page number, so the names keep the order of the tabs although the loop visits the
    // pages in another one.
    const char* names[] = {"general", "reports", "format", "parser", "switches"};
    for (int i : {opGeneral, opParser, opSwitches, opReports, opFormat}) {
        // The Reports and Format pages are hidden in project mode; shown last, for review.
        d.PageControl->setTabVisible(i, true);
        d.PageControl->setCurrentIndex(i);
        test::SaveScreenshot(d, QString::fromLatin1(names[i]));
    }
}

}  // namespace
}  // namespace vordin
