#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "PCodDir.h"
#include "PCodLine.h"
#include "PCodTok.h"
#include "PSrcMod.h"
#include "support/GErrors.h"

using namespace vordin;

namespace {

TStringList Switches(bool longStrings) {
    TStringList s = {"A+", "B-", "C+", "D+", "E-", "F-", "G+", "I+", "J-", "K+", "L+", "M-", "N+", "O+",
                     "P+", "Q-", "R-", "S+", "T-", "U-", "V+", "W-", "X+", "YD", "Z-"};
    s.Add(longStrings ? "H+" : "H-");
    return s;
}

// A module named Unit1 whose own file is the given lines.
struct TScanFixture {
    explicit TScanFixture(TTargetVersion target = 21, bool longStrings = true,
                          std::string_view defines = "")
        : Handler(defines, Switches(longStrings), "", target) {
        Run.Modules = &Modules;
        Run.DirectiveHandler = &Handler;
        Run.Target = target;
        Run.SuppressedLines = true;
        Run.SuppressedLineMarker = " ZEBOFF ";
    }
    TSourceModule& Make(const std::vector<std::string>& lines) {
        Module = std::make_unique<TSourceModule>(1, "Unit1", "", "/src", false, false, Run);
        Module->Files.Add("/src/Unit1.pas");
        Module->FileCount = 1;
        for (std::size_t i = 0; i < lines.size(); ++i) Module->SourceLines.AddLine(lines[i], 0, static_cast<int>(i));
        return *Module;
    }
    // Scans and returns the lines, or the error text.
    std::vector<std::string> Scan(const std::vector<std::string>& lines) {
        TCodeLines& code = Make(lines).SourceLines;
        try {
            code.Scan();
        } catch (const EOwnHandledError& e) {
            return {std::string("error: ") + e.what()};
        }
        std::vector<std::string> out;
        for (int i = 0; i < code.Count(); ++i) out.push_back(code.GetLine(i));
        return out;
    }
    std::vector<TCodeLineStatus> Statuses() const {
        std::vector<TCodeLineStatus> out;
        for (int i = 0; i < Module->SourceLines.Count(); ++i) out.push_back(Module->SourceLines.GetStatus(i));
        return out;
    }

    TDirectiveHandler Handler;
    TSourceModuleList Modules;
    TModuleRunData Run;
    std::unique_ptr<TSourceModule> Module;
};

using Lines = std::vector<std::string>;

std::vector<std::string> ScanLines(const Lines& lines, TTargetVersion target = 21, bool longStrings = true,
                                   std::string_view defines = "") {
    TScanFixture f(target, longStrings, defines);
    return f.Scan(lines);
}

}  // namespace

TEST(CodeLines, StoreKeepsFileIndexesThroughGrowthAndDeletion) {
    TCodeLines lines(nullptr, 21, nullptr, false, false, true, false, "");
    for (int i = 0; i < 2500; ++i) lines.AddLine("line " + std::to_string(i), i % 3, i);
    EXPECT_EQ(lines.Count(), 2500);
    EXPECT_GE(lines.Capacity(), 2500);
    lines.DeleteLine(1);
    EXPECT_EQ(lines.Count(), 2499);
    EXPECT_EQ(lines.GetLine(1), "line 2");
    EXPECT_EQ(lines.GetFileIndex(1), 2);
    EXPECT_EQ(lines.GetFileLine(1), 2);
    lines.SetFileIndexAll(0);
    EXPECT_EQ(lines.GetFileIndex(2498), 0);
    EXPECT_EQ(lines.GetFileLine(2498), 2498);
    EXPECT_THROW(lines.GetLine(2499), EListError);
    EXPECT_THROW(lines.GetFileIndex(-1), EListError);
}

TEST(CodeLines, StreamsAndReleasedTexts) {
    TCodeLines lines(nullptr, 21, nullptr, false, false, true, false, "");
    std::istringstream in("a\r\nb\nc\rd");
    lines.LoadFromStream(in);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.GetFileLine(3), 3);
    std::ostringstream out;
    lines.SaveToStream(out);
    EXPECT_EQ(out.str(), "a\r\nb\r\nc\r\nd\r\n");
    std::string text = "old";
    lines.SaveToText(text);
    EXPECT_EQ(text, out.str());

    lines.Scan();
    lines.ReleaseTexts();
    EXPECT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.GetFileLine(2), 2);
    EXPECT_EQ(lines.LineText(1), "");
    EXPECT_THROW(lines.GetLine(1), EListError);
    lines.SaveToText(text);
    EXPECT_EQ(text, "");
    // A line added after the release does not make the released lines readable.
    lines.AddLine("e", 0, 4);
    EXPECT_EQ(lines.LineText(3), "");
    EXPECT_EQ(lines.LineText(4), "");
    EXPECT_THROW(lines.GetLine(0), EListError);
    EXPECT_THROW(lines.SetLine(4, "x"), EListError);
}

TEST(CodeLines, TextFollowsTheLines) {
    TScanFixture f;
    TCodeLines& lines = f.Make({"a: string;", "b"}).SourceLines;
    EXPECT_EQ(lines.Text(), "a: string;\r\nb\r\n");
    lines.Scan();
    EXPECT_EQ(lines.Text(), "a: string;\r\nb\r\n");  // long strings: nothing rewritten
    lines.SetLine(1, "c");
    EXPECT_EQ(lines.Text(), "a: string;\r\nc\r\n");
    lines.AddLine("d", 0, 2);
    lines.DeleteLine(0);
    EXPECT_EQ(lines.Text(), "c\r\nd\r\n");
    std::string saved;
    lines.SaveToText(saved);
    EXPECT_EQ(saved, lines.Text());
    lines.ReleaseTexts();
    EXPECT_EQ(lines.Text(), "");

    TScanFixture g(21, false);
    TCodeLines& rewritten = g.Make({"s: string;"}).SourceLines;
    EXPECT_EQ(rewritten.Text(), "s: string;\r\n");
    rewritten.Scan();
    EXPECT_EQ(rewritten.Text(), "s: string[255];\r\n");

    // Comments cut over lines and lines after the final "end." dropped.
    TScanFixture h;
    TCodeLines& cut = h.Make({"a {x} b;", "(* c", "d *) e;", "end.", "rest"}).SourceLines;
    cut.Scan();
    EXPECT_EQ(cut.Text(), "a   b;\r\n\r\n e;\r\nend.\r\n");
    EXPECT_EQ(cut.LineText(2), " e;");
}

TEST(CodeLinesScan, WordsWithS) {
    // A lone "s" word sets no status; an "s" inside a word opens no "string".
    TScanFixture f(21, false);
    EXPECT_EQ(f.Scan({"s", "ss", "xs", "s1", "  s  ", "xstring;", "_string;", "a string;"}),
              (Lines{"s", "ss", "xs", "s1", "  s  ", "xstring;", "_string;", "a string[255];"}));
    EXPECT_EQ(f.Statuses(), (std::vector<TCodeLineStatus>{stBlank, stBlank, stCode, stCode, stBlank, stCode, stCode,
                                                          stCode}));
}

TEST(CodeLinesScan, CommentsAreCutOut) {
    struct Case {
        Lines in, out;
    } cases[] = {
        {{"a := b; {x} c := d;"}, {"a := b;   c := d;"}},
        {{"a (* x *) b"}, {"a   b"}},
        {{"end{x}.", "more"}, {"end."}},
        {{"x := 1;", "y := 2;", "a {start", "middle", "end} b := 3;", "c;"},
         {"x := 1;", "y := 2;", "a ", "", " b := 3;", "c;"}},
        {{"s := '{not a comment}'; {c}"}, {"s := '{not a comment}';  "}},
        {{"a // b"}, {"a"}},
        {{"{"}, {"error: Comment not closed at Unit1 row 1: no \"}\" follows the \"{\" that opens it there"}},
        {{"x := 1;", "y := 2;", "{ never closed", "z"},
         {"error: Comment not closed at Unit1 row 3: no \"}\" follows the \"{\" that opens it there"}},
        {{"(*$IFDEF X"}, {"error: Comment not closed at Unit1 row 1: no \"*)\" follows the \"(*\" that opens it there"}},
        {{"a;", "b (* c", "*", ")"},
         {"error: Comment not closed at Unit1 row 2: no \"*)\" follows the \"(*\" that opens it there"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanLines(c.in), c.out) << c.in[0];
    // Below Delphi 2 a line comment is ordinary text.
    EXPECT_EQ(ScanLines({"a // b"}, 1), Lines{"a // b"});
}

// A multi-line string is text: no comment, directive, final "end.", quote or string type in it acts, and
// the scan goes on after its closing quotes (an odd number of three or more, as many as open it, first on
// their line). Left out by a conditional it is blanked whole; one never closed ends the run at its row.
TEST(CodeLinesScan, MultiLineStringsAreText) {
    const std::string inside = "{ (* // {$IFDEF X} end. string 'x'' ";
    const struct {
        Lines in, out;
    } cases[] = {
        {{"s := '''", inside, "  ''' + t; {c} u: string;"}, {"s := '''", inside, "  ''' + t;   u: string[255];"}},
        {{"s := '''''", "'''", "  ''''';", "v: string;"}, {"s := '''''", "'''", "  ''''';", "v: string[255];"}},
        {{"{$IFDEF X} s := '''", inside, "'''; {$ENDIF} v: string;"},
         {std::string(10, ' '), std::string(inside.size(), ' '), std::string(7, ' ') + "v: string[255];"}},
        // Not at a string's start, an even number of quotes or more after them: quoted strings.
        {{"s := 'abc''''", "{c} v: string;"}, {"s := 'abc''''", "  v: string[255];"}},
        {{"s := '''' + ''''''", "v: string;"}, {"s := '''' + ''''''", "v: string[255];"}},
        {{"s := ''' x", "v: string;"}, {"s := ''' x", "v: string[255];"}},
        // A closing line needs the quotes first: text before them closes nothing.
        {{"x;", "s := '''", "a'''", "'' end.", "{"}, {"error: Multi-line string not closed at Unit1 row 2: no later line of "
                                                  "its file starts with the ''' that close it"}},
        {{"{$IFDEF X}", "s := '''''", "'''", "{$ENDIF}"},
         {"error: Multi-line string not closed at Unit1 row 2: no later line of its file starts with the ''''' that "
          "close it"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanLines(c.in, 21, false), c.out) << c.in[0];
    // Every line of a string in code is code.
    TScanFixture f;
    f.Scan({"s := '''", "", "  '''; // c", "{c}"});
    EXPECT_EQ(f.Statuses(), (std::vector<TCodeLineStatus>{stCode, stCode, stPartComment, stComment}));
}

TEST(CodeLinesScan, StatusesOfLines) {
    TScanFixture f;
    f.Scan({"", "x := 1;", "{ only comment }", "x := 1; // note", "x := 1; // zeboffx why", "// ZEBOFF",
            "x := 1; { ZEBOFF }", ");", "{$DEFINE A}", "{ open", "  still", "closed } y;"});
    EXPECT_EQ(f.Statuses(),
              (std::vector<TCodeLineStatus>{stBlank, stCode, stComment, stPartComment, stCodeSuppressed, stComment,
                                            stPartComment, stBlank, stBlank, stComment, stComment, stPartComment}));
    EXPECT_TRUE(f.Module->IsLineSuppressed(4));
    EXPECT_FALSE(f.Module->IsLineSuppressed(3));
}

TEST(CodeLinesScan, ExcludedCodeIsBlanked) {
    TScanFixture f;
    const Lines out = f.Scan({"y := 1; {$IFDEF X} z := 2;", "q := 'end.';", "end.", "{$ELSE}", "w := 3;",
                              "{$ENDIF}", "end.", "after"});
    EXPECT_EQ(out, (Lines{"y := 1;          ", "            ", "    ", " ", "w := 3;", " ", "end."}));
    EXPECT_EQ(f.Statuses()[0], stPartInvalid);
    EXPECT_EQ(f.Statuses()[1], stInvalid);
    EXPECT_EQ(f.Statuses()[2], stInvalid);
    EXPECT_EQ(f.Statuses()[4], stCode);
    // With X defined the first branch is kept and its "end." ends the module.
    TScanFixture g(21, true, "X");
    EXPECT_EQ(g.Scan({"{$IFDEF X}", "q := 'end.';", "end.", "{$ENDIF}", "x"}), (Lines{" ", "q := 'end.';", "end."}));
}

TEST(CodeLinesScan, DirectiveOverTwoLines) {
    TScanFixture f(21, true, "DEBUG");
    EXPECT_EQ(f.Scan({"{$IFDEF", "DEBUG} a := 1;", "{$ENDIF}"}), (Lines{"", " a := 1;", " "}));
    TScanFixture g;
    EXPECT_EQ(g.Scan({"{$IFDEF", "DEBUG} a := 1;", "{$ENDIF}"}), (Lines{"", "        ", " "}));
}

TEST(CodeLinesScan, ShortStringsGetTheirLength) {
    struct Case {
        Lines in, out;
        TTargetVersion target;
    } cases[] = {
        {{"s: string;"}, {"s: string[255];"}, 21},
        {{"function F: string", ";"}, {"function F: string[255]", ";"}, 21},
        {{"s: string[20];"}, {"s: string[20];"}, 21},
        {{"s: AnsiString;"}, {"s: AnsiString;"}, 21},
        {{"x: Strings;"}, {"x: Strings;"}, 21},
        {{"p(string)"}, {"p(string[255])"}, 21},
        // A word right after another character (not a blank or bracket) is passed over as a whole.
        {{"x: TList<string>;"}, {"x: TList<string>;"}, 21},
        {{"s:string;"}, {"s:string;"}, 21},
        {{"s: string;"}, {"s: string;"}, 1},
        {{"s: string"}, {"error: Unexpected end of the file at Unit1 row 1: \"end.\" expected"}, 21},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanLines(c.in, c.target, false), c.out) << c.in[0];
    EXPECT_EQ(ScanLines({"s: string;"}, 21, true), Lines{"s: string;"});
}

// Each name of a $IF or $ELSEIF expression keeps the place of its directive through the scan's later
// edits of the line: "name@text" gives the text that follows that place.
TEST(CodeLinesScan, ConditionNamesKeepTheirPlace) {
    const struct {
        Lines in;
        const char* names;
    } cases[] = {
        {{"const A = 1; {$IF K1 > 2}{$IFEND} B = 2;"}, "K1@B"},
        {{"{$IF A > 1} a; {$ELSEIF B > 1} b; {$ELSE} c; {$IFEND} end."}, "A@c;|B@c;"},
        // A line comment trims the blanks before; a short string grows by its length.
        {{"    {$IF K1 > 2}{$IFEND} x := 1; // note"}, "K1@x"},
        {{"s: string {$IF K1 > 2}{$IFEND};"}, "K1@;"},
        // A directive over two lines, at a line's end, before a dot.
        {{"a {$IF K1 >", "2}{$IFEND} b;"}, "K1@b;"},
        {{"x; {$IF K1 > 2}{$IFEND}", "  y;"}, "K1@y;"},
        {{"U{$IF K1 > 2}{$IFEND}.X"}, "K1@.X"},
        {{"{$IFDEF NO} {$IF K1 > 2} {$IFEND} {$ENDIF} z;"}, ""},
    };
    for (const auto& c : cases) {
        TScanFixture f(21, false);
        TCodeLines& code = f.Make(c.in).SourceLines;
        code.Scan();
        const std::string& text = code.Text();
        std::string joined;
        for (const TConditionName& name : code.ConditionNames()) {
            const std::size_t start = std::min(text.find_first_not_of(" \r\n", name.Offset), text.size());
            const std::size_t end = std::min(text.find_first_of(" \r\n", start), text.size());
            joined += (joined.empty() ? "" : "|") + name.Name + "@" + text.substr(start, end - start);
        }
        EXPECT_EQ(joined, c.names) << c.in[0];
    }
}

TEST(CodeLinesScan, FormAndResourceFilesAreNamed) {
    TScanFixture f;
    f.Scan({"{$R *.dfm}", "{$R extra.res}", "{$IFDEF NEVER}{$R never.res}{$ENDIF}", "{$L obj.obj}"});
    EXPECT_TRUE(f.Module->HasFormFile);
    EXPECT_EQ(f.Module->FormFile, "Unit1.dfm");
    ASSERT_EQ(f.Module->ResourceFiles.Count(), 2);
    EXPECT_EQ(f.Module->ResourceFiles[0], "extra.res");
    EXPECT_EQ(f.Module->ResourceFiles[1], "obj.obj");
    EXPECT_EQ(f.Module->ResourceData1.Count, 2);
    EXPECT_EQ(f.Module->ResourceData2.Count, 2);
    // A CLX form with forms as DFM is just a resource.
    TScanFixture g;
    g.Scan({"{$R *.xfm}"});
    EXPECT_FALSE(g.Module->HasFormFile);
    EXPECT_EQ(g.Module->ResourceFiles[0], "Unit1.xfm");
}

TEST(CodeLinesScan, DirectiveErrorsNameRowAndFile) {
    EXPECT_EQ(ScanLines({"x;", "{$ELSE}"}), Lines{"error: Invalid compiler directive: '$ELSE' at Unit1 row 2"});
    // A block left open is named by the row of its $IF: the innermost one still open.
    const std::string open = ": the conditional block that starts there is not closed";
    EXPECT_EQ(ScanLines({"{$IFDEF X}", "x;"}), Lines{"error: $ENDIF directive missing at Unit1 row 1" + open});
    EXPECT_EQ(ScanLines({"x;", "{$IFDEF X}", "{$IF Y}", "{$ELSE}", "{$IFEND}", "{$IFOPT R+}", "{$IFNDEF Z}",
                         "{$ENDIF}", "x;"}),
              Lines{"error: $ENDIF directive missing at Unit1 row 6" + open});
    EXPECT_EQ(ScanLines({"{$IFDEF X}", "{$IF Y}", "{$ENDIF}", "x;"}),
              Lines{"error: $ENDIF directive missing at Unit1 row 1" + open});
    TScanFixture f;
    f.Run.BreakOnMissingInc = true;
    EXPECT_EQ(f.Scan({"x;", "{$I missing.inc}"}), Lines{"error: Cannot find missing.inc referenced at Unit1 row 2"});
    // The name as the source spells it, its bytes beyond printable ASCII escaped.
    EXPECT_EQ(f.Scan({"{$I m\xE9s\x7F.inc}"}), Lines{"error: Cannot find m\\xE9s\\x7F.inc referenced at Unit1 row 1"});
    EXPECT_EQ(f.Scan({"{$IFDEF NEVER}{$I missing.inc}{$ENDIF}"}), Lines{"   "});
}

namespace {

// A module of one file, /src/Unit1.pas, whose include directives Include reads (true: an empty file).
struct TOneFileModule : ILinesOwner {
    std::string Name = "Unit1";
    std::function<bool()> Include;
    const std::string& OwnerName() const override { return Name; }
    std::string LineFileName(int) const override { return "/src/Unit1.pas"; }
    std::string OwnFileName() const override { return "/src/Unit1.pas"; }
    void TakeFormFile(std::string) override {}
    void AddResourceFile(const std::string&) override {}
    bool ReadInclude(int, std::size_t, std::string_view) override { return Include(); }
    bool IsDeclared(std::string_view) override { return false; }
};

}  // namespace

// Memory that runs out while the scan reads (an include file too large) ends the run at the file and row.
TEST(CodeLinesScan, MemoryRunningOutNamesTheRow) {
    TOneFileModule module;
    module.Include = []() -> bool { throw std::bad_alloc(); };
    TDirectiveHandler handler("", Switches(true), "", 21);
    TCodeLines lines(&module, 21, &handler, false, true, true, false, "");
    lines.LoadFromText("unit Unit1;\r\ninterface\r\nx; {$I big.inc}\r\nend.");
    try {
        lines.Scan();
        FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_STREQ(e.what(), "Out of memory at /src/Unit1.pas row 3");
    }
}

namespace {

// Under a sanitizer the shadow memory of a longer line costs more than in proportion: there the ratio
// of two times tells nothing, and only the scanned lines are checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool TimesInProportion = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool TimesInProportion = false;
#else
constexpr bool TimesInProportion = true;
#endif
#else
constexpr bool TimesInProportion = true;
#endif

// The processor time of the calling thread: other work on the machine does not count.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

// Include directives on one line take time in proportion to their number: cutting each out of the rest
// of the line moves the text before it, a blank, not that rest.
TEST(CodeLinesScan, IncludeDirectivesOnOneLineTakeTimeInProportion) {
    TOneFileModule module;
    module.Include = [] { return true; };
    TDirectiveHandler handler("", Switches(true), "", 21);
    const auto fastest = [&](int directives) {
        std::string line;
        for (int i = 0; i < directives; ++i) line += "{$I e.inc}";
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            TCodeLines lines(&module, 21, &handler, false, true, true, false, "");
            lines.LoadFromText("unit Unit1;\r\n" + line + " x;\r\nend.");
            const double start = ThreadSeconds();
            lines.Scan();
            best = std::min(best, ThreadSeconds() - start);
            // A line before each directive's file, the rest of the line after the last.
            EXPECT_EQ(lines.Count(), directives + 3);
            EXPECT_EQ(lines.GetLine(directives + 1), "  x;");
        }
        return best;
    };
    const double quarter = fastest(25000);
    const double whole = fastest(100000);
    if (TimesInProportion) {
        EXPECT_LT(whole, 8 * quarter) << "25,000 directives " << quarter << " s, 100,000 " << whole << " s";
    }
}

// A line of many comments, directives or short strings takes time in proportion to its length: a cut or
// an insertion moves the bytes passed since the last one, not the rest of the line.
TEST(CodeLinesScan, ManyCutsOnOneLineTakeTimeInProportion) {
    const struct {
        const char* piece;
        bool longStrings;
        int quarter;  // repetitions; the line of four times as many is timed against it
    } cases[] = {
        {"{}", true, 100000},
        {"{$DEFINE X}", true, 50000},
        {"a(*$IF Defined(X) and (K > 1)*)'x'{$IFEND}.", true, 5000},
        {"string{};", false, 20000},
    };
    for (const auto& c : cases) {
        TDirectiveHandler handler("", Switches(c.longStrings), "", 21);
        const auto fastest = [&](int repetitions) {
            std::string line;
            for (int i = 0; i < repetitions; ++i) line += c.piece;
            double best = 1e9;
            for (int run = 0; run < 5; ++run) {
                TCodeLines lines(nullptr, 21, &handler, false, false, true, false, "");
                lines.LoadFromText("unit Unit1;\r\n" + line + " x;\r\nend.");
                const double start = ThreadSeconds();
                lines.Scan();
                best = std::min(best, ThreadSeconds() - start);
                EXPECT_EQ(lines.GetLine(1).substr(lines.GetLine(1).size() - 3), " x;");
            }
            return best;
        };
        const double quarter = fastest(c.quarter);
        const double whole = fastest(4 * c.quarter);
        if (TimesInProportion) {
            EXPECT_LT(whole, 8 * quarter) << c.piece << ": " << c.quarter << " " << quarter << " s, "
                                          << 4 * c.quarter << " " << whole << " s";
        }
    }
}

namespace {

// A module whose Declared answers come from a list and whose include directives read the lines of one
// text; it notes the names asked and the text the scan had handed over when it was asked.
struct TAskedModule : ILinesOwner {
    std::string Name = "Unit1";
    TCodeLines* Code = nullptr;
    std::vector<std::string> Declared;
    Lines IncludeLines;
    std::vector<std::string> Asked, TextWhenAsked;
    const std::string& OwnerName() const override { return Name; }
    std::string LineFileName(int) const override { return "/src/Unit1.pas"; }
    std::string OwnFileName() const override { return "/src/Unit1.pas"; }
    void TakeFormFile(std::string) override {}
    void AddResourceFile(const std::string&) override {}
    bool ReadInclude(int, std::size_t, std::string_view) override {
        for (std::size_t i = 0; i < IncludeLines.size(); ++i) Code->AddLine(IncludeLines[i], 1, static_cast<int>(i));
        return true;
    }
    bool IsDeclared(std::string_view name) override {
        Asked.emplace_back(name);
        TextWhenAsked.emplace_back(Code->Text());
        return std::find(Declared.begin(), Declared.end(), name) != Declared.end();
    }
};

// The tokens of a scanned text, and each condition name (or switch) with the index of the first token
// at or after its place: what the parse reads.
std::vector<std::string> ParsedView(const TCodeLines& lines) {
    const std::string& text = lines.Text();
    TCodeTokenizer t;
    std::vector<std::string> view;
    std::vector<std::size_t> starts;
    for (t.Start(text); t.TokenKind() != tkEndOfInput; t.NextToken()) {
        view.emplace_back(t.TokenText());
        starts.push_back(static_cast<std::size_t>(t.TokenText().data() - text.data()));
    }
    for (const TConditionName& name : lines.ConditionNames()) {
        const auto at = std::lower_bound(starts.begin(), starts.end(), name.Offset) - starts.begin();
        view.push_back(name.Name + (name.TypedAddress ? " T" : "") + (name.ScopedEnums ? " S" : "") +
                       (name.Declared ? " D" : "") + "@" + std::to_string(at));
    }
    return view;
}

}  // namespace

// A scan that waits at each directive whose expression reads Declared hands over the text before it,
// asks the module when the parse goes on and then scans on: the parse reads the same text and names as
// from a scan of the whole text with the same answers, and text handed over never changes.
TEST(CodeLinesScan, WaitsAtDeclaredTestsForTheParse) {
    const struct {
        const char* Name;
        Lines In;
        std::vector<std::string> Declared;
        int Waits;
    } cases[] = {
        {"in the middle of a line", {"const A = 1; {$IF Declared(A)} B = 2; {$ELSE} C = 3; {$IFEND} D = 4;"}, {"A"}, 1},
        {"not declared", {"const A = 1; {$IF Declared(A)} B = 2; {$ELSE} C = 3; {$IFEND} D = 4;"}, {}, 1},
        {"over two lines, a line comment after it",
         {"{c} {$IF Declared(X)", " or Declared(Y)} x; // note", "{$IFEND} y;"}, {"Y"}, 1},
        {"$ELSEIF and ELSE IF after branches not taken",
         {"{$IF Declared(A)} a; {$ELSEIF Declared(B)} b; {$ELSE IF Declared(C)} c; {$IFEND}",
          "{$IF Declared(B)} d; {$ELSEIF Declared(A)} e; {$IFEND} f;"},
         {"B"}, 3},
        {"names and switches on both sides",
         {"{$IF K1 > 2}{$IFEND} {$T+} p {$IF Declared(UA.X)} {$SCOPEDENUMS ON} q {$IF K2 > 1} r {$IFEND} {$IFEND} s;"},
         {"UA.X"}, 1},
        {"in branches left out, and after a branch taken",
         {"{$IFDEF NEVER} {$IF Declared(X)} a; {$IFEND} {$ENDIF} {$IF Defined(WIN32)} b; {$ELSEIF Declared(X)} c;",
          "{$IFEND} d;"},
         {}, 0},
        {"a short string before it", {"{$H-} type S = string {$IF Declared(X)} ; {$IFEND} T = string[3];"}, {"X"}, 1},
        {"an include file and a define after it",
         {"{$IF Declared(X)} {$DEFINE D} {$IFEND} {$I a.inc} z;", "{$IFDEF D} yes; {$ENDIF}"}, {"X"}, 2},
        {"each directive of a line", {"a{$IF Declared(X)}b{$IFEND}c{$IF Declared(Y)}d{$IFEND}e;"}, {"Y"}, 2},
        {"the tested symbol defined and undefined beside the tests",
         {"{$DEFINE D} {$IF Declared(X)} {$UNDEF D} {$IFEND} {$IF Defined(D)} a; {$ELSE} b; {$IFEND}",
          "{$IF Declared(X) and not Defined(D)} {$DEFINE D} {$IFEND} {$IF Defined(D)} c; {$ELSE} d; {$IFEND}"},
         {"X"}, 2},
        {"the same, nothing declared",
         {"{$DEFINE D} {$IF Declared(X)} {$UNDEF D} {$IFEND} {$IF Defined(D)} a; {$ELSE} b; {$IFEND}",
          "{$IF Declared(X) and not Defined(D)} {$DEFINE D} {$IFEND} {$IF Defined(D)} c; {$ELSE} d; {$IFEND}"},
         {}, 2},
        {"after the end", {"x; end. {$IF Declared(X)} y;"}, {"X"}, 0},
        {"a block closed after the end", {"{$IF Declared(X)} x; end. {$IF Declared(Y)} {$IFEND} {$IFEND} y;"},
         {"X"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto scan = [&](bool wait, TAskedModule& module) {
            TDirectiveHandler handler("", Switches(true), "", 21);
            auto lines = std::make_unique<TCodeLines>(&module, 21, &handler, false, true, true, false, "");
            module.Code = lines.get();
            module.Declared = c.Declared;
            module.IncludeLines = {"  const I = 1;", "{$IF Declared(Y)} i; {$IFEND}"};
            for (std::size_t i = 0; i < c.In.size(); ++i) lines->AddLine(c.In[i], 0, static_cast<int>(i));
            int waits = 0;
            if (wait) {
                lines->StartScan();
                for (; lines->ScanWaits(); ++waits) lines->ScanMore();
            } else {
                handler.SetDeclaredNames(&module);
                lines->Scan();
            }
            EXPECT_EQ(waits, wait ? c.Waits : 0);
            return std::make_pair(ParsedView(*lines), std::string(lines->Text()));
        };
        TAskedModule whole, waiting;
        const auto [expected, wholeText] = scan(false, whole);
        const auto [view, text] = scan(true, waiting);
        EXPECT_EQ(view, expected);
        EXPECT_EQ(waiting.Asked, whole.Asked);
        for (const std::string& before : waiting.TextWhenAsked) EXPECT_EQ(text.substr(0, before.size()), before);
    }
}

// Two scans that wait in turn on one directive handler: each takes its own symbols back, and a $IF reads
// them, not a result kept for the other scan's symbols (B tests A's expression under its own symbols
// before A reads it).
TEST(CodeLinesScan, ScansThatWaitInTurnKeepTheirSymbols) {
    const Lines a = {"{$DEFINE D} {$IF Declared(X)} a; {$IFEND} {$IF Defined(D) and not Defined(E)} b; {$IFEND}",
                     "{$UNDEF D} {$IF Declared(X)} {$IFEND} {$IF Defined(D)} c; {$ELSE} d; {$IFEND} z;"};
    const Lines b = {"{$DEFINE E} {$IF Defined(D) and not Defined(E)} e; {$ELSE} f; {$IFEND} {$IF Declared(X)} {$IFEND}",
                     "{$IF Defined(E) and not Defined(D)} g; {$IFEND} {$IF Declared(X)} {$IFEND} {$DEFINE D}",
                     "{$IF Defined(D) and not Defined(E)} h; {$IFEND} z;"};
    struct TScan {
        TAskedModule Module;
        std::unique_ptr<TCodeLines> Lines;
        TScan(TDirectiveHandler& handler, const ::Lines& text) {
            Lines = std::make_unique<TCodeLines>(&Module, 21, &handler, false, true, true, false, "");
            Module.Code = Lines.get();
            Module.Declared = {"X"};
            for (std::size_t i = 0; i < text.size(); ++i) Lines->AddLine(text[i], 0, static_cast<int>(i));
        }
    };
    std::vector<std::vector<std::string>> expected;
    for (const Lines* text : {&a, &b}) {
        TDirectiveHandler handler("", Switches(true), "", 21);
        TScan alone(handler, *text);
        handler.SetDeclaredNames(&alone.Module);
        alone.Lines->Scan();
        expected.push_back(ParsedView(*alone.Lines));
    }
    TDirectiveHandler handler("", Switches(true), "", 21);
    TScan first(handler, a), second(handler, b);
    first.Lines->StartScan();
    second.Lines->StartScan();
    for (int turn = 0; first.Lines->ScanWaits() || second.Lines->ScanWaits(); ++turn) {
        TScan& scan = turn % 2 == 0 ? first : second;
        if (scan.Lines->ScanWaits()) scan.Lines->ScanMore();
    }
    EXPECT_EQ(ParsedView(*first.Lines), expected[0]);
    EXPECT_EQ(ParsedView(*second.Lines), expected[1]);
    EXPECT_EQ(first.Module.Asked.size(), 2u);
    EXPECT_EQ(second.Module.Asked.size(), 2u);
}

// On a line of many cuts each repetition of a piece leaves the same text, with the places of its condition
// names and switches at the same columns.
TEST(CodeLinesScan, PlacesOnALineOfManyCuts) {
    const struct {
        const char* piece;
        bool longStrings;
        const char* scanned;  // what each repetition leaves
        Lines places;         // "name@column" in it; T+/T- a $T switch, S+/S- $SCOPEDENUMS
    } cases[] = {
        {"a{$IF K > 1}{$IFEND}", true, "a  ", {"K@1"}},
        {"U{$IF K > 1}{$IFEND}.X", true, "U .X", {"K@1"}},
        {"(*$IF A.B > 1*)'x'{$ELSE}'y'{$IFEND}end", true, "     'y' end", {"A.B@0"}},
        {"string{$IF K > 1}{$IFEND};", false, "string[255]  ;", {"K@11"}},
        {"str{$IF K > 1}{$IFEND}ing{}=", false, "str  ing =", {"K@3"}},
        {"{$T+}t{$SCOPEDENUMS ON}s{$T-}{$SCOPEDENUMS OFF}", true, " t s  ", {"T+@0", "S+@2", "T-@4", "S-@5"}},
        {"{$IFDEF X}{$IF K > 1}{$IFEND}a{$ELSE}{$IF L > 1}{$IFEND}b{$ENDIF}", true, "       b ", {"L@5"}},
    };
    constexpr int repetitions = 300;
    for (const auto& c : cases) {
        std::string line, scanned;
        Lines expected;
        for (int i = 0; i < repetitions; ++i) {
            line += c.piece;
            for (const std::string& place : c.places) {
                const std::size_t at = place.find('@');
                expected.push_back(place.substr(0, at + 1) +
                                   std::to_string(scanned.size() + std::stoul(place.substr(at + 1))));
            }
            scanned += c.scanned;
        }
        TScanFixture f(21, c.longStrings);
        TCodeLines& code = f.Make({line + " x;"}).SourceLines;
        code.Scan();
        EXPECT_EQ(code.GetLine(0), scanned + " x;") << c.piece;
        Lines places;
        for (const TConditionName& name : code.ConditionNames()) {
            const std::string what = !name.Name.empty()       ? name.Name
                                     : name.TypedAddress != 0 ? (name.TypedAddress > 0 ? "T+" : "T-")
                                                              : (name.ScopedEnums > 0 ? "S+" : "S-");
            places.push_back(what + "@" + std::to_string(name.Offset));
        }
        EXPECT_EQ(places, expected) << c.piece;
    }
}

TEST(CodeLinesScan, MultiByteTrailByteDoesNotClose) {
    const std::string text = "a {x\x83}y} b";
    EXPECT_EQ(ScanLines({text}), Lines{"a  y} b"});
    TScanFixture f;
    f.Run.AllowMultiByte = true;
    EXPECT_EQ(f.Scan({text}), Lines{"a   b"});
}
