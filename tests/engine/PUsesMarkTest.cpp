// Uses marks and references: the marking rule by parse state, the recorders, and fixtures of
// several units whose declarations give the marks.
#include <gtest/gtest.h>

#include <string>

#include "ParserFixture.h"
#include "PObjPool.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// The module number is narrowed to the 16-bit field of the location, so the tests keep to small
// indexes. Module 0 is the parsed module itself in MarkFixture, and 1 and 2 stand for U1 and U2.
TSourceLocation At(int module, int line = 1) { return TSourceLocation{0, static_cast<std::int16_t>(module), line}; }

// A unit parser with the uses lists of a module that uses U1 in the interface and U2 in both clauses.
struct MarkFixture : TParserFixture {
    // Each name added to a uses list gets a null entry in the matching marks list, because the two
    // lists are read by the same index. Null reads back as mark 0, so a unit starts out unmarked.
    MarkFixture() : M(Add("M", "unit M;\r\ninterface\r\nimplementation\r\nend.\r\n")), P(*M.Parser) {
        // With the parser's own module at 0, an element located in module 0 is the module's own
        // and no entry of the uses lists carries that index.
        P.ModuleIndex = 0;
        for (const auto& [name, index] : {std::pair{"U1", 1}, std::pair{"U2", 2}}) {
            M.InterfaceUses.Add(name, index);
            M.InterfaceUsesMarks.Append(nullptr);
        }
        // U2 stands in both clauses under the same module index, which lets the tests see which of
        // the two entries a use marks.
        M.ImplementationUses.Add("U2", 2);
        M.ImplementationUsesMarks.Append(nullptr);
    }
    // Marks are kept as numbers in pointer-sized slots and are not addresses. The cast turns the
    // slot back into the number, and the result must not be dereferenced.
    TUsesMark Interface(int i) const { return reinterpret_cast<TUsesMark>(M.InterfaceUsesMarks[i]); }
    TUsesMark Implementation(int i) const { return reinterpret_cast<TUsesMark>(M.ImplementationUsesMarks[i]); }

    // M has to stay declared before P: members are initialized in declaration order, and P binds
    // to the parser that M holds.
    TSourceModule& M;
    TCodeParser& P;
};

// Checks the rule in isolation, with State set by hand. A use in the main file or the interface
// gives 1; one in the implementation, initialization or finalization gives 2. For a unit named in
// both clauses, an initialization use goes to the implementation entry and leaves the interface
// entry at 0.
TEST(MarkUnitUsed, ByParseState) {
    struct Case {
        int State, Module;
        TUsesMark U1, U2, ImplementationU2;
    };
    // The last four cases must leave every entry at 0: no parse state, the module's own index 0,
    // the negative index -1, and index 7, which is in neither uses list.
    const Case cases[] = {
        {psMainFile, 1, 1, 0, 0},       {psInterface, 2, 0, 1, 0},       {psImplementation, 1, 2, 0, 0},
        {psInitialization, 2, 0, 0, 2}, {psFinalization, 1, 2, 0, 0},    {psNone, 1, 0, 0, 0},
        {psInterface, 0, 0, 0, 0},      {psInterface, -1, 0, 0, 0},      {psImplementation, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.State << " module " << c.Module);
        // Marks persist in the module between calls, so each case needs a new fixture; a shared
        // one would carry the marks of earlier cases along.
        MarkFixture f;
        f.P.State = c.State;
        f.P.MarkUnitUsed(c.Module);
        EXPECT_EQ(f.Interface(0), c.U1);
        EXPECT_EQ(f.Interface(1), c.U2);
        EXPECT_EQ(f.Implementation(0), c.ImplementationU2);
    }
}

// Mark 1 outranks mark 2, although its number is smaller. The entry goes from 2 to 1 when an
// interface use follows an implementation use, and then stays 1 when the implementation uses the
// unit again. Comparing marks as plain numbers with "larger wins" would break this.
TEST(MarkUnitUsed, MarksNeverFall) {
    MarkFixture f;
    f.P.State = psImplementation;
    f.P.MarkUnitUsed(1);
    EXPECT_EQ(f.Interface(0), 2);
    f.P.State = psInterface;
    f.P.MarkUnitUsed(1);
    EXPECT_EQ(f.Interface(0), 1);
    f.P.State = psImplementation;
    f.P.MarkUnitUsed(1);
    EXPECT_EQ(f.Interface(0), 1);
}

TEST(Recorders, TagsOfReadsAndWrites) {
    MarkFixture f;
    f.P.State = psImplementation;
    // Count is located in module 1, which is U1 in the fixture. That is why recording it in the
    // implementation state also leaves U1's interface entry at 2, as the last expectation checks.
    TPascalVariable* v = TakeVariable("Count", At(1), esInterfaced);
    TPascalType* classRef = TakeType("TFooClass", At(1), esInterfaced, tkClassRef);
    TPascalVariable* meta = TakeVariable("Meta", At(1), esInterfaced);
    // A qualifier whose declared type is a class reference selects the class-reference tags. The
    // same recorder calls with a null qualifier give the plain ones.
    meta->DeclaredType = classRef;

    f.P.RecordUse(v, "Count", false, nullptr);
    f.P.RecordUse(v, "Count", true, nullptr);
    f.P.RecordUse(v, "Count", false, meta);
    // A ForDepth above 0 switches the tags to their in-loop forms, for reads and writes alike. It
    // is put back to 0 before the remaining calls, which expect tags without the loop part.
    f.P.ForDepth = 1;
    f.P.RecordUse(v, "Count", true, meta);
    f.P.RecordFieldAccess(v, "Count", nullptr);
    f.P.ForDepth = 0;
    f.P.RecordFieldAccess(v, "Count", meta);
    f.P.RecordVarArgument(v, "Count");
    f.P.RecordOutArgument(v, "Count");
    f.P.RecordArgument(v, "Count");
    // The calls split over two arrays: the four RecordUse calls append to References, while the
    // two field accesses and the three argument calls append to Accesses. Both keep the call
    // order, so the tag indexes below follow the sequence above.
    const TSourceLocationArray& refs = *v->References.Get();
    ASSERT_EQ(refs.Count, 4);
    EXPECT_EQ(refs.GetTag(0), rtRead);
    EXPECT_EQ(refs.GetTag(1), rtMarkedRead);
    EXPECT_EQ(refs.GetTag(2), rtClassRefRead);
    EXPECT_EQ(refs.GetTag(3), rtClassRefMarkedReadInLoop);
    const TSourceLocationArray& accesses = *v->Accesses.Get();
    ASSERT_EQ(accesses.Count, 5);
    EXPECT_EQ(accesses.GetTag(0), rtWrittenInLoop);
    EXPECT_EQ(accesses.GetTag(1), rtClassRefWritten);
    EXPECT_EQ(accesses.GetTag(2), rtVarArgument);
    EXPECT_EQ(accesses.GetTag(3), rtOutArgument);
    EXPECT_EQ(accesses.GetTag(4), rtArgument);
    EXPECT_EQ(f.P.LastVariable, v);
    EXPECT_EQ(f.Interface(0), 2);
}

TEST(Recorders, PredefinedElementsMarkNothingAndKeepNoReference) {
    MarkFixture f;
    f.P.State = psInterface;
    // A predefined element has the null location, so it belongs to no module that could be marked.
    // The use leaves no trace on the shared element either.
    TPascalType* integer = TakeType("Integer", NullLocation, esSystem, tkInteger);
    f.P.RecordUse(integer, "Integer", false, nullptr);
    EXPECT_FALSE(integer->HasReferences());
    EXPECT_EQ(f.Interface(0), 0);
    EXPECT_EQ(f.Interface(1), 0);
}

TEST(Recorders, RecordFieldWrittenThroughItsVariable) {
    MarkFixture f;
    f.P.State = psImplementation;
    TPascalType* rec = TakeType("TRec", At(2), esInterfaced, tkRecord);
    TPascalRecordField* field = TakeRecordField("Size", At(2), esInterfaced);
    // The owner link ties Size to TRec, which is also the declared type of R. The field and its
    // record live in module 2, while R belongs to the parsed module itself.
    field->Owner = rec;
    TPascalVariable* r = TakeVariable("R", At(0), esGlobal);
    r->DeclaredType = rec;
    f.P.RecordUse(r, "R", false, nullptr);
    // Writing R.Size counts as a write of R. The read that the preceding RecordUse noted for R
    // does not remain: R ends with no references and one access tagged as written, and
    // LastVariable is cleared. The order matters, since the variable has to be recorded before its
    // field.
    f.P.RecordFieldAccess(field, "Size", r);
    EXPECT_FALSE(r->HasReferences());
    ASSERT_EQ(r->GetAccessCount(), 1);
    EXPECT_EQ(r->Accesses.Get()->GetTag(0), rtWritten);
    EXPECT_EQ(f.P.LastVariable, nullptr);
    // The field comes from U2, which is in both clauses, so the implementation entry takes the 2
    // and the interface entry stays 0.
    EXPECT_EQ(f.Implementation(0), 2);
    EXPECT_EQ(f.Interface(1), 0);
}

TEST(Recorders, BadCaseOnlyWithReportDetails) {
    MarkFixture f;
    f.P.State = psInterface;
    TPascalConstant* c = TakeConstant("MaxSize", At(1), esInterfaced, tkInteger);
    // The spelling differs from the declaration here too, but nothing is noted while report
    // details are off. The setting works on later uses and does not add this one afterwards.
    f.P.RecordUse(c, "MAXSIZE", false, nullptr);
    EXPECT_EQ(f.Context.BadCases()->Count(), 0);
    f.P.SetReportDetails(true);
    f.P.RecordUse(c, "MaxSize", false, nullptr);
    f.P.RecordUse(c, "MAXSIZE", false, nullptr);
    ASSERT_EQ(f.Context.BadCases()->Count(), 1);
    // The entry keeps the spelling as written at the use and points to the declared element. The
    // exact spelling "MaxSize" added nothing, which is why the count is 1 after two calls.
    EXPECT_EQ(f.Context.BadCases()->Name(0), "MAXSIZE");
    EXPECT_EQ(f.Context.BadCases()->Entry(0).Element, c);
}

TEST(Recorders, WithTargetsBeyondTheLimitEndTheRunWithAMessage) {
    MarkFixture f;
    TPascalType* rec = TakeType("TRec", At(1), esInterfaced, tkRecord);
    // Fills the list up to its limit, one target per depth, with the key set again before each
    // call. None of these calls may fail.
    for (int i = 0; i < MaxWithTargets; ++i) {
        f.P.WithDepth = i + 1;
        f.P.WithKey = 1;
        f.P.FinishWithTarget(rec);
    }
    // The next target is one too many for the list, and it must raise the error before anything is
    // stored: the count checked at the end is still MaxWithTargets.
    f.P.WithDepth = 1000;
    try {
        f.P.FinishWithTarget(rec);
        FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_NE(std::string(e.what()).find("Nesting deeper than 257 levels"), std::string::npos) << e.what();
    }
    EXPECT_EQ(f.P.WithTargets.Count(), MaxWithTargets);
}

// --- Fixtures of units -----------------------------------------------------------------------

constexpr const char* UB = "unit UB;\r\ninterface\r\n"
                           "type TB = Integer;\r\n  TE = (eA, eB);\r\n"
                           "const CB = 1; CX = 2;\r\n"
                           "implementation\r\nend.\r\n";
// CX is declared here as well as in UB, on purpose. The clash cases rely on it to show which of
// two used units a bare name resolves to.
constexpr const char* UC = "unit UC;\r\ninterface\r\nconst CX = 3;\r\nimplementation\r\nend.\r\n";
constexpr const char* UD = "unit UD;\r\ninterface\r\nconst CD = 4;\r\nimplementation\r\nend.\r\n";

struct MarkCase {
    const char* What;
    const char* Text;  // unit UA
    // The used unit whose mark is read. The flag after it chooses the clause of UA to look in,
    // since a unit may have one entry in each clause.
    const char* Unit;
    bool Implementation;
    TUsesMark Expected;
};

TEST(UsesMarks, DeclarationsGiveTheMarks) {
    // Several cases come in pairs over the same text, one per unit, so that a mark set on the
    // wrong unit shows up as well as a missing one. With "uses UB, UC" the bare CX gives UC 1 and
    // UB 0. With UC in the interface clause and UB in the implementation clause, CX gives UB 2 and
    // UC 0, because the implementation clause is searched first.
    const MarkCase cases[] = {
        {"qualified constant in the interface", "interface uses UB, UD; const K = UB.CB; implementation end.", "UB",
         false, 1},
        {"type in the implementation var section", "interface implementation uses UB; var X: TB; end.", "UB", true,
         2},
        {"interface entry 2 when the unit is only in the interface clause",
         "interface uses UB; implementation var X: TB; end.", "UB", false, 2},
        {"an interface use makes it 1", "interface uses UB; var Y: TB; implementation var X: TB; end.", "UB", false,
         1},
        {"enumeration value without its type name", "interface uses UB; const K = eB; implementation end.", "UB",
         false, 1},
        {"used only through a qualified name", "interface uses UC, UB; const K = UC.CX; implementation end.", "UC",
         false, 1},
        {"... the later unit is not marked then", "interface uses UC, UB; const K = UC.CX; implementation end.", "UB",
         false, 0},
        {"name clash: the later unit wins", "interface uses UB, UC; const K = CX; implementation end.", "UC", false,
         1},
        {"name clash: the earlier unit stays unmarked", "interface uses UB, UC; const K = CX; implementation end.",
         "UB", false, 0},
        {"implementation uses searched first",
         "interface uses UC; implementation uses UB; const K = CX; end.", "UB", true, 2},
        {"... the interface unit stays unmarked", "interface uses UC; implementation uses UB; const K = CX; end.",
         "UC", false, 0},
        {"a unit never referenced", "interface uses UB, UD; const K = UB.CB; implementation end.", "UD", false, 0},
        {"typed constant and initialized variable",
         "interface uses UB; implementation uses UD; const K: TB = CD; var V: Integer = CD + 1; end.", "UD", true, 2},
        {"label, resourcestring and threadvar sections",
         "interface uses UB, UD; resourcestring S = 'x'; threadvar T: TB; implementation label 10, Done; end.", "UB",
         false, 1},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.What);
        TParserFixture f;
        const std::string ua = std::string("unit UA;\r\n") + c.Text + "\r\n";
        // All four units are parsed in each case, whether UA uses them or not. UA is passed first
        // and is therefore module 0 of the result.
        auto modules = f.ParseModules({{"UA", ua}, {"UB", UB}, {"UC", UC}, {"UD", UD}});
        EXPECT_EQ(TParserFixture::Mark(*modules[0], c.Unit, c.Implementation), c.Expected);
    }
}

TEST(UsesMarks, ReferencesAreRecordedOnTheElements) {
    TParserFixture f;
    auto modules = f.ParseModules({{"UA", "unit UA;\r\ninterface\r\nuses UB;\r\nconst K = UB.CB + CB;\r\n"
                                          "var X: TB absolute K;\r\nimplementation\r\nend.\r\n"},
                                   {"UB", UB}});
    TAbsElement* cb = nullptr;
    // The search position belongs to the table, so each lookup by name is preceded by ResetFind to
    // start from the beginning.
    f.Context.Table(csConstants)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csConstants)->FindNext("CB", cb));
    const auto* constant = ElementAs<TPascalConstant>(cb);
    ASSERT_NE(constant, nullptr);
    // The expression UB.CB + CB names the constant twice, once qualified and once bare, and both
    // uses must arrive at the same element.
    ASSERT_EQ(constant->GetReferenceCount(), 2);
    EXPECT_EQ(constant->GetReference(0).Module, modules[0]->ModuleIndex);
    // Lines count from 0: "unit UA;" is 0, "interface" 1, "uses UB;" 2, and the const line is 3.
    // The location tells where the use stands, so its module is UA's and not that of the declaring
    // unit.
    EXPECT_EQ(constant->GetReference(0).Line, 3);
    TAbsElement* x = nullptr;
    f.Context.Table(csVariables)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csVariables)->FindNext("X", x));
    EXPECT_TRUE(x->HasDirective(drAbsolute));
    EXPECT_EQ(ElementAs<TPascalVariable>(x)->DeclaredType->Name, "TB");
}

TEST(UsesMarks, MainBlocksOfProgramsAndLibrariesMarkAsTheMainFile) {
    const char* unit = "unit UB;\r\ninterface\r\nvar Counter: Integer;\r\nimplementation\r\nend.\r\n";
    // A library may also end without a main block, or with initialization and finalization parts
    // (as Free Pascal reads it); an asm block may stand for the main block (as Free Pascal reads it).
    const struct {
        // In each body Counter is the one name that needs UB, so the mark can come from nothing
        // else. The asm bodies show that names inside assembler text count as uses, and the
        // exports body has its use inside a routine rather than in a main block.
        const char* Heading;
        const char* Body;
    } cases[] = {
        {"program P;", "begin\r\n  Counter := 1;\r\nend."},
        {"program P;", "asm\r\n  mov eax, Counter\r\nend."},
        {"library P;", "begin\r\n  Counter := 1;\r\nend."},
        {"library P;", "asm\r\n  mov eax, Counter\r\nend."},
        {"library P;", "procedure F;\r\nbegin\r\n  Counter := 1;\r\nend;\r\nexports F;\r\nend."},
        {"library P;", "initialization\r\n  Counter := 1;\r\nend."},
        {"library P;", "initialization\r\nfinalization\r\n  Counter := 1;\r\nend."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        TParserFixture f;
        const std::string main = std::string(c.Heading) + "\r\nuses UB;\r\n" + c.Body + "\r\n";
        auto modules = f.ParseModules({{"P", main}, {"UB", unit}}, TModuleFile::Project);
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB"), 1);
        // The state must still be the main file's at the end, even after a library's
        // initialization and finalization parts. Were it switched as in a unit, the uses there
        // would give 2 instead of 1.
        EXPECT_EQ(modules[0]->Parser->State, psMainFile);
    }
    // The begin block of a unit is its initialization: mark 2; so is an asm block in its place.
    for (const char* block : {"begin\r\n  Counter := 1;\r\nend.\r\n", "asm\r\n  mov eax, Counter\r\nend.\r\n"}) {
        SCOPED_TRACE(block);
        TParserFixture f;
        auto modules = f.ParseModules(
            {{"UA", std::string("unit UA;\r\ninterface\r\nuses UB;\r\nimplementation\r\n") + block}, {"UB", unit}});
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB"), 2);
    }
}

TEST(UsesMarks, DottedUnitNamesInStatementsAndDeclarations) {
    const char* windows = "unit Winapi.Windows;\r\ninterface\r\nvar Counter: Integer;\r\nconst MaxPath = 260;\r\n"
                          "implementation\r\nend.\r\n";
    // UO declares a Counter too and comes later in the uses clause. A parser that dropped the
    // qualifier would mark UO and leave Winapi.Windows at 0.
    const char* other = "unit UO;\r\ninterface\r\nvar Counter: Integer;\r\nimplementation\r\nend.\r\n";
    struct Case {
        const char* What;
        const char* Block;
    };
    const Case cases[] = {
        {"first token of a statement", "Winapi.Windows.Counter := 1;"},
        {"inside a statement, read from the look-ahead", "Counter := Winapi.Windows.Counter;"},
        {"in a declaration", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TParserFixture f(23);
        // An empty Block stands for the declaration case: the qualified name then goes into a
        // constant ahead of an empty main block, and MaxPath is used in place of Counter.
        const bool declaration = *c.Block == 0;
        // Unqualified, Counter would be the later unit's.
        const std::string main = std::string("program P;\r\nuses Winapi.Windows, UO;\r\n") +
                                 (declaration ? "const K = Winapi.Windows.MaxPath;\r\nbegin\r\nend.\r\n"
                                              : std::string("begin\r\n  ") + c.Block + "\r\nend.\r\n");
        auto modules = f.ParseModules({{"P", main}, {"UO", other}, {"Winapi.Windows", windows}}, TModuleFile::Project);
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "Winapi.Windows"), 1);
    }
}

TEST(UsesMarks, DottedNameJoinedFromTheLookAhead) {
    TParserFixture f(23);
    auto modules = f.ParseModules({{"P", "program P;\r\nuses Winapi.Windows;\r\nbegin\r\n  X := Winapi.Windows.Beep(1); "
                                         "Y := Winapi.Other.Z;\r\nend.\r\n"},
                                   {"Winapi.Windows", "unit Winapi.Windows;\r\ninterface\r\nimplementation\r\nend.\r\n"}},
                                  TModuleFile::Project);
    TSourceModule& m = *modules[0];
    TCodeParser& p = *m.Parser;
    std::string text;
    // The module has already been parsed once, so its text is taken back from the stored lines and
    // read again from the uses clauses on. The local string has to outlive the token loop below.
    m.SourceLines.SaveToText(text);
    // A fresh pass over the text: walk to "X", fill the look-ahead and read on.
    p.ReadUsesClauses(text, m.ModuleIndex, true, false, true);
    while (!p.TokenIs("X")) p.NextToken();
    TTokenKind kind;
    std::string_view peeked;
    // The peek is made for its side effect of filling the look-ahead; the kind and text it returns
    // are not used.
    p.PeekToken(kind, peeked);
    // This guards the premise of the test. With too little waiting in the look-ahead, part of the
    // dotted name would come straight from the text and the joining would not be exercised.
    ASSERT_GT(p.LookAhead.Unread, 5);
    std::vector<std::string> tokens;
    // Twelve tokens reach just past the second dotted name. Winapi.Windows is in the uses clause
    // and arrives as one token, while Winapi.Other is not a used unit and stays split into
    // "Winapi", "." and what follows. The end-of-input check stops the loop if the text runs out
    // early.
    for (int i = 0; i < 12 && p.TokenKind != tkEndOfInput; ++i) {
        p.NextToken();
        tokens.push_back(p.TokenText);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{":=", "Winapi.Windows", ".", "Beep", "(", "1", ")", ";", "Y", ":=",
                                                "Winapi", "."}));
}

TEST(UsesMarks, DeeplyNestedExpressionsEndWithAnError) {
    std::string calls, parens;
    // Each level stands on its own line, and the calls are never closed. The missing parentheses
    // do not matter, because the level limit of 512 has to end the parse long before the innermost
    // argument is reached.
    for (int i = 0; i < 100000; ++i) {
        calls += "F(\r\n";
        parens += "(\r\n";
    }
    TParserFixture f;
    const std::string message =
        f.ParseError("P", "program P;\r\nbegin\r\n  X := " + calls + "1;\r\nend.\r\n", TModuleFile::Project);
    EXPECT_NE(message.find("Expression nesting deeper than 512 levels at P row"), std::string::npos) << message;
    // Parentheses alone are counted, not followed.
    TParserFixture g;
    std::string closing;
    for (int i = 0; i < 100000; ++i) closing += ")\r\n";
    // Here the parentheses are balanced, as the parse must get through all 100000 levels both in a
    // constant and in a statement. ParseError returns the text "no error" when the parse succeeds.
    EXPECT_EQ(g.ParseError("Q", "program Q;\r\nconst K = " + parens + "1" + closing + ";\r\nbegin\r\n  X := " +
                                    parens + "1" + closing + ";\r\nend.\r\n",
                           TModuleFile::Project),
              "no error");
}

TEST(DeclarationSections, ErrorsAndElements) {
    struct Case {
        const char* Text;
        int Error;
    };
    // Some texts hold a valid declaration ahead of the faulty one, to pin down what is rejected.
    // In the case for 251 the initialized var is accepted and the initialized threadvar raises the
    // error; in the case for 255 the stray 5 follows a complete variable declaration.
    const Case cases[] = {
        {"interface resourcestring S: string = 'x'; implementation end.", 106},
        {"interface const X; implementation end.", 107},
        {"interface const begin implementation end.", 108},
        {"interface var X: Integer = 5; threadvar T: Integer = 1; implementation end.", 251},
        {"interface threadvar T: Integer absolute X; implementation end.", 252},
        {"interface var begin implementation end.", 254},
        {"interface var X: Integer; 5 implementation end.", 255},
        {"interface label begin; implementation end.", 157},
        {"interface label 10 = ; implementation end.", 158},
        {"interface implementation exports F resident name 'f'; end.", 26},
        {"interface implementation exports F(X) foo; end.", 27},
        {"interface implementation exports F 5; end.", 89},
        {"interface const K = 1 ! 2; implementation end.", 111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TParserFixture f;
        const std::string message = f.ParseError("U", std::string("unit U;\r\n") + c.Text + "\r\n");
        // Only the number is compared, so the wording and position in the message may change
        // without breaking the cases. The whole message is printed on a mismatch.
        EXPECT_EQ(SyntaxErrorNumber(message), c.Error) << message;
    }
}

TEST(DeclarationSections, ConstantsVariablesLabelsAndExports) {
    TParserFixture f;
    f.AddAndParse("U", "unit U;\r\ninterface\r\nconst X = 1.5; Y = 'a'; Z = 2; E = X * 2 + 1;\r\n"
                       "resourcestring S = 'text';\r\nvar A, B: Integer; V: Integer = 5; T: Integer platform;\r\n"
                       "implementation\r\nlabel 10, Done;\r\nvar Seg: Byte absolute $40:$49;\r\nend.\r\n");
    // Gives the type kind derived for a constant, or -1 when the name is not in the table, so a
    // missing constant fails the comparison instead of dereferencing null.
    auto kindOf = [&](const char* name) {
        TAbsElement* e = nullptr;
        f.Context.Table(csConstants)->ResetFind();
        return f.Context.Table(csConstants)->FindNext(name, e) ? ElementAs<TPascalConstant>(e)->TypeKind : -1;
    };
    EXPECT_EQ(kindOf("X"), tkFloat);
    // A quoted literal of one character is still given the string kind, not a character kind.
    EXPECT_EQ(kindOf("Y"), tkLongString);
    EXPECT_EQ(kindOf("Z"), tkInteger);
    TAbsElement* s = nullptr;
    f.Context.Table(csConstants)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csConstants)->FindNext("S", s));
    // Resource strings share the table of constants and are told apart by this attribute alone.
    EXPECT_TRUE(s->HasAttribute(eaResourceString));
    // The five are A, B, V and T from the interface and Seg from the implementation; both sections
    // fill the same table.
    EXPECT_EQ(f.Context.Table(csVariables)->Count(), 5);
    TAbsElement* v = nullptr;
    f.Context.Table(csVariables)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csVariables)->FindNext("V", v));
    // The initial value in the declaration counts as a write, though no statement assigns V.
    EXPECT_EQ(ElementAs<TPascalVariable>(v)->GetWriteCount(), 1);
    TAbsElement* t = nullptr;
    f.Context.Table(csVariables)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csVariables)->FindNext("T", t));
    EXPECT_TRUE(t->HasDirective(drPlatform));
    EXPECT_EQ(f.Context.Table(csLabels)->Count(), 2);
}

}  // namespace

namespace {

TEST(Recorders, ConstructorFreeAndFreeAndNilRetagTheVariable) {
    // The two targets lie on either side of version 5, from which FreeAndNil is treated as freeing
    // its argument. Below that it is an ordinary procedure call with a var parameter.
    for (TTargetVersion target : {21u, 4u}) {
        SCOPED_TRACE(target);
        TParserFixture f(target);
        TSourceModule& p = f.Add("P",
                                 "program P;\r\nuses U;\r\nbegin\r\n  O := TFoo.Create;\r\n  O.Free;\r\n"
                                 "  FreeAndNil(O);\r\nend.\r\n",
                                 TModuleFile::Project);
        TSourceModule& u =
            f.Add("U", "unit U;\r\ninterface\r\ntype TFoo = class end;\r\nvar O: TFoo;\r\nimplementation\r\nend.\r\n");
        f.ReadHeaders(p, TModuleFile::Project);
        f.ReadHeaders(u);
        // U is parsed before P so that TFoo and O exist when the statements of P are resolved. The
        // headers of both modules have to be read before either body.
        f.ParseBody(u);
        // The class's members, until class bodies are parsed.
        TAbsElement* e = nullptr;
        f.Context.Table(csTypes)->ResetFind();
        ASSERT_TRUE(f.Context.Table(csTypes)->FindNext("TFoo", e));
        auto* foo = ElementAs<TPascalType>(e);
        // The parsed declaration is completed by hand: the type is made a class here, and O gets
        // the class kind below. All of this must be in place before the body of P is parsed, since
        // names are resolved and tagged during that pass.
        foo->TypeKind = tkClass;
        const TSourceLocation inU{0, static_cast<std::int16_t>(u.ModuleIndex), 2};
        TPascalClassConstructor* create = TakeClassConstructor("Create", inU, esInterfaced, false, viPublic);
        create->Owner = foo;
        f.Context.Table(csConstructors)->Add(create);
        TPascalClassProcedure* free = TakeClassProcedure("Free", inU, esInterfaced, false, viPublic);
        free->Owner = foo;
        f.Context.Table(csMethodProcedures)->Add(free);
        TPascalProcedure* freeAndNil = TakeProcedure("FreeAndNil", inU, esInterfaced);
        // The untyped var parameter is what makes the argument a var argument under target 4,
        // where FreeAndNil has no special meaning.
        freeAndNil->Parameters.Use().Append(TakeParameter("Obj", inU, esLocal, pkUntypedVar));
        f.Context.Table(csProcedures)->Add(freeAndNil);
        f.Context.Table(csVariables)->ResetFind();
        ASSERT_TRUE(f.Context.Table(csVariables)->FindNext("O", e));
        auto* o = ElementAs<TPascalVariable>(e);
        o->TypeKind = tkClass;
        f.ParseBody(p, TModuleFile::Project);

        // For target 21 the assignment gives one access, created, and both Free and FreeAndNil
        // give freed references. For target 4 the call FreeAndNil(O) moves to the accesses as a
        // var argument, so the counts change from 1 and 2 to 2 and 1. The total is three either
        // way, one per statement.
        ASSERT_EQ(o->GetAccessCount(), target >= 5 ? 1 : 2);
        EXPECT_EQ(o->Accesses.Get()->GetTag(0), rtCreated);
        EXPECT_EQ(o->GetAccess(0).Line, 3);
        ASSERT_EQ(o->GetReferenceCount(), target >= 5 ? 2 : 1);
        EXPECT_EQ(o->References.Get()->GetTag(0), rtFreed);
        EXPECT_EQ(o->GetReference(0).Line, 4);
        if (target >= 5) {
            EXPECT_EQ(o->References.Get()->GetTag(1), rtFreed);
            EXPECT_EQ(o->GetReference(1).Line, 5);
        } else {
            EXPECT_EQ(o->Accesses.Get()->GetTag(1), rtVarArgument);
        }
        EXPECT_EQ(TParserFixture::Mark(p, "U"), 1);
    }
}

}  // namespace

namespace {

// A block nested in a method (here the main block opened inside a method's frame) sees the class's
// members and Self.
TEST(UsesMarks, BlocksNestedInMethodsSeeMembersAndSelf) {
    for (const char* statement : {"FCount := 1;", "Self.FCount := 1;"}) {
        SCOPED_TRACE(statement);
        TParserFixture f;
        TSourceModule& p = f.Add("P", std::string("program P;\r\nuses U;\r\nbegin\r\n  ") + statement + "\r\nend.\r\n",
                                 TModuleFile::Project);
        TSourceModule& u = f.Add("U", "unit U;\r\ninterface\r\ntype TFoo = class end;\r\nimplementation\r\nend.\r\n");
        f.ReadHeaders(p, TModuleFile::Project);
        f.ReadHeaders(u);
        f.ParseBody(u);
        TAbsElement* e = nullptr;
        f.Context.Table(csTypes)->ResetFind();
        ASSERT_TRUE(f.Context.Table(csTypes)->FindNext("TFoo", e));
        auto* foo = ElementAs<TPascalType>(e);
        foo->TypeKind = tkClass;
        const TSourceLocation inU{0, static_cast<std::int16_t>(u.ModuleIndex), 2};
        TPascalClassField* field = TakeClassField("FCount", inU, esInterfaced, viPublic, false);
        field->Owner = foo;
        f.Context.Table(csClassFields)->Add(field);
        // The method is placed in P's own module, so it cannot account for the mark on U. That has
        // to come from the class and field, which are located in U.
        TPascalClassProcedure* method = TakeClassProcedure("Run", At(p.ModuleIndex), esGlobal, false, viPublic);
        method->Owner = foo;
        // The routine is opened before the body is parsed, so the main block runs inside its
        // frame. Through the method's owner the bare FCount and Self both resolve to TFoo; without
        // the frame neither would have a class to look in.
        p.Parser->OpenRoutine(method);
        f.ParseBody(p, TModuleFile::Project);
        // Both spellings must yield exactly one access on the field; going through Self adds no
        // second one.
        EXPECT_EQ(field->GetAccessCount(), 1);
        EXPECT_EQ(TParserFixture::Mark(p, "U"), 1);
    }
}

}  // namespace

namespace {

TEST(UsesMarks, UnitAliasesInClausesAndQualifiedNames) {
    TParserFixture f;
    // The two lists are parallel: the alias at an index stands for the target at the same index,
    // so they have to be filled together.
    f.AliasNames.Add("WinTypes");
    f.AliasTargets.Add("UB");
    auto modules = f.ParseModules({{"UA", "unit UA;\r\ninterface\r\nuses UD;\r\nimplementation\r\nuses WinTypes;\r\n"
                                          "const K = WinTypes.CB;\r\nend.\r\n"},
                                   {"UB", UB},
                                   {"UD", UD}});
    // The clause stores the target name in place of the alias. The later prefix WinTypes in the
    // constant must be translated the same way, or UB would stay unmarked.
    EXPECT_EQ(modules[0]->ImplementationUses[0], "UB");
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), 2);
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UD"), 0);
}

}  // namespace

namespace {

TEST(UsesMarks, SystemPrefixNamesThePredefinedIdentifier) {
    TParserFixture f;
    // The predefined type has no module and goes into the table before parsing, so that it
    // competes with the TObject that UB declares.
    TPascalType* predefined = TakeType("TObject", NullLocation, esSystem, tkClass);
    f.Context.Table(csTypes)->Add(predefined);
    auto modules = f.ParseModules({{"UA", "unit UA;\r\ninterface\r\nuses UB;\r\nvar X: System.TObject;\r\n"
                                          "implementation\r\nend.\r\n"},
                                   {"UB", "unit UB;\r\ninterface\r\ntype TObject = Integer;\r\nimplementation\r\nend.\r\n"}});
    TAbsElement* x = nullptr;
    f.Context.Table(csVariables)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csVariables)->FindNext("X", x));
    // The comparison is by pointer because both types bear the same name. The System prefix must
    // pass over UB's TObject even though UB is in the uses clause, and since the predefined type
    // belongs to no unit, UB keeps mark 0.
    EXPECT_EQ(ElementAs<TPascalVariable>(x)->DeclaredType, predefined);
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB"), 0);
}

}  // namespace

namespace {

// "^" and one character written right after it where a value stands is a control character (^M is
// #13), no name: a unit's constants M, A and J are not read, in statements, case labels and constants, nor
// when control characters and quoted parts are written together. Where a type stands, ^A is a pointer
// to the type A, whose unit is needed. Free Pascal builds each body of mark 0 without UM.
TEST(UsesMarks, AControlCharacterNamesNothing) {
    // The last two cases are the counterparts to the zeros: a bare M in a statement and ^T in a
    // type declaration do need UM and give 2. Without them a parser that ignored these names
    // altogether would pass.
    const struct {
        const char* Declarations;
        const char* Body;
        TUsesMark Mark;
    } cases[] = {
        {"", "if C = ^M then\r\n    C := ^J;", 0},
        {"", "case C of\r\n    ^A: ;\r\n    ^M, ^[: ;\r\n  end;", 0},
        {"", "S := 'x'^M^J'y';", 0},
        {"const\r\n  K = ^A;\r\n  KS = ^M^J;", "C := K;", 0},
        {"", "C := M;", 2},
        {"type\r\n  PT = ^T;", "S := '';", 2},
    };
    // UM declares constants named like the control characters used in the bodies, so reading ^M,
    // ^A or ^J as an operator and a name would find them and mark the unit.
    const char* const um = "unit UM;\r\ninterface\r\ntype\r\n  T = Integer;\r\nconst\r\n  M = #1;\r\n  A = #2;\r\n"
                           "  J = #3;\r\nimplementation\r\nend.\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        TParserFixture f;
        const std::string ua = std::string("unit UA;\r\ninterface\r\nimplementation\r\nuses UM;\r\n") + c.Declarations +
                               "\r\nprocedure Go;\r\nvar\r\n  C: Char;\r\n  S: string;\r\nbegin\r\n  " + c.Body +
                               "\r\nend;\r\nend.\r\n";
        auto modules = f.ParseModules({{"UA", ua}, {"UM", um}});
        // UM is named in the implementation clause alone, so the mark is looked up there, and a
        // real use can give nothing but 2.
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UM", true), c.Mark);
    }
}

}  // namespace
