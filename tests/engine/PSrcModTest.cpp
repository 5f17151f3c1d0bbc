/*
 * Checks how a module list and its source modules answer questions about names, files, lines and
 * routine ranges. Most tests build the same pair of modules, a main program without text and a
 * unit whose 31 lines come from three files, then query them through the list or through free
 * functions that take a location. Locations count lines from zero over the module's whole text,
 * while reported numbers are one-based rows within a single file. The last test instead feeds
 * routine starts and ends in a chosen order and compares the parallel arrays that result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "PSrcMod.h"
#include "platform/VordinError.h"

using namespace vordin;

namespace {

// Members are destroyed in reverse order, so both modules go before the list and the run data they
// were built with. Run holds a pointer to this object's own Modules, so a copied or moved fixture
// would still point at the old list.
struct TTwoModules {
    TTwoModules() {
        // Must come before the modules are constructed: they receive Run, and nothing else here
        // connects them to the list.
        Run.Modules = &Modules;
        Main = std::make_unique<TSourceModule>(0, "Project1", "/p/Project1.dpr", "/p", false, true, Run);
        Unit = std::make_unique<TSourceModule>(1, "Forms", "", "/p", false, false, Run);
        Unit->QualifiedName = "Vcl.Forms";
        Unit->Files.Add("/lib/Vcl.Forms.pas");
        Unit->Files.Add("/lib/inc/Defs.PAS");
        Unit->Files.Add("/lib/inc/Opts.inc");
        Unit->FileCount = 3;
        for (int i = 0; i < 30; ++i) Unit->SourceLines.AddLine("line" + std::to_string(i + 1), i < 20 ? 0 : 1, i < 20 ? i : i - 20);
        Unit->SourceLines.AddLine("opt", 2, 0);
        Unit->ByteOrderMark = "\xEF\xBB\xBF";
        Unit->FormLines.AddLine("object Form1: TForm1", 0, 0);
        Unit->FormFile = "/lib/Vcl.Forms.dfm";
    }
    TModuleRunData Run;
    TSourceModuleList Modules;
    std::unique_ptr<TSourceModule> Main, Unit;
};

// The module number is narrowed to 16 bits, so test values have to fit that range; the line is
// zero-based.
TSourceLocation At(int module, int line) { return {0, static_cast<std::int16_t>(module), line}; }

}  // namespace

TEST(SourceModuleList, ModulesTakeTheirIndexInOrder) {
    TTwoModules m;
    EXPECT_EQ(m.Main->ModuleIndex, 0);
    EXPECT_EQ(m.Unit->ModuleIndex, 1);
    // Lookup ignores case and goes by the short name; the qualified name "Vcl.Forms" is not found
    // below.
    EXPECT_EQ(m.Modules.IndexOf("FORMS"), 1);
    EXPECT_EQ(m.Unit->IndexOfModule("project1"), 0);
    EXPECT_EQ(m.Unit->IndexOfModule("Vcl.Forms"), -1);
    EXPECT_EQ(m.Modules.GetModuleName(1), "Forms");
    EXPECT_TRUE(m.Modules.IsMainProgram(0));
    EXPECT_FALSE(m.Modules.IsMainPackage(0));
    EXPECT_FALSE(m.Modules.HasSource(1));
    EXPECT_EQ(&m.Modules.GetInterfaceUsesMarks(1), &m.Unit->InterfaceUsesMarks);
    EXPECT_EQ(m.Unit->InterfaceUsesMarks.Capacity(), 64);
    EXPECT_THROW(m.Modules.GetModule(2), EListError);
    EXPECT_THROW(m.Modules.GetModule(-1), EListError);
    m.Unit->ImplementationLine = 12;
    const IModuleInfo& info = m.Modules;
    EXPECT_EQ(info.ImplementationLine(1), 12);
    // An unknown index gives -1 here, whereas GetModule throws for one.
    EXPECT_EQ(m.Modules.ImplementationLine(7), -1);
}

TEST(SourceModuleList, FileEntriesAndLineQueries) {
    TTwoModules m;
    TStringList files;
    m.Modules.ListFiles(files);
    // The module's own file is listed under its qualified name. An included file loses a .pas
    // extension in any case but keeps .inc. The main module has no files and adds no entry.
    EXPECT_EQ(files.Texts(), (std::vector<std::string>{"Vcl.Forms;/lib/Vcl.Forms.pas", "Defs;/lib/inc/Defs.PAS",
                                                       "Opts.inc;/lib/inc/Opts.inc"}));
    EXPECT_EQ(LocationModuleName(At(1, 3), m.Modules), "Vcl.Forms");
    EXPECT_EQ(LocationModuleName(At(1, 22), m.Modules), "Defs");
    EXPECT_EQ(LocationModuleName(At(1, 30), m.Modules), "Opts.inc");
    EXPECT_EQ(LocationModuleName(At(PredefinedModule, 0), m.Modules), "[System]");
    EXPECT_EQ(LocationFileName(At(1, 22), m.Modules), "/lib/inc/Defs.PAS");
    // A line of the module's own file yields the qualified name, not the path; included files
    // yield their path.
    EXPECT_EQ(LocationFileName(At(1, 2), m.Modules), "Vcl.Forms");
    EXPECT_EQ(LocationLineText(At(1, 22), m.Modules), "line23");
    EXPECT_EQ(LocationLineNumber(At(1, 22), m.Modules), 3);
    EXPECT_EQ(LocationFormLineNumber(At(1, 0), m.Modules), 1);
    EXPECT_EQ(LocationEncodingName(At(1, 0), m.Modules), "UTF8");
    EXPECT_EQ(LocationEncodingName(At(0, 0), m.Modules), "ANSI");
    EXPECT_EQ(m.Unit->FormFileName(), "Vcl.Forms.dfm");
    EXPECT_TRUE(IsDpr("C:\\P\\Project1.DPR"));
    EXPECT_TRUE(IsDpk("pack.dpk"));
    EXPECT_FALSE(IsDpk("pack.dpr"));
}

TEST(SourceModuleList, LineQueriesOutsideTheTextAreEmpty) {
    TTwoModules m;
    for (TSourceLocation l : {At(-1, 0), At(PredefinedModule, 3), At(9, 0), At(1, -1), At(1, 31), At(1, 1 << 30)}) {
        EXPECT_EQ(LocationLineText(l, m.Modules), "") << l.Module << " " << l.Line;
        EXPECT_EQ(LocationLineNumber(l, m.Modules), 0);
    }
    EXPECT_EQ(LocationFileName(At(1, 99), m.Modules), "Vcl.Forms");
    EXPECT_FALSE(m.Unit->IsLineSuppressed(99));
    m.Unit->ReleaseText();
    EXPECT_EQ(LocationLineText(At(1, 3), m.Modules), "");
    EXPECT_EQ(LocationLineNumber(At(1, 22), m.Modules), 3);
    EXPECT_EQ(ErrorContextLines(At(1, 1), m.Modules), "...\r\n1     \r\n2     \r\n...");
}

TEST(SourceModuleList, ErrorExcerpt) {
    TTwoModules m;
    EXPECT_EQ(ErrorContextLines(At(1, 3), m.Modules),
              "...\r\n1     line1\r\n2     line2\r\n3     line3\r\n4     line4\r\n...");
    const std::string excerpt = ErrorContextLines(At(1, 15), m.Modules);
    EXPECT_EQ(excerpt.substr(0, 16), "...\r\n6     line6");
    EXPECT_EQ(excerpt.substr(excerpt.size() - 17), "16    line16\r\n...");
    EXPECT_EQ(std::count(excerpt.begin(), excerpt.end(), '\n'), 12);
    // Only lines of the error line's own file, by their rows in it: line 26 is row 6 of Defs.PAS; the
    // own file's line after that include file's lines shows the ten lines of its own before it.
    EXPECT_EQ(ErrorContextLines(At(1, 25), m.Modules),
              "...\r\n1     line21\r\n2     line22\r\n3     line23\r\n4     line24\r\n5     line25\r\n"
              "6     line26\r\n...");
    m.Unit->SourceLines.AddLine("back", 0, 20);
    const std::string back = ErrorContextLines(At(1, 31), m.Modules);
    EXPECT_EQ(back.substr(0, 17), "...\r\n11    line11");
    EXPECT_EQ(back.substr(back.size() - 15), "21    back\r\n...");
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 12);
    // A long row number is not cut.
    TCodeLines& lines = m.Unit->SourceLines;
    for (int i = lines.Count(); i < 1000001; ++i) lines.AddLine("", 0, i);
    EXPECT_NE(ErrorContextLines(At(1, 1000000), m.Modules).find("1000001\r\n"), std::string::npos);
    // With no such module there are no rows to look up, so the excerpt numbers the lines up to the
    // given one and leaves their text blank.
    EXPECT_EQ(ErrorContextLines(At(-1, 2), m.Modules), "...\r\n1     \r\n2     \r\n3     \r\n...");
}

TEST(SourceModuleList, RoutineStartsAndEndsStayParallel) {
    TTwoModules m;
    std::vector<std::unique_ptr<TModuleBlock>> r;
    for (int i = 0; i < 6; ++i) r.push_back(std::make_unique<TModuleBlock>(At(1, i), bkMainBlock));
    r[5]->SetAttribute(eaImplemented, false);  // a forward declaration
    IRunModules& modules = m.Modules;
    // r0 holds r1, which holds r2; r3 follows; r4 is a routine of the main file.
    modules.AddRoutineStart(1, 10, r[0].get());
    modules.AddRoutineStart(1, 11, r[1].get());
    // r0 and r1 are open at this point, and neither may take the 99.
    modules.SetRoutineEnd(1, r[5].get(), 99);  // ends without an entry
    modules.AddRoutineStart(1, 12, r[2].get());
    modules.SetRoutineEnd(1, r[2].get(), 13);
    modules.SetRoutineEnd(1, r[1].get(), 14);
    modules.SetRoutineEnd(1, r[0].get(), 15);
    modules.AddRoutineStart(1, 20, r[3].get());
    modules.AddRoutineStart(0, 30, r[4].get());
    modules.SetRoutineEnd(1, r[4].get(), 99);  // not a routine of the unit: no entry changes
    // r0 is already closed while r3 is still open, so the end has to reach r0's own entry and
    // leave r3's alone.
    modules.SetRoutineEnd(1, r[0].get(), 16);  // a second end replaces the first
    modules.SetRoutineEnd(7, r[3].get(), 99);  // no such module
    // The lists hold line numbers stored directly in pointer-sized slots, so an entry is converted
    // back to an integer and must not be dereferenced.
    const auto line = [](const TDynPointerArray& list, int i) { return reinterpret_cast<std::intptr_t>(list[i]); };
    const TSourceModule& u = *m.Unit;
    ASSERT_EQ(u.RoutineElements.Count, 4);
    ASSERT_EQ(u.RoutineStarts.Count, 4);
    ASSERT_EQ(u.RoutineEnds.Count, 4);
    const int starts[] = {10, 11, 12, 20}, ends[] = {16, 14, 13, 20};  // r3 has no end yet: its start
    for (std::size_t i = 0; i < 4; ++i) {
        const int k = static_cast<int>(i);
        EXPECT_EQ(u.RoutineElements[k], r[i].get());
        EXPECT_EQ(line(u.RoutineStarts, k), starts[i]);
        EXPECT_EQ(line(u.RoutineEnds, k), ends[i]);
    }
    // The end sent to module 1 for r4 did not reach the main module either, so its entry still has
    // its start line, 30.
    EXPECT_EQ(line(m.Main->RoutineEnds, 0), 30);
    // An outer routine that ends while an inner one never did closes that one too.
    TTwoModules n;
    IRunModules& later = n.Modules;
    later.AddRoutineStart(1, 40, r[0].get());
    later.AddRoutineStart(1, 41, r[1].get());
    later.SetRoutineEnd(1, r[0].get(), 42);
    later.AddRoutineStart(1, 43, r[2].get());
    later.SetRoutineEnd(1, r[2].get(), 44);
    EXPECT_TRUE(n.Unit->OpenRoutineEntries.empty());
    EXPECT_EQ(line(n.Unit->RoutineEnds, 0), 42);
    EXPECT_EQ(line(n.Unit->RoutineEnds, 1), 41);
    EXPECT_EQ(line(n.Unit->RoutineEnds, 2), 44);
}
