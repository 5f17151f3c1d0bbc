#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PCodDir.h"
#include "support/GAsmCode.h"
#include "support/GSList.h"

using namespace vordin;

namespace {

const TStringList DefaultSwitchStates = {"A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+",
                                         "J-", "K+", "L+", "M-", "N+", "O+", "P+", "Q-", "R-", "S+",
                                         "T-", "U-", "V+", "W-", "WARNINGS ON", "X+", "YD", "Z-"};

// Hands each "{$...}" of the source to the handler; returns the results as digits, or the error text.
std::string Scan(TDirectiveHandler& handler, std::string_view source) {
    std::string results, fileName;
    try {
        for (std::size_t p = source.find("{$"); p != std::string_view::npos; p = source.find("{$", p)) {
            const auto close = source.find('}', p);
            results += static_cast<char>('0' + handler.HandleDirective(source.substr(p + 2, close - p - 2), fileName));
            p = close;
        }
    } catch (const EDirectiveError& e) {
        return e.what();
    }
    return results;
}

std::string Scan(TTargetVersion target, std::string_view defines, std::string_view source,
                std::string_view ifExpressions = "") {
    TDirectiveHandler handler(defines, DefaultSwitchStates, ifExpressions, target);
    return Scan(handler, source);
}

}  // namespace

TEST(DirectiveHandler, PredefinedSymbolsOfEveryTarget) {
    const char* expected[24] = {
        "CPU86;CPU87;VER70",
        "CPU386;VER80;WINDOWS",
        "CPU86;CPU87;VER90;WIN32",
        "CPU386;VER100;WIN32",
        "CPU386;VER120;WIN32",
        "CPU386;VER130;WIN32",
        "CPU386;CONDITIONALEXPRESSIONS;MSWINDOWS;VER140;WIN32",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;VER150;WIN32",
        "CIL;CLR;CONDITIONALEXPRESSIONS;MANAGEDCODE;VER160",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;VER170;WIN32",
        "CIL;CLR;CONDITIONALEXPRESSIONS;MANAGEDCODE;VER170",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;VER180;WIN32",
        "CIL;CLR;CONDITIONALEXPRESSIONS;MANAGEDCODE;VER180",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;VER180;VER185;WIN32",
        "CIL;CLR;CONDITIONALEXPRESSIONS;MANAGEDCODE;VER190",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;UNICODE;VER200;WIN32",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;UNICODE;VER210;WIN32",
        "CONDITIONALEXPRESSIONS;CPU386;MSWINDOWS;UNICODE;VER220;WIN32",
        "ASSEMBLER;CONDITIONALEXPRESSIONS;CPU386;CPUX86;DCC;MSWINDOWS;UNICODE;VER230;WIN32",
        "ASSEMBLER;CONDITIONALEXPRESSIONS;CPUX64;DCC;MSWINDOWS;UNICODE;VER230;WIN64",
        "ALIGN_STACK;ASSEMBLER;CONDITIONALEXPRESSIONS;CPU386;CPUX86;DCC;MACOS;MACOS32;PC_MAPPED_EXCEPTIONS;"
        "POSIX;POSIX32;UNICODE;VER230",
        "ASSEMBLER;CONDITIONALEXPRESSIONS;CPU386;CPUX86;DCC;MSWINDOWS;UNICODE;VER240;WIN32",
        "ASSEMBLER;CONDITIONALEXPRESSIONS;CPUX64;DCC;MSWINDOWS;UNICODE;VER240;WIN64",
        "ALIGN_STACK;ASSEMBLER;CONDITIONALEXPRESSIONS;CPU386;CPUX86;DCC;MACOS;MACOS32;PC_MAPPED_EXCEPTIONS;"
        "POSIX;POSIX32;UNICODE;VER240",
    };
    for (int target = 0; target < 24; ++target) {
        TStringList symbols;
        AddPredefinedSymbols(target, symbols);
        EXPECT_EQ(StringsToSemicolonText(symbols), std::string("_QUENDAL_;") + expected[target]) << target;
        // The handler holds exactly these (and MSDOS for Borland Pascal 7).
        TDirectiveHandler handler("", DefaultSwitchStates, "", target);
        EXPECT_EQ(handler.Symbols().size(), symbols.Items.size() + (target == 0 ? 1 : 0)) << target;
        for (const auto& s : symbols.Items) EXPECT_TRUE(handler.IsDefined(s.Text)) << target << " " << s.Text;
    }
    TStringList none;
    AddPredefinedSymbols(24, none);
    AddPredefinedSymbols(-1, none);
    EXPECT_EQ(StringsToSemicolonText(none), "_QUENDAL_;_QUENDAL_");
}

TEST(DirectiveHandler, MsdosSymbolOfBorlandPascal) {
    EXPECT_TRUE(TDirectiveHandler("", {}, "", 0).IsDefined("MSDOS"));
    EXPECT_FALSE(TDirectiveHandler("Windows", {}, "", 0).IsDefined("MSDOS"));
    EXPECT_FALSE(TDirectiveHandler("A;dpmi", {}, "", 0).IsDefined("MSDOS"));
    EXPECT_FALSE(TDirectiveHandler("", {}, "", 1).IsDefined("MSDOS"));
    const TDirectiveHandler handler(" A ; b;;", {}, "", 7);
    EXPECT_TRUE(handler.IsDefined("a"));
    EXPECT_TRUE(handler.IsDefined("B"));
    EXPECT_FALSE(handler.IsDefined(""));
}

TEST(DirectiveHandler, ConditionalSequences) {
    const struct {
        TTargetVersion target;
        const char* defines;
        const char* source;
        const char* results;  // one digit per directive, or the error message
    } cases[] = {
        {15, "", "{$IFDEF UNICODE}{$ENDIF}", "11"},
        {15, "", "{$IFDEF WIN64}{$ENDIF}", "21"},
        {19, "", "{$IFDEF WIN64}{$ELSE}{$ENDIF}", "121"},
        {20, "", "{$IFNDEF MSWINDOWS}{$IFDEF POSIX}{$ENDIF}{$ENDIF}", "1111"},
        {2, "", "{$IFDEF CPU386}{$ELSE}{$IFDEF CPU87}{$ENDIF}{$ENDIF}", "21111"},
        {7, "DEBUG", "{$ifdef debug}{$else}{$endif}", "121"},
        // Excluded code changes only the block stack.
        {7, "", "{$IFDEF NEVER}{$DEFINE X}{$IFDEF X}{$ELSE}{$ENDIF}{$ENDIF}{$IFDEF X}{$ENDIF}", "20222121"},
        {7, "", "{$DEFINE X}{$IFDEF X}{$UNDEF X}{$IFDEF X}{$ENDIF}{$ENDIF}", "010211"},
        {7, "", "{$IFDEF NEVER}{$DEFINE}{$UNDEF}{$ENDIF}", "2001"},
        {5, "", "{$IFDEF NEVER}{$IF X}{$ELSEIF Y}{$IFEND}{$ENDIF}", "22221"},
        {6, "", "{$IFDEF A}{$ELSE}{$ELSE}{$ENDIF}", "2121"},
        {6, "A", "{$IFDEF A}{$ELSEIF Defined(A)}{$ELSE}{$ENDIF}", "1301"},
        {6, "", "{$IFDEF A}{$ELSEIF Defined(_QUENDAL_)}{$ELSE}{$ENDIF}", "2121"},
        {7, "", "{$IF Defined(A)}{$ELSEIF Defined(B)}{$ELSE}{$IFEND}", "2211"},
        {7, "B", "{$IF Defined(A)}{$ELSEIF Defined(B)}{$ELSEIF Defined(B)}{$ELSE}{$IFEND}", "21301"},
        {7, "A", "{$IF Defined(A)}{$ELSE}{$ENDIF}", "121"},  // $ENDIF in an excluded branch passes
        {21, "A", "{$IF Defined(A)}{$ENDIF}", "11"},
        {23, "", "{$IF Defined(A)}{$ELSEIF True}{$ENDIF}", "211"},
        {23, "", "{$IF Defined(A)}{$ELSEIF Declared(A)}{$ENDIF}", "221"},
        {21, "", "{$IF Defined(X)}{$ELSEIF not (Defined(X) or Defined(Y))}{$IF Defined(A) or (Defined(WIN32) and"
                 " not Defined(B))}{$ENDIF}{$ELSE}{$IFEND}", "211121"},
        {21, "", "{$IF Defined(X)}{$ELSEIF not (Defined(WIN32) or Defined(Y))}{$ELSEIF not Declared(Y)}{$IFEND}",
         "2211"},
        {7, "", "{$IFDEF A}{$IF X}{$ELSE}{$ELSE}{$IFEND}{$ENDIF}", "222221"},
        // "ELSE IF" spelled apart continues an $IF chain; elsewhere the words after ELSE are a comment.
        {21, "B", "{$IF Defined(A)}{$ELSE IF Defined(B) or Defined(C)}{$ELSE}{$IFEND}", "2121"},
        {21, "A", "{$IF Defined(A)}{$ELSE IF Defined(B)}{$ELSE}{$IFEND}", "1301"},
        {21, "", "{$IFDEF ANDROID}{$ELSE IF MSWINDOWS}{$ENDIF}", "211"},
        {21, "", "{$IFDEF A}{$ELSE if x = 1 then Exit(2);}{$ENDIF}", "211"},
        {21, "", "{$IFDEF A}{$ELSE IFX}{$ENDIF}", "211"},
        {5, "A", "{$IFDEF A}{$ELSE IF B}{$ENDIF}", "121"},
        // A conditional directive's name and symbol end at the first character that cannot go on a name.
        {21, "A", "{$IFDEF A)}{$ELSE)}{$ENDIF;}", "121"},
        {21, "", "{$IFNDEF X)}{$ELSE;}{$ENDIF)}", "121"},
        {21, "", "{$ifndef X;}{$ELSE//x}{$IFEND.}", "121"},
        {21, "", "{$DEFINE X)}{$IFDEF X}{$ENDIF}{$UNDEF X;}{$IFDEF X}{$ENDIF}{$DEFINE ;}", "0110210"},
        {21, "", "{$IF(Defined(WIN32))}{$ELSEIF(Defined(X))}{$IFEND}", "131"},
        {21, "", "{$IFDEF X}{$ELSE IF(Defined(WIN32))}{$ENDIF}", "211"},
        {21, "", "{$IF Defined(X)}{$ELSE IF(Defined(WIN32))}{$ENDIF}", "211"},
        {21, "", "{$IFOPT R-)}{$ENDIF}{$IFOPT R+;}{$ENDIF}", "1121"},
        {21, "", "{$IFDEF NEVER}{$ENDIFX}{$ELSEX}{$ENDIF}", "2001"},
        // Errors
        {20, "A", "{$IF Defined(A)}{$ENDIF}", "$IFEND expected but $ENDIF found"},
        {6, "", "{$IF X}{$ELSE}{$ELSE}", "Invalid compiler directive: '$ELSE'"},
        {21, "", "{$IF Defined(A)}{$ELSE IF}", "Missing or invalid conditional symbol in '$ELSEIF' directive"},
        {5, "", "{$IF Defined(A)}", "Invalid compiler directive 'IF'"},
        {5, "", "{$IFDEF A}{$ELSEIF X}", "Invalid compiler directive 'ELSEIF'"},
        {5, "", "{$IFEND}", "Invalid compiler directive 'IFEND'"},
        {6, "", "{$ENDIF}", "Invalid compiler directive: '$ENDIF'"},
        {6, "", "{$ELSE}", "Invalid compiler directive: '$ELSE'"},
        {6, "", "{$ELSEIF X}", "Invalid compiler directive: '$ELSEIF'"},
        {6, "", "{$IFEND}", "Invalid compiler directive: '$IFEND'"},
        {6, "", "{$IFDEF A}{$ELSE}{$ELSEIF X}", "Invalid compiler directive: '$ELSEIF'"},
        {6, "", "{$IFDEF A}{$ELSEIF}", "Missing or invalid conditional symbol in '$ELSEIF' directive"},
        {6, "", "{$IF}", "Missing or invalid conditional symbol in '$IF' directive"},
        {6, "", "{$DEFINE}", "Missing or invalid conditional symbol in '$DEFINE' directive"},
        {6, "", "{$UNDEF}", "Missing or invalid conditional symbol in '$UNDEF' directive"},
        {6, "", "{$IFDEF}", "Missing or invalid conditional symbol in $IFDEF directive"},
        {6, "", "{$IFNDEF}", "Missing or invalid conditional symbol in $IFnDEF directive"},
        {21, "", "{$IFDEF(X)}", "Missing or invalid conditional symbol in $IFDEF directive"},
        {21, "", "{$IFNDEF ;}", "Missing or invalid conditional symbol in $IFnDEF directive"},
        // A switch the analysis follows ($SCOPEDENUMS, $TYPEDADDRESS, $LONGSTRINGS), written with its long
        // name, takes ON or OFF, "+" or "-" as its first word where the target knows it; no other switch
        // value stops a run.
        {21, "", "{$SCOPEDENUMS ONX}", "Missing or invalid switch value in '$SCOPEDENUMS' directive"},
        {21, "", "{$scopedenums}", "Missing or invalid switch value in '$SCOPEDENUMS' directive"},
        {21, "", "{$TypedAddress 1}", "Missing or invalid switch value in '$TYPEDADDRESS' directive"},
        {21, "", "{$LONGSTRINGS OFFX; x}", "Missing or invalid switch value in '$LONGSTRINGS' directive"},
        {21, "", "{$IFDEF NEVER}{$SCOPEDENUMS ONX}{$ENDIF}{$ALIGN 16}{$MINENUMSIZE 4}{$ALIGN off}{$SCOPEDENUMS+}"
                 "{$D text}{$I+}{$SCOPEDENUMSX}{$SCOPEDENUMS ON please}{$ScopedEnums OFF;}{$T 1}{$H maybe}"
                 "{$R-,SCOPEDENUMS ON,TYPEDADDRESS ONX}{$HINTS OFF,SCOPEDENUMS ONX}", "2010000000000000"},
        {14, "", "{$SCOPEDENUMS ONX}{$SCOPEDENUMS}", "00"},
        {7, "", "{$BOOLEVAL 1}{$WARNINGS}{$ALIGN 3}{$ALIGN 0}{$MINENUMSIZE 8}{$MinEnumSize 1, make them small}"
                "{$ALIGN 8,comment}{$BOOLEVAL OFF, c}{$RANGECHECKS OFF;}{$OPTIMIZATION LEVEL3}{$optimization off,level1}",
         "00000000000"},
        // Unknown directives change nothing.
        {7, "", "{$IFDEF WIN32}{$FOO bar}{$}{$WEAKPACKAGEUNIT ON}{$ENDIF}", "10001"},
    };
    for (const auto& c : cases) EXPECT_EQ(Scan(c.target, c.defines, c.source), c.results) << c.target << " " << c.source;
}

TEST(DirectiveHandler, DeepNestingAndOpenBlocks) {
    TDirectiveHandler handler("", {}, "", 21);
    std::string source;
    for (int i = 0; i < 5000; ++i) source += i % 2 ? "{$IF Defined(WIN32)}" : "{$IFDEF NEVER}";
    Scan(handler, source);
    EXPECT_EQ(handler.OpenBlocks(), 5000);
    EXPECT_THROW(handler.CheckBlocksClosed(), EEndifDirectiveMissing);
    try {
        handler.CheckBlocksClosed();
    } catch (const EEndifDirectiveMissing& e) {
        EXPECT_STREQ(e.what(), "$ENDIF directive missing");
    }
    std::string closing;
    for (int i = 0; i < 5000; ++i) closing += "{$ENDIF}";
    EXPECT_EQ(Scan(handler, closing), std::string(4999, '2') + "1");
    EXPECT_NO_THROW(handler.CheckBlocksClosed());
    // A reset forgets open blocks and the module's own defines.
    Scan(handler, "{$DEFINE MINE}{$IFDEF A}");
    handler.Reset();
    EXPECT_EQ(handler.OpenBlocks(), 0);
    EXPECT_FALSE(handler.IsDefined("MINE"));
    EXPECT_TRUE(handler.IsDefined("VER240"));
}

TEST(DirectiveHandler, Switches) {
    const struct {
        const char* source;
        const char* on;   // states that must be in force
        const char* off;  // states that must not be
    } cases[] = {
        {"{$H-}{$H+}", "H+", "H-"},
        {"{$LONGSTRINGS OFF}", "H-", "H+"},
        {"{$h -}", "H-", "H+"},
        {"{$RangeChecks on}", "R+", "R-"},
        {"{$IFDEF NEVER}{$H-}{$ENDIF}", "H+", "H-"},
        {"{$R+,H-}", "R+;H-", "R-;H+"},
        {"{$Q+,RANGECHECKS+,b+}", "Q+;R+;B+", "Q-;R-;B-"},
        {"{$Q+,R+, B+}", "Q+;R+;B-", "Q-;R-;B+"},  // a blank after a comma: the rest is a comment
        {"{$A8,H-}", "A+;H-", "H+"},
        {"{$HINTS OFF}", "HINTS-;HINTS ON", "HINTS+"},
        {"{$WARNINGS+}", "WARNINGS+", "WARNINGS-"},
        {"{$DEFINITIONINFO ON}", "YD+;YD", ""},
        {"{$SCOPEDENUMS ON}", "SCOPEDENUMS+", "SCOPEDENUMS-"},
        {"{$SCOPEDENUMS ON}{$ScopedEnums -}", "SCOPEDENUMS-", "SCOPEDENUMS+"},
        {"{$H maybe}{$MINSTACKSIZE 16384}{$M 16384,1048576}", "H+;M-", ""},
        {"{$R-,X}", "R-", "R+"},
        // The first word after the name is the value, the rest a comment; a comma directly before a
        // switch name starts the next switch.
        {"{$RANGECHECKS ON;}{$BOOLEVAL ON, c}{$T+ ,H-}", "R+;B+;T+;H+", "R-;B-;T-;H-"},
        {"{$HINTS OFF,WARNINGS OFF}", "HINTS-;WARNINGS-", "HINTS+;WARNINGS+"},
        {"{$G+,X-,F+. $J+}{$A8,B+,Z1}", "G+;X-;F+;J-;B+", "J+;X+"},
        {"{$R-,$Q+}{$M 16384,1048576}", "R-;Q+;M-", "R+;Q-"},
        {"{$V- No var string checking}", "V-", "V+"},
        {"{$VARSTRINGCHECKS OFF}{$IMPORTEDDATA OFF}", "V-;G-", "V+;G+"},
    };
    for (const auto& c : cases) {
        TDirectiveHandler handler("", DefaultSwitchStates, "", 15);
        Scan(handler, c.source);
        TStringList on, off;
        SemicolonTextToStrings(c.on, on);
        SemicolonTextToStrings(c.off, off);
        for (const auto& s : on.Items) EXPECT_TRUE(handler.IsSwitchOn(s.Text)) << c.source << " " << s.Text;
        for (const auto& s : off.Items) EXPECT_FALSE(handler.IsSwitchOn(s.Text)) << c.source << " " << s.Text;
    }
    EXPECT_EQ(Scan(15, "", "{$H-}{$H+}{$IFOPT H-}{$ENDIF}{$IFOPT H+}{$ENDIF}{$IFOPT}{$ENDIF}"), "00211121");
}

// The switch and parameter directives as public code bases write them: each reads without an error
// on every target.
TEST(DirectiveHandler, SpellingsOfRealCodeRead) {
    std::ifstream list(std::string(VORDIN_SOURCE_DIR) + "/tests/engine/data/directive-spellings.txt");
    std::vector<std::string> spellings;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) spellings.push_back(line);
    ASSERT_GT(spellings.size(), 600u);
    for (TTargetVersion target = 0; target < 24; ++target) {
        TDirectiveHandler handler("", DefaultSwitchStates, "", target);
        for (const auto& spelling : spellings) {
            std::string fileName;
            EXPECT_NO_THROW(handler.HandleDirective(spelling, fileName)) << target << " {$" << spelling << "}";
        }
    }
}

TEST(DirectiveHandler, ResourceAndLinkFiles) {
    const struct {
        const char* directive;
        const char* fileName;
    } cases[] = {
        {"R *.dfm", "*.dfm"},
        {"R myres", "myres.res"},
        {"r 'my file'", "my file.res"},
        {"R 'my file.res'", "my file.res"},
        {"R ..\\res\\main", "..\\res\\main.res"},
        {"R ../res.d/main", "../res.d/main.res"},
        {"R main.RES", "main.RES"},
        {"RESOURCE icons.res", "icons.res"},
        {"RESOURCE icons", "icons"},
        {"L obj\\zlib.obj", "obj\\zlib.obj"},
        {"LINK zlib.obj", "zlib.obj"},
        {"R+", ""},
        {"R-,H-", ""},
        {"L+", ""},
        {"M 16384,1048576", ""},
        {"I inc.inc", ""},
        {"R ''", ""},
    };
    for (const auto& c : cases) {
        TDirectiveHandler handler("", DefaultSwitchStates, "", 21);
        std::string fileName;
        EXPECT_EQ(handler.HandleDirective(c.directive, fileName), 0);
        EXPECT_EQ(fileName, c.fileName) << c.directive;
    }
    TDirectiveHandler handler("", DefaultSwitchStates, "", 21);
    std::string fileName;
    handler.HandleDirective("IFDEF NEVER", fileName);
    handler.HandleDirective("R *.dfm", fileName);
    EXPECT_EQ(fileName, "");
}

// Truth values of the Defined(...) cases are those of fpc -Mdelphi.
TEST(DirectiveHandler, IfExpressions) {
    const struct {
        TTargetVersion target;
        const char* defines;
        const char* expression;
        bool result;
        const char* trueExpressions = "";
    } cases[] = {
        // NOT before AND before OR and XOR; parentheses to any depth; names in any case.
        {21, "A", "Defined(A) and not Defined(B)", true},
        {21, "A", "not (Defined(A) and Defined(B))", true},
        {21, "A", "Defined(A) or Defined(B) and Defined(C)", true},
        {21, "C", "Defined(A) and Defined(B) or Defined(C)", true},
        {21, "A;B", "Defined(A) and Defined(B) xor Defined(C)", true},
        {21, "A;B;C", "Defined(A) xor Defined(B) and Defined(C)", false},
        {21, "B;C", "Defined(A) or Defined(B) xor Defined(C)", false},
        {21, "A;B;C", "Defined(A) xor Defined(B) or Defined(C)", true},
        {21, "", "Defined(A) or Defined(B)", false},
        {21, "a", "DEFINED( A ) OR  defined(b)", true},
        {21, "", "not Defined(A)", true},
        {21, "A", "not Defined(A)", false},
        {21, "A", "not not Defined(A)", true},
        {21, "A", "not (Defined(A) or Defined(B)) or Defined(A)", true},
        {21, "", "DEFINED(CPUX86) OR (DEFINED(CPU386) AND NOT DEFINED(CPU64BITS))", true},
        {18, "", "Defined(CPUX86) or (Defined(CPU386) and not Defined(CPU64BITS))", true},
        {22, "", "DEFINED(CPUX86) OR (DEFINED(CPU386) AND NOT DEFINED(CPU64BITS))", false},
        {17, "CPU64BITS", "DEFINED(CPUX86) OR (DEFINED(CPU386) AND NOT DEFINED(CPU64BITS))", false},
        {21, "A", "Defined(A) or (Defined(B) or Defined(C))", true},
        {21, "C", "Defined(A) or (Defined(B) or Defined(C))", true},
        {21, "", "Defined(A) or (Defined(B) or Defined(C))", false},
        {21, "A", "(Defined(B) and not Defined(C)) or Defined(A)", true},
        {21, "B;C", "(Defined(B) and not Defined(C)) or Defined(A)", false},
        {21, "A;C", "Defined(A) and (Defined(B) or Defined(C))", true},
        {21, "A", "Defined(A) and (Defined(B) or Defined(C))", false},
        {21, "", "not (Defined(A) or Defined(B))", true},
        {21, "B", "not (Defined(A) or Defined(B))", false},
        {21, "A", "((((Defined(A)))))", true},
        {21, "A;B", "not ((Defined(A) and (Defined(B) xor (Defined(C) or not Defined(A)))))", false},
        {21, "A", "Defined(a) AND NOT defined(b) AnD nOt DEFINED(c)", true},
        {21, "", "\tdefined(MSWINDOWS) and Defined (VER240)", true},
        {21, "", "not False and True", true},
        // What the analysis cannot compute is a false part unless the project takes it as true.
        {21, "", "LibVersion >= 20", false},
        {21, "", "LibVersion >= 20", true, "LibVersion >= 20"},
        {21, "", "LibVersion>=20", true, "libversion >= 20"},
        {21, "", "libversion >= 20 and Declared(TBytes)", true, ";Declared(TBytes); LibVersion >= 20;;"},
        {21, "", "LibVersion >= 20 and Declared(TBytes)", false, "Declared(TBytes)"},
        {21, "", "Declared(TBytes) or Defined(A)", true, "Declared(TBytes)"},
        {21, "", "Defined(FPC) or (CompilerVersion > 27.0)", false},
        {21, "", "Defined(FPC) or (CompilerVersion > 27.0)", true, "CompilerVersion > 27.0"},
        {21, "", "Defined(MSWINDOWS) or (CompilerVersion > 27.0)", true},
        {21, "", "not (LibVersion >= 24)", true},
        {21, "", "not (LibVersion >= 24)", false, "LibVersion >= 24"},
        {21, "", "Defined(MSWINDOWS) and not Declared(RTLVersion211)", true},
        {21, "", "DELPHI_XE2_UP", false},
        {21, "", "LibVersion > 14", false, ";"},
        {21, "", "Defined(WIN32) = True", false},
        {21, "", "Defined(WIN32) = True", true, "Defined(WIN32) = True"},
        // The pointer size by target, written with a blank on each side of "=".
        {19, "", "SizeOf(Pointer) = 8", true},
        {22, "", "SizeOf(Pointer) = 8", true},
        {22, "", "SizeOf(Pointer) = 4", false},
        {21, "", "SizeOf(Pointer) = 8", false},
        {21, "", "sizeof( pointer ) = 4", true},
        {21, "", "SizeOf(Pointer) = 8", false, "SizeOf(Pointer) = 8"},
        {21, "", "SizeOf(Pointer) = 4 and Defined(MSWINDOWS)", true},
        {21, "", "SizeOf(Pointer) = 40", false},
        {19, "", "SizeOf(Pointer)=8", false},
        {19, "", "SizeOf (Pointer) = 8", false},
        // Bad expressions: a broken part is false; so is an expression that lacks an operand or has more.
        {21, "", "", false},
        {21, "X", "DEFINED(X", false},
        {21, "", "NOT DEFINED(X", true},
        {21, "", "Defined()", false},
        {21, "", "not Defined()", true},
        {21, "A", "(Defined(A)", true},
        {21, "A", "Defined(A))", false},
        {21, "A", "Defined(A) Defined(A)", false},
        {21, "A", "Defined(A) or", false},
        {21, "A", "Defined(A) or ()", false},
        {21, "A", "and or not (", false},
        {21, "A", "Defined(A) and 'x)", false},
        {21, "A", "Defined(A) and )(", false},
    };
    for (const auto& c : cases) {
        const TDirectiveHandler handler(c.defines, {}, c.trueExpressions, c.target);
        EXPECT_EQ(handler.EvaluateIfExpression(c.expression), c.result) << c.target << " " << c.expression;
    }
    // Deep or broken nesting ends without a crash; at any depth the value is the shallow one's.
    const TDirectiveHandler handler("A", {}, "", 21);
    EXPECT_TRUE(handler.EvaluateIfExpression(std::string(20000, '(') + "Defined(A)"));
    std::string notNot;
    for (int i = 0; i < 10000; ++i) notNot += "not ";
    EXPECT_TRUE(handler.EvaluateIfExpression(notNot + "Defined(A)"));
    EXPECT_FALSE(handler.EvaluateIfExpression(std::string(20000, ')')));
}

// Nesting past a few hundred levels (parentheses, NOTs, both mixed with operators) reads as shallow
// nesting does; a broken deep expression is false.
TEST(DirectiveHandler, DeepIfExpressions) {
    const auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += inner;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    const struct {
        const char* Name;
        std::string Expression;
        bool Result;
    } cases[] = {
        {"300 parentheses", nested(300, "(", "Defined(A)", ")"), true},
        {"300 parentheses, not defined", nested(300, "(", "Defined(B)", ")"), false},
        {"1000 NOTs", nested(1000, "NOT ", "Defined(A)", ""), true},
        {"1001 NOTs", nested(1001, "NOT ", "Defined(A)", ""), false},
        {"1000 NOTs of a name not defined", nested(1000, "not ", "Defined(B)", ""), false},
        {"300 parenthesized NOTs", nested(300, "not (", "Defined(A)", ")"), true},
        {"301 parenthesized NOTs", nested(301, "not (", "Defined(A)", ")"), false},
        {"AND at every level", nested(250, "Defined(A) and (", "Defined(A)", ")"), true},
        {"AND at every level, the innermost false", nested(250, "Defined(A) and (", "Defined(B)", ")"), false},
        {"OR at every level", nested(250, "Defined(B) or (", "Defined(A)", ")"), true},
        {"XOR at every level", nested(250, "Defined(A) xor (", "Defined(A)", ")"), true},
        {"XOR at an odd count of levels", nested(251, "Defined(A) xor (", "Defined(A)", ")"), false},
        {"closed levels then AND", nested(300, "(", "Defined(A)", ")") + " and " + nested(300, "(", "Defined(B)", ")"), false},
        {"closed levels then OR", nested(300, "(", "Defined(B)", ")") + " or " + nested(300, "(", "Defined(A)", ")"), true},
        {"a comparison deep inside", nested(300, "(", "Defined(A) and (LibVersion >= 20)", ")"), false},
        {"a comparison deep inside, negated", nested(300, "(", "not (LibVersion >= 20)", ")"), true},
        {"a comparison after deep levels", nested(300, "(", "Defined(A)", ")") + " = 1", false},
        {"an operand missing deep inside", nested(300, "(", "Defined(A) or", ")"), false},
        {"a parenthesis too many", nested(300, "(", "Defined(A)", ")") + ")", false},
    };
    const TDirectiveHandler handler("A", {}, "", 21);
    for (const auto& c : cases) EXPECT_EQ(handler.EvaluateIfExpression(c.Expression), c.Result) << c.Name;
}

// Comparisons of CompilerVersion and RTLVersion with a number take the target's values, from Delphi 6 on;
// before, as any part not computed, they are false. The expressions the project lists as true count
// first. Each row gives the result for targets 0 to 23, grouped: Borland Pascal 7 to Delphi 5 | Delphi 6,
// 7, 8 | 2005, 2006 and 2007 for Win32 and .NET | 2009, 2010, XE | XE2 Win32, Win64, OS X | the same for XE3.
TEST(DirectiveHandler, VersionComparisonsFollowTheTarget) {
    const struct {
        const char* expression;
        const char* results;
        const char* trueExpressions = "";
    } cases[] = {
        {"CompilerVersion >= 20", "000000 000 000000 111 111 111"},
        {"CompilerVersion > 23", "000000 000 000000 000 000 111"},
        {"CompilerVersion = 24.0", "000000 000 000000 000 000 111"},
        {"CompilerVersion <> 24", "000000 111 111111 111 111 000"},
        {"CompilerVersion <= 17", "000000 111 110000 000 000 000"},
        {"CompilerVersion < 18.5", "000000 111 111100 000 000 000"},
        {"CompilerVersion = 18.5", "000000 000 000010 000 000 000"},
        {"CompilerVersion = 19", "000000 000 000001 000 000 000"},
        {"24 <= CompilerVersion", "000000 000 000000 000 000 111"},
        {"18.5 < CompilerVersion", "000000 000 000001 111 111 111"},
        {"RTLVersion = 18", "000000 000 001110 000 000 000"},
        {"RTLVersion >= 18.5", "000000 000 000001 111 111 111"},
        {"RTLVersion >= 23.0", "000000 000 000000 000 111 111"},
        {"15 > RTLVersion", "000000 100 000000 000 000 000"},
        {"compilerversion>=23", "000000 000 000000 000 111 111"},
        {"not (CompilerVersion < 20)", "111111 000 000000 111 111 111"},
        {"(CompilerVersion >= 16) and (CompilerVersion < 17)", "000000 001 000000 000 000 000"},
        {"CompilerVersion >= 21 and not (RTLVersion >= 24)", "000000 000 000000 011 111 000"},
        {"Defined(MSWINDOWS) and (CompilerVersion >= 20)", "000000 000 000000 111 110 110"},
        // Other comparisons are not computed.
        {"CompilerVersion + 1 >= 25", "000000 000 000000 000 000 000"},
        {"CompilerVersion >= 2 * 12", "000000 000 000000 000 000 000"},
        {"CompilerVersion >= VersionXE", "000000 000 000000 000 000 000"},
        {"CompilerVersion", "000000 000 000000 000 000 000"},
        // Listed as true.
        {"CompilerVersion < 20", "111111 111 111111 111 111 111", "CompilerVersion < 20"},
        {"(RTLVersion >= 18.5) and (CompilerVersion = 18.5)", "000000 000 000010 000 000 000", "RTLVersion >= 18.5"},
    };
    for (const auto& c : cases) {
        std::string results;
        for (TTargetVersion target = 0; target < 24; ++target) {
            const TDirectiveHandler handler("", {}, c.trueExpressions, target);
            results += handler.EvaluateIfExpression(c.expression) ? '1' : '0';
            if (target == 5 || target == 8 || target == 14 || target == 17 || target == 20) results += ' ';
        }
        EXPECT_EQ(results, c.results) << c.expression;
    }
}

// One handler meets the same $IF again under other symbols (an include file in unit after unit): each
// answer follows the symbols of its moment, also after a symbol comes and goes in another letter case.
TEST(DirectiveHandler, SameIfExpressionUnderChangingSymbols) {
    TDirectiveHandler handler("", DefaultSwitchStates, "", 21);
    const std::string probe = "{$IF Defined(A) and not Defined(B)}{$IFEND}";
    EXPECT_EQ(Scan(handler, probe), "21");
    EXPECT_EQ(Scan(handler, "{$DEFINE A}" + probe), "011");
    EXPECT_EQ(Scan(handler, "{$DEFINE b}" + probe), "021");
    EXPECT_EQ(Scan(handler, "{$UNDEF B}" + probe), "011");
    handler.Reset();
    EXPECT_EQ(Scan(handler, probe), "21");
    EXPECT_EQ(Scan(handler, "{$DEFINE a}" + probe), "011");
}

// Thousands of symbols defined and undefined beside as many $IF tests, the handler's state saved and
// taken back around each as a waiting scan's is while another module's scan runs: each test reads the
// symbols of its place, also after the tables of results start again, and the tables keep bytes in
// proportion to the directives, not to the symbols times the tests.
TEST(DirectiveHandler, ManyDefinesBesideManyIfTests) {
    TDirectiveHandler handler("", DefaultSwitchStates, "", 21);
    std::string fileName;
    const auto test = [&](const std::string& expression) {
        const int result = handler.HandleDirective("IF " + expression, fileName);
        handler.HandleDirective("IFEND", fileName);
        return result;
    };
    constexpr int count = 6000;  // the tables start again at 5,000 new sets
    TDirectiveHandler::TScanState state, early;
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        const std::string symbol = "BR" + std::to_string(k);
        handler.HandleDirective("DEFINE " + symbol, fileName);
        EXPECT_EQ(test("Defined(" + symbol + ")"), drInclude);
        handler.SaveScanState(state);
        if (k == 100) handler.SaveScanState(early);
        handler.Reset();
        EXPECT_EQ(test("Defined(BR0)"), drExclude);
        handler.RestoreScanState(state);
        EXPECT_EQ(test("Defined(BR150)"), k >= 150 ? drInclude : drExclude);
        EXPECT_EQ(test("Defined(" + symbol + ") and not Defined(BR" + std::to_string(k + 1) + ")"), drInclude);
        handler.HandleDirective("UNDEF br" + std::to_string(k), fileName);
        EXPECT_EQ(test("Defined(" + symbol + ")"), drExclude);
        handler.HandleDirective("DEFINE " + symbol, fileName);
        EXPECT_EQ(test("Defined(" + symbol + ")"), drInclude);
    }
    // The state of the test after BR100, kept from before the tables started again.
    handler.RestoreScanState(early);
    EXPECT_EQ(test("Defined(BR150)"), drExclude);
    EXPECT_TRUE(handler.IsDefined("br100"));
    EXPECT_FALSE(handler.IsDefined("BR101"));
    EXPECT_LT(handler.KeptBytes(), 100u * count);
}

// An include file's $DEFINEs and $UNDEFs read unit after unit, a unit's own change now and then between
// them, a scan's state saved and taken back: a change met again leads to the set it led to before, and the
// symbols and each $IF's answer are those of the changes made, whatever their letter case.
TEST(DirectiveHandler, ChangesMetAgainLeadWhereTheyLedBefore) {
    std::mt19937 random(3);
    TDirectiveHandler handler("", DefaultSwitchStates, "", 21);
    std::string fileName;
    const std::set<std::string> predefined = [&] {
        const std::vector<std::string> names = handler.Symbols();
        return std::set<std::string>(names.begin(), names.end());
    }();
    const char* const names[] = {"A", "B1", "C_2", "D", "EE", "F", "G", "H"};
    const auto anyCase = [&](std::string name) {
        if (random() % 2) std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        return name;
    };
    std::vector<std::pair<bool, std::string>> file;
    for (int i = 0; i < 40; ++i) file.emplace_back(random() % 3 != 0, names[random() % 8]);
    std::set<std::string> defined, saved;
    TDirectiveHandler::TScanState state;
    bool stateSaved = false;
    const auto change = [&](bool define, const std::string& name) {
        handler.HandleDirective((define ? "DEFINE " : "UNDEF ") + anyCase(name), fileName);
        if (define) {
            defined.insert(name);
        } else {
            defined.erase(name);
        }
    };
    const auto test = [&](const std::string& a, const std::string& b) {
        const int result =
            handler.HandleDirective("IF Defined(" + anyCase(a) + ") and not Defined(" + anyCase(b) + ")", fileName);
        handler.HandleDirective("IFEND", fileName);
        return result;
    };
    for (int unit = 0; unit < 120; ++unit) {
        SCOPED_TRACE(unit);
        handler.Reset();
        defined.clear();
        for (const auto& [define, name] : file) {
            if (random() % 16 == 0) change(random() % 2 == 0, names[random() % 8]);
            if (random() % 64 == 0) {
                handler.SaveScanState(state);
                saved = defined;
                stateSaved = true;
            } else if (random() % 64 == 0 && stateSaved) {
                handler.RestoreScanState(state);
                defined = saved;
            }
            change(define, name);
            const std::string a = names[random() % 8], b = names[random() % 8];
            ASSERT_EQ(test(a, b), defined.count(a) == 1 && defined.count(b) == 0 ? drInclude : drExclude);
        }
        std::set<std::string> all = predefined;
        all.insert(defined.begin(), defined.end());
        ASSERT_EQ(handler.Symbols(), std::vector<std::string>(all.begin(), all.end()));
    }
}

// Declared(X) takes the answer of the names asked where the scan stands (none: not declared); the
// project's list comes first, and no result is kept for an expression that tests Declared.
TEST(DirectiveHandler, DeclaredAskedWhereTheScanStands) {
    struct TNames : IDeclaredNames {
        std::vector<std::string> Declared, Asked;
        bool IsDeclared(std::string_view name) override {
            Asked.emplace_back(name);
            return std::find(Declared.begin(), Declared.end(), name) != Declared.end();
        }
    } names;
    TDirectiveHandler handler("", DefaultSwitchStates, "Declared(Listed)", 21);
    EXPECT_FALSE(handler.EvaluateIfExpression("Declared(TSize)"));  // nothing to ask
    handler.SetDeclaredNames(&names);
    const struct {
        const char* Declared;
        const char* Expression;
        bool Result;
        const char* Asked;
    } cases[] = {
        {"UA.TSize", "Declared(UA.TSize) and not Declared(UnicodeString)", true, "UA.TSize UnicodeString"},
        {"UnicodeString", "Declared(UA.TSize) and not Declared(UnicodeString)", false, "UA.TSize UnicodeString"},
        {"", "not Declared(UA.TSize)", true, "UA.TSize"},
        {"UA.TSize", "not Declared(UA.TSize)", false, "UA.TSize"},
        {"unicodestring", "Declared(Listed) and Declared(unicodestring)", true, "unicodestring"},
        {"", "Declared(1) or Declared(A..B)", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expression);
        names.Declared = {c.Declared};
        names.Asked.clear();
        EXPECT_EQ(handler.EvaluateIfExpression(c.Expression), c.Result);
        std::string asked;
        for (const auto& name : names.Asked) asked += (asked.empty() ? "" : " ") + name;
        EXPECT_EQ(asked, c.Asked);
    }
}

// While the handler waits for answers, a directive whose expression tests Declared and is read where it
// stands (a $IF in compiled code, an $ELSEIF or ELSE IF after branches not taken) waits and changes
// nothing; handled again with the names to ask, it takes its branch. Any other directive is handled.
TEST(DirectiveHandler, DirectivesWaitForDeclaredAnswers) {
    struct TNames : IDeclaredNames {
        bool IsDeclared(std::string_view) override { return true; }
    } names;
    const struct {
        const char* Before;  // directives handled first
        const char* Text;
        int Waiting;  // the result while waiting, drWait or that of the directive
        int Answered;
    } cases[] = {
        {"", "IF Declared(X)", drWait, drInclude},
        {"", "IF not declared(x) or Defined(WIN32)", drWait, drInclude},
        {"", "IF Defined(X)", drExclude, drExclude},
        {"IFDEF NEVER", "IF Declared(X)", drExclude, drExclude},
        {"IF Defined(NEVER)", "ELSEIF Declared(X)", drWait, drInclude},
        {"IF Defined(NEVER)", "ELSE IF Declared(X)", drWait, drInclude},
        {"IFDEF NEVER", "ELSEIF Declared(X)", drWait, drInclude},
        {"IFDEF NEVER", "ELSE IF Declared(X)", drInclude, drInclude},  // ELSE of an $IFDEF: the rest is a comment
        {"IF Defined(WIN32)", "ELSEIF Declared(X)", drExcludeDone, drExcludeDone},
        {"IFDEF NEVER;IF Defined(NEVER)", "ELSEIF Declared(X)", drExclude, drExclude},
        {"IFDEF WIN32;IF Defined(NEVER)", "ELSEIF Declared(X)", drWait, drInclude},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + " / " + c.Text);
        for (const bool answered : {false, true}) {
            TDirectiveHandler handler("", DefaultSwitchStates, "", 21);
            handler.SetWaitForDeclared(true);
            if (answered) handler.SetDeclaredNames(&names);
            std::string fileName;
            std::string_view before = c.Before;
            while (!before.empty()) {
                const std::size_t end = std::min(before.find(';'), before.size());
                handler.HandleDirective(before.substr(0, end), fileName);
                before.remove_prefix(std::min(end + 1, before.size()));
            }
            const int blocks = handler.OpenBlocks();
            std::vector<std::string_view> read;
            EXPECT_EQ(handler.HandleDirective(c.Text, fileName, &read), answered ? c.Answered : c.Waiting);
            if (!answered && c.Waiting == drWait) {
                EXPECT_EQ(handler.OpenBlocks(), blocks);
                EXPECT_TRUE(read.empty());
            }
        }
    }
}

namespace {

std::string Joined(const std::vector<std::string_view>& names) {
    std::string joined;
    for (const auto name : names) joined += (joined.empty() ? "" : ";") + std::string(name);
    return joined;
}

}  // namespace

// The names an expression reads: what name resolution gets, joined by ";".
TEST(DirectiveHandler, IfExpressionNames) {
    const struct {
        const char* expression;
        const char* names;
    } cases[] = {
        {"K1 > 2", "K1"},
        {"SizeOf(TRecA) = 8", "TRecA"},
        {"Declared(NameA) and not Declared(U.TFoo.Bar)", "NameA;U.TFoo.Bar"},
        {"UA.K1>2", "UA.K1"},
        {"High(TE) = eC", "TE;eC"},
        {"Ord(TCol.cRed) < $1F", "TCol.cRed"},
        {"$FF + #13 + 1.5e3 + 2 * N", "N"},
        // A conditional symbol is no name; neither are the operators, in any case.
        {"Defined(K1) or not Defined ( NameA ) AND K2", "K2"},
        {"(A div B mod C shl 1 shr 2) xor D in [E] and (F or G)", "A;B;C;D;E;F;G"},
        {"CompilerVersion >= 24.0", "CompilerVersion"},
        {"'text' = S and True", "S;True"},
        // A function name without arguments is an ordinary name.
        {"Declared + Low", "Declared;Low"},
        {"Defined(", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> names;
        AddIfExpressionNames(c.expression, names);
        EXPECT_EQ(Joined(names), c.names) << c.expression;
    }
}

// Of those names, the arguments of Declared: in any letter case and spacing, never another function's.
TEST(DirectiveHandler, DeclaredArguments) {
    const struct {
        const char* expression;
        const char* declared;  // the names that are, joined by ";"
    } cases[] = {
        {"Declared(NameA) and not DECLARED ( U.TFoo.Bar )", "NameA;U.TFoo.Bar"},
        {"SizeOf(TRec) = 8 or K1 > 2", ""},
        {"MyDeclared(X) or Declared(Y) or UnDeclared(Z)", "Y"},
        {"declared(K) and (K > 1)", "K"},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> names, declared;
        AddIfExpressionNames(c.expression, names);
        for (const std::string_view name : names)
            if (IsDeclaredArgument(c.expression, name)) declared.push_back(name);
        EXPECT_EQ(Joined(declared), c.declared) << c.expression;
    }
}

// Names come from the expressions the compiler reads: not inside an excluded branch, nor from an
// $ELSEIF after a taken branch; whether a branch is taken does not matter otherwise.
TEST(DirectiveHandler, IfExpressionNamesOfReadDirectivesOnly) {
    const struct {
        const char* source;
        const char* names;
        const char* trueExpressions = "";
    } cases[] = {
        {"{$IF A > 1}{$ELSEIF B > 1}{$ELSE IF C > 1}{$IFEND}", "A;B;C"},
        {"{$IF A > 1}{$IFEND}", "A", "A > 1"},
        {"{$IF A > 1}{$ELSEIF B > 1}{$IFEND}", "A", "A > 1"},
        {"{$IF True}{$ELSEIF B > 1}{$IFEND}", "True"},
        {"{$IFDEF NEVER}{$IF A > 1}{$ELSEIF B > 1}{$IFEND}{$ENDIF}", ""},
        {"{$IFDEF NEVER}{$ELSE}{$IF A > 1}{$IFEND}{$ENDIF}", "A"},
        {"{$IFOPT R+}{$ELSEIF B > 1}{$IFEND}", "B"},
        {"{$IFOPT R-}{$ELSEIF B > 1}{$IFEND}", ""},
    };
    for (const auto& c : cases) {
        TDirectiveHandler handler("", DefaultSwitchStates, c.trueExpressions, 21);
        const std::string_view source = c.source;
        std::string fileName;
        std::vector<std::string_view> names;
        for (std::size_t p = source.find("{$"); p != std::string_view::npos; p = source.find("{$", p + 1))
            handler.HandleDirective(source.substr(p + 2, source.find('}', p) - p - 2), fileName, &names);
        EXPECT_EQ(Joined(names), c.names) << c.source;
    }
}
