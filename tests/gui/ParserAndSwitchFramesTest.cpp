/*
 * Drives two option frames through their widgets and compares the outcome with what they write
 * back, one for parser options and one for compiler switches. The usual path is a TParserOptions
 * record or a switch list going in through a load call, clicks, texts or target picks changing the
 * controls, and a save call copying the state out again. Loading and enabling are separate steps:
 * the enable rules run on a target pick, UpdateControls or EnableForCompiler. List editors are
 * replaced by lambdas in DialogRunners(), so button tests run without opening a dialog.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "app/PCoSwiFr.h"
#include "app/PParsFr4.h"
#include "app/ui/RadioGroup.h"
#include "POptions.h"

namespace vordin {
namespace {

using test::GuiTest;

class ParserFrameTest : public GuiTest {};

TParserOptions Defaults() {
    TParserOptions options;
    DefaultParserOptions(options, true);
    return options;
}

// Imitates a user's choice in the combo box. Qt emits activated only for user interaction, not for
// setCurrentIndex, so the signal is sent by hand; without it a handler on activated would not run.
// The index must be set first, so that a handler reading the combo sees the new target.
void PickTarget(TParserFrame& frame, int target) {
    frame.cbCompiler->setCurrentIndex(target);
    emit frame.cbCompiler->activated(target);
}

// The enable rules of every target: one letter per row of controls that depends on it.
TEST_F(ParserFrameTest, EnableRulesOfEveryTarget) {
    TParserFrame frame;
    TParserOptions options = Defaults();
    frame.LoadOptions(options);
    // One frame goes through targets 0 to 23 in order, and the thresholds add up: at target 7 the
    // unit alias row (from 2) and the IF expression row (from 6) are on, while the namespace row
    // (from 8) is still off.
    for (int t = 0; t < 24; ++t) {
        SCOPED_TRACE(t);
        PickTarget(frame, t);
        EXPECT_EQ(frame.gbFilesParsedMode->isEnabled(), t != 0);
        EXPECT_EQ(frame.gbFormFilesFormat->isEnabled(), t >= 1);  // files parsed is "both" here
        EXPECT_EQ(frame.chkProjSettings->isEnabled(), t >= 1);
        for (QWidget* w : std::vector<QWidget*>{frame.lblUnitAliases, frame.txtUnitAliases, frame.CmdSelUnitAliases,
                                                frame.chkDelphiLibPath, frame.chkDelphiBrowsingPath})
            EXPECT_EQ(w->isEnabled(), t >= 2);
        for (QWidget* w :
             std::vector<QWidget*>{frame.lblIfExpressions, frame.txtIFExpressions, frame.CmdSelIFExpressions})
            EXPECT_EQ(w->isEnabled(), t >= 6);
        for (QWidget* w : std::vector<QWidget*>{frame.lblNamespaces, frame.txtNamespaces, frame.CmdNamespaces,
                                                frame.lblDefaultNamespace, frame.txtDefaultNameSpace})
            EXPECT_EQ(w->isEnabled(), t >= 8);
        for (QWidget* w : std::vector<QWidget*>{frame.chkBreakOnMissingInc, frame.chkAllowMultiByte,
                                                frame.txtSearchDirs, frame.txtExcludedSearchDirs,
                                                frame.txtExcludedFiles, frame.txtCondDefines, frame.txtIdExcludeDirs})
            EXPECT_TRUE(w->isEnabled());
        // These four targets are not a range: 9, 11 and 13 lie between them and expect DFM again.
        // The caption therefore has to be set in both directions on a target change, not just
        // switched to NFM once.
        const bool net = t == 8 || t == 10 || t == 12 || t == 14;
        EXPECT_EQ(frame.gbFormFilesFormat->Buttons[0]->text(), net ? "NFM" : "DFM");
        EXPECT_EQ(frame.gbFormFilesFormat->Buttons[1]->text(), "XFM");
    }
    // "Only source files" disables the form format on the next update only.
    PickTarget(frame, 7);
    // The click changes the selection without running the enable rules, so the format group stays
    // enabled until UpdateControls reads the new selection.
    frame.gbFilesParsedMode->Buttons[1]->click();
    EXPECT_TRUE(frame.gbFormFilesFormat->isEnabled());
    frame.UpdateControls();
    EXPECT_FALSE(frame.gbFormFilesFormat->isEnabled());
}

TEST_F(ParserFrameTest, TargetChangesSetFilesParsedAndFormFormat) {
    TParserFrame frame;
    TParserOptions options = Defaults();
    options.Compiler = 7;
    options.FilesParsedMode = 1;
    options.Namespaces = "System;Vcl";
    frame.LoadOptions(options);
    int compilerChanges = 0;
    // Assigned after LoadOptions, so the count below covers just the three picks.
    frame.OnCompilerChange = [&] { ++compilerChanges; };
    PickTarget(frame, 5);  // any other target leaves both groups alone
    EXPECT_EQ(frame.gbFilesParsedMode->ItemIndex(), 1);
    EXPECT_EQ(frame.gbFormFilesFormat->ItemIndex(), 0);
    PickTarget(frame, 20);
    EXPECT_EQ(frame.gbFormFilesFormat->ItemIndex(), 1);
    // Target 0 puts the files parsed group back to its first item but leaves the form format where
    // target 20 moved it. That is why the save below gives FilesParsedMode 0 and FormsAsDFM false.
    PickTarget(frame, 0);
    EXPECT_EQ(frame.gbFilesParsedMode->ItemIndex(), 0);
    EXPECT_EQ(compilerChanges, 3);
    // A disabled row keeps its text.
    EXPECT_FALSE(frame.txtNamespaces->isEnabled());
    frame.SaveOptions(options);
    EXPECT_EQ(options.Compiler, 0);
    EXPECT_EQ(options.FilesParsedMode, 0);
    EXPECT_FALSE(options.FormsAsDFM);
    EXPECT_EQ(options.Namespaces, "System;Vcl");
}

TEST_F(ParserFrameTest, LoadAndSaveRules) {
    TParserFrame frame;
    // Below target 6 the first form format loads whatever the record holds; target 0 loads "both".
    for (const auto& [target, formsAsDfm, filesParsed, savedDfm, savedFilesParsed] :
         std::vector<std::tuple<int, bool, int, bool, int>>{
             {0, false, 1, true, 0}, {5, false, 1, true, 1}, {6, false, 1, false, 1}, {21, true, 0, true, 0}}) {
        // A load followed by a save can change the record. Row {5, false, 1} comes back with
        // FormsAsDFM true because the load selected the first format, while row {6, false, 1}
        // keeps false. The frame is shared by the rows, so each load must also overwrite what the
        // previous one left in the controls.
        TParserOptions options = Defaults();
        options.Compiler = target;
        options.FormsAsDFM = formsAsDfm;
        options.FilesParsedMode = filesParsed;
        frame.LoadOptions(options);
        frame.SaveOptions(options);
        EXPECT_EQ(options.FormsAsDFM, savedDfm) << target;
        EXPECT_EQ(options.FilesParsedMode, savedFilesParsed) << target;
    }
    // Every other field round-trips; Path, Switches and FilesParsed are not the frame's.
    TParserOptions options = Defaults();
    // Any target from 6 up will do here, since a lower one would force the form format and break
    // the round trip.
    options.Compiler = 14;
    options.Path = "C:\\src\\app\\Main.dpr";
    options.SearchDirs = "a;b";
    options.ExcludedSearchDirs = "x<+>";
    options.UnitAliases = "WinTypes=Windows";
    options.Defines = "DEBUG";
    options.IdExcludeDirs = "lib<+>";
    options.IFExpressions = "CompilerVersion>=20";
    options.Namespaces = "System";
    options.DefaultNamespace = "Acme";
    options.AllowMultiByte = true;
    options.BreakOnMissingInc = false;
    options.ProjSettingsMode = false;
    options.AppendDelphiLibPath = false;
    options.FilesParsed = 2;
    frame.LoadOptions(options);
    // The folder keeps its trailing separator, and the backslash counts as one whatever system the
    // test runs on.
    EXPECT_EQ(frame.MainFileFolder, "C:\\src\\app\\");
    EXPECT_EQ(frame.txtSearchDirs->toolTip(), "a\nb");
    // Saving goes into a second record, so a field the frame failed to write would keep its
    // default instead of matching the source by accident.
    TParserOptions saved = Defaults();
    saved.Path = "kept";
    frame.SaveOptions(saved);
    // The save leaves these two fields alone, so they are aligned by hand before the comparison.
    // Switches needs no such step, as both records got it from Defaults().
    saved.Path = options.Path;
    saved.FilesParsed = options.FilesParsed;
    EXPECT_FALSE(ParserOptionsDiffer(saved, options));
    // A target no item stands for goes back as it came.
    options.Compiler = 40;
    // With index -1 the combo box cannot supply the number, so the frame has to remember 40
    // itself. The target record still holds 14 from the save above, which shows that the value
    // comes from the frame.
    frame.LoadOptions(options);
    EXPECT_EQ(frame.cbCompiler->currentIndex(), -1);
    frame.SaveOptions(saved);
    EXPECT_EQ(saved.Compiler, 40);
}

TEST_F(ParserFrameTest, ChangeEventsAndHints) {
    TParserFrame frame;
    frame.LoadOptions(Defaults());
    std::vector<QObject*> senders;
    frame.OnChange = [&](QObject* sender) { senders.push_back(sender); };
    // This box is the exception: its click is not reported through OnChange, while the three
    // controls changed after it each report themselves as sender, in order.
    frame.chkAllowMultiByte->click();
    EXPECT_TRUE(senders.empty());
    frame.chkBreakOnMissingInc->click();
    frame.txtCondDefines->setText("A;B;C");
    frame.txtDefaultNameSpace->setText("N");
    EXPECT_EQ(senders, (std::vector<QObject*>{frame.chkBreakOnMissingInc, frame.txtCondDefines,
                                              frame.txtDefaultNameSpace}));
    EXPECT_EQ(frame.txtCondDefines->toolTip(), "A\nB\nC");
}

TEST_F(ParserFrameTest, ListButtonsCallTheEditors) {
    TParserFrame frame;
    TParserOptions options = Defaults();
    options.Compiler = 2;
    options.Path = "/src/Main.dpr";
    options.Defines = "A;B";
    frame.LoadOptions(options);
    frame.ListHelpContext = 53;
    frame.ListStayOnTop = true;
    std::vector<std::pair<std::string, TSelectListArgs>> calls;
    bool answer = false;
    // Stands in for the list editor: it records the text and arguments it was given, and changes
    // the text only when it answers true. It captures locals by reference, so it may be called
    // only while this test runs.
    DialogRunners().SelectList = [&](std::string& list, const TSelectListArgs& args) {
        calls.emplace_back(list, args);
        if (answer) list = "X;Y";
        return answer;
    };
    frame.CmdSelCondDefines->click();
    EXPECT_EQ(frame.txtCondDefines->text(), "A;B");  // Cancel
    answer = true;
    frame.CmdSelCondDefines->click();
    EXPECT_EQ(frame.txtCondDefines->text(), "X;Y");
    EXPECT_EQ(frame.txtCondDefines->toolTip(), "X\nY");
    frame.CmdSelExcludedSearchDirs->click();
    // QAbstractButton::click() does nothing on a disabled button, and picking target 2 would
    // disable this one. The click counts because LoadOptions alone has not applied the enable
    // rules; picking the target first would leave three calls instead of four.
    frame.CmdNamespaces->click();
    // ASSERT ends the test here if a call is missing, because the lines below index the vector.
    // Calls 0 and 1 come from the conditional defines button, 2 from the excluded folders and 3
    // from the namespaces.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, "A;B");
    EXPECT_EQ(calls[0].second.Header, "Ordered list of conditional defines");
    EXPECT_EQ(calls[0].second.HelpContext, 53);
    EXPECT_TRUE(calls[0].second.StayOnTop);
    EXPECT_EQ(calls[2].second.CheckLabel, "Mark checkbox to include subfolders");
    EXPECT_TRUE(calls[2].second.CheckList && calls[2].second.ShowBrowse && !calls[2].second.Wide);
    EXPECT_EQ(calls[3].second.Caption, "Select namepaces");
    EXPECT_TRUE(calls[3].second.Wide);

    TSelectFilesArgs filesArgs;
    DialogRunners().SelectFiles = [&](std::string& list, const TSelectFilesArgs& args) {
        filesArgs = args;
        list = "Unit1.pas";
        return true;
    };
    frame.CmdSelExcludedFiles->click();
    EXPECT_EQ(frame.txtExcludedFiles->text(), "Unit1.pas");
    // The start folder is the directory part of the loaded Path, "/src/Main.dpr", so forward
    // slashes are split as well.
    EXPECT_EQ(filesArgs.InitialDir, "/src/");
    EXPECT_TRUE(filesArgs.NamesOnly);
    EXPECT_EQ(filesArgs.Filter.find("*.dpk)|*.dpk"), std::string::npos);  // target 2: no package filter
}

class SwitchFrameTest : public GuiTest {};

std::vector<std::string> Entries(const TStringList& list) { return list.Texts(); }

// Takes the list out of an initialised record instead of building a bare one, so that it carries
// whatever set-up InitParserOptions gives to Switches.
TStringList SwitchList(std::initializer_list<std::string_view> entries) {
    TParserOptions options;
    InitParserOptions(options);
    for (auto e : entries) options.Switches.Add(e);
    return options.Switches;
}

TEST_F(SwitchFrameTest, EnableTable) {
    TCompilerSwitchFrame frame;
    // Names are separated by spaces, so "YD" is one box. Among the targets tried, E is on only for
    // 0 and F G K N S up to 1, while M U Z start at 1, O H J at 2 and C YD at 4. Later rows leave
    // out some boxes, which are then not checked for that target.
    const struct {
        int target;
        const char* enabled;
        const char* disabled;
    } cases[] = {
        {0, "E F G K N S A W D L Y B P T V X I Q R", "M U Z O H J C YD"},
        {1, "F G K N S M U Z", "E O H J C YD"},
        {2, "O H J M U Z", "E F G K N S C YD"},
        {3, "O H J M U Z", "E F G K N S C YD"},
        {4, "C YD O H J M U Z", "E F G K N S"},
        {23, "C YD O H J M U Z A", "E F G K N S"},
    };
    for (const auto& c : cases) {
        // The same frame serves all rows, so the call must enable as well as disable: M is off
        // after target 0 and has to come back for target 1.
        frame.EnableForCompiler(c.target);
        for (const auto& name : QString::fromLatin1(c.enabled).split(' '))
            EXPECT_TRUE(frame.SwitchBox(name.toStdString())->isEnabled()) << c.target << " " << name.toStdString();
        for (const auto& name : QString::fromLatin1(c.disabled).split(' '))
            EXPECT_FALSE(frame.SwitchBox(name.toStdString())->isEnabled()) << c.target << " " << name.toStdString();
    }
}

TEST_F(SwitchFrameTest, RoundTrips) {
    TCompilerSwitchFrame frame;
    // A canonical list, with the entries the frame has no box for, comes back as it was.
    TStringList canonical = SwitchList({"A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+", "J-",
                                        "K+", "L+", "M-", "N+", "O+", "P+", "Q-", "R-", "S+", "T-", "U-", "V+",
                                        "W-", "WARNINGS ON", "X+", "Y+", "YD", "Z-"});
    TStringList list = canonical;
    frame.LoadSwitches(list);
    // The save edits the list it is given instead of rebuilding it from the boxes, which is how
    // "HINTS ON" and "WARNINGS ON" survive.
    frame.SaveSwitches(list);
    EXPECT_EQ(Entries(list), Entries(canonical));

    // A letter twice loads checked and is written once; a missing letter stays missing while its box is
    // as loaded (no "Y-" beside "YD"), and is written once the box was ticked.
    list = SwitchList({"A+", "A-", "YD", "HINTS ON"});
    frame.LoadSwitches(list);
    EXPECT_TRUE(frame.SwitchBox("A")->isChecked());
    EXPECT_TRUE(frame.SwitchBox("YD")->isChecked());
    EXPECT_FALSE(frame.SwitchBox("Y")->isChecked());
    frame.SaveSwitches(list);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"A+", "HINTS ON", "YD"}));
    frame.SwitchBox("B")->click();
    // Two clicks bring Q back to its loaded state, so no "Q-" is written. What counts is the state
    // at the time of saving against the loaded one, not whether the box was touched; B, clicked
    // once, gives "B+".
    frame.SwitchBox("Q")->click();
    frame.SwitchBox("Q")->click();
    frame.SaveSwitches(list);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"A+", "B+", "HINTS ON", "YD"}));

    // An empty list: every box off, and nothing written back.
    list = SwitchList({});
    // A and B are still ticked from the part above, so the load must clear boxes that have no
    // entry; otherwise they would be written into the empty list.
    frame.LoadSwitches(list);
    frame.SaveSwitches(list);
    EXPECT_EQ(list.Count(), 0);

    // Disabled boxes are written as they stand.
    frame.EnableForCompiler(0);
    // Target 0 disables C, so click() would have no effect; setChecked() works on a disabled box.
    frame.SwitchBox("C")->setChecked(true);
    frame.SaveSwitches(list);
    EXPECT_GE(list.IndexOf("C+"), 0);
}

TEST_F(ParserFrameTest, Screenshots) {
    TParserFrame parser;
    TParserOptions options = Defaults();
    options.SearchDirs = "C:\\Lib;C:\\Components";
    parser.LoadOptions(options);
    // Applies the enable rules for the loaded target, so the picture shows the rows as enabled or
    // disabled.
    parser.UpdateControls();
    test::SaveScreenshot(parser);
    TCompilerSwitchFrame switches;
    switches.LoadSwitches(options.Switches);
    // The switch list says nothing about the target, so the caller has to pass it separately.
    switches.EnableForCompiler(options.Compiler);
    test::SaveScreenshot(switches, QStringLiteral("switches"));
}

}  // namespace
}  // namespace vordin
