// A module read from disk with its include files, scanned and tokenized: the whole way from file to tokens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "PCache.h"
#include "PCodDir.h"
#include "PCodTok.h"
#include "TokenList.h"
#include "PSrcMod.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "support/BFile.h"

using namespace vordin;
using test::Tok;
using test::Tokenize;
using test::TTempFolder;

namespace {



// One entry for each letter A to Z in order, the letter followed by its state, so the directive
// handler starts with a known state for every switch.
const TStringList Switches = {"A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "I+", "J-", "K+", "L+", "M-",
                              "N+", "O+", "P+", "Q-", "R-", "S+", "T-", "U-", "V+", "W-", "X+", "YD", "Z-"};

// One run that loads and scans modules of a folder, reporting nothing.
struct TChain {
    // Run holds plain pointers to the members beside it, so a copied TChain would still work on
    // the handler, cache and module list of its source.
    TChain() {
        Run.Modules = &Modules;
        Run.DirectiveHandler = &Handler;
        Run.IncludeCache = &Cache;
        Run.Target = 21;
        // Both callbacks get an empty body, so a report made during a load has something to call
        // and prints nothing.
        Run.OnStatus = [](const std::string&, const std::string&) {};
        Run.OnProgress = [](std::int32_t, std::int32_t) {};
    }
    // Load never deletes the modules it allocates; the list releases them here, while Handler,
    // Cache and Run still exist.
    ~TChain() { Modules.FreeModules(); }

    // The returned reference is good until the TChain is destroyed. An error in LoadSource passes
    // through to the caller, which the pipe test relies on.
    TSourceModule& Load(const std::string& folder, const std::string& name) {
        auto* module = new TSourceModule(0, name, "", folder, false, false, Run);
        const std::string path = folder + "/" + name + ".pas";
        // The module's own file becomes the first entry of Files and FileCount is set to match by
        // hand; both come before LoadSource, and Scan needs the loaded lines.
        module->Files.Add(path);
        module->FileCount = 1;
        module->LoadSource(path, false);
        module->SourceLines.Scan();
        return *module;
    }

    // The target repeats Run.Target, so change both together. No define is given here, so FEATURE
    // can only come from the include file.
    TDirectiveHandler Handler{"", Switches, "", 21};
    TIncludeFileCache Cache;
    TSourceModuleList Modules;
    TModuleRunData Run;
};

}  // namespace

TEST(SourceChain, FileToTokens) {
    TTempFolder root;
    root.Write("Unit1.pas",
               "unit Unit1;\r\n"
               "{$I Inc\\DEFS.INC}\r\n"
               "interface\r\n"
               "{$IFDEF FEATURE}\r\n"
               "\tconst CRLF = #13#10; // line end\r\n"
               "{$ELSE}\r\n"
               "const CRLF = 'never';\r\n"
               "{$ENDIF}\r\n"
               "{$IFNDEF FEATURE} skipped := 1; {$ELSE} s := 'It''s'; {$ENDIF}\r\n"
               "(* paren\r\n"
               "   comment *) a := $FF + 1E5 + 1.5e-3 + 12 + 5d + $1a2B; { brace }\r\n"
               "type TRange = 1..9;\r\n"
               "&begin := x;\r\n"
               "implementation\r\n"
               "end.\r\n"
               "after := 'the end';\r\n");
    // The source asks for Inc\DEFS.INC while the disk holds inc/defs.inc, so the lookup has to
    // bridge both the backslash and the letter case. The last line has no line break, yet
    // "interface" must still start on a line of its own. The comment marks inside the string must
    // stay text.
    root.Write("inc/defs.inc", "{$DEFINE FEATURE}\nv := -1; w := '{ kept } // (* too';");
    ClearFolderCache();

    TChain chain;
    TSourceModule& module = chain.Load(root.Path(), "Unit1");
    std::string text;
    module.SourceLines.SaveToText(text);

    const std::vector<Tok> expected = {
        {tkIdentifier, "unit", 0},   {tkIdentifier, "Unit1", 0},   {tkSemicolon, ";", 0},
        // from the include file
        {tkIdentifier, "v", 3},      {tkAssign, ":=", 3},          {tkIntegerLiteral, "-1", 3},
        {tkSemicolon, ";", 3},       {tkIdentifier, "w", 3},       {tkAssign, ":=", 3},
        {tkString, "{ kept } // (* too", 3},                        {tkSemicolon, ";", 3},
        {tkIdentifier, "interface", 4},
        // the $IFDEF branch, its line comment gone
        {tkIdentifier, "const", 6},  {tkIdentifier, "CRLF", 6},    {tkEquals, "=", 6},
        {tkString, "\r\n", 6},       {tkSemicolon, ";", 6},
        // the $ELSE branch of $IFNDEF on the same line
        {tkIdentifier, "s", 10},     {tkAssign, ":=", 10},         {tkString, "It's", 10},
        {tkSemicolon, ";", 10},
        // after a comment over two lines
        {tkIdentifier, "a", 12},     {tkAssign, ":=", 12},         {tkIntegerLiteral, "$FF", 12},
        {tkOperator, "+", 12},       {tkReal, "1E5", 12},          {tkOperator, "+", 12},
        {tkReal, "1.5e-3", 12},      {tkOperator, "+", 12},        {tkIntegerLiteral, "12", 12},
        {tkOperator, "+", 12},       {tkString, "5d", 12},         {tkOperator, "+", 12},
        {tkIntegerLiteral, "$1a2B", 12},    {tkSemicolon, ";", 12},
        {tkIdentifier, "type", 13},  {tkIdentifier, "TRange", 13}, {tkEquals, "=", 13},
        {tkIntegerLiteral, "1", 13},        {tkRange, "..", 13},          {tkIntegerLiteral, "9", 13},
        {tkSemicolon, ";", 13},
        {tkIdentifier, "&begin", 14}, {tkAssign, ":=", 14},        {tkIdentifier, "x", 14},
        {tkSemicolon, ";", 14},
        {tkIdentifier, "implementation", 15},
        // nothing after "end."
        {tkIdentifier, "end", 16},   {tkDot, ".", 16},             {tkEndOfInput, "", 17},
    };
    TCodeTokenizer tokenizer;
    EXPECT_EQ(Tokenize(tokenizer, text), expected);
    // The same table must hold for both tokenizers, so add only source text here on which they
    // agree.
    TCodeTokenizer2007 tokenizer2007;
    EXPECT_EQ(Tokenize(tokenizer2007, text), expected);

    // Lines holding tokens lead back to their file and file line.
    struct Origin {
        // Line counts from 0 in the expanded text, FileLine from 1 in the file itself. The main
        // file goes by its module name, the include file by its full path.
        int Line;
        std::string File;
        int FileLine;
    } origins[] = {
        {0, "Unit1", 1},      {3, root / "inc/defs.inc", 2}, {4, "Unit1", 3},  {6, "Unit1", 5},
        {10, "Unit1", 9},     {12, "Unit1", 11},              {14, "Unit1", 13}, {16, "Unit1", 15},
    };
    for (const Origin& o : origins) {
        SCOPED_TRACE(o.Line);
        EXPECT_EQ(module.LineFileName(o.Line), o.File);
        EXPECT_EQ(module.LineNumberInFile(o.Line) + 1, o.FileLine);
    }
}

TEST(SourceChain, IncludedPipeFailsInsteadOfWaiting) {
    TTempFolder root;
    root.Write("Unit1.pas", "unit Unit1;\n{$I pipe.inc}\nend.\n");
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
    // a plain open would hang the test.
    ASSERT_EQ(::mkfifo((root / "pipe.inc").c_str(), 0600), 0);
    ClearFolderCache();
    // Pauses between attempts take no time during this test; the former delay is put back at the
    // end because the setting outlives the test.
    const TRetryDelay old = SetRetryDelay([](int) {});
    TChain chain;
    try {
        chain.Load(root.Path(), "Unit1");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // rfind with position 0 tests for a prefix, so whatever follows the file name in the
        // message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + (root / "pipe.inc") + "\".", 0), 0u) << e.what();
    }
    SetRetryDelay(old);
}
