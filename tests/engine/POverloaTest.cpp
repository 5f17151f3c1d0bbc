// Overload resolution: literal values, argument types, var parameters, the no-fit fallback, methods
// overloaded in a descendant, and the unit that a resolved call marks.
#include <gtest/gtest.h>

#include <string>

#include "ParserFixture.h"
#include "POverloa.h"
#include "PPreDef.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// A fixture whose System unit publishes the integer and real types the resolution compares.
struct TOverloadFixture : TParserFixture {
    TOverloadFixture() {
        LoadPredefined(Context, Target);
        for (auto [type, name] : {std::pair{&WellKnownShortint, "Shortint"}, {&WellKnownByte, "Byte"},
                                  {&WellKnownSmallint, "Smallint"}, {&WellKnownWord, "Word"},
                                  {&WellKnownInteger, "Integer"}, {&WellKnownLongint, "Longint"},
                                  {&WellKnownCardinal, "Cardinal"}, {&WellKnownLongWord, "LongWord"},
                                  {&WellKnownInt64, "Int64"}})
            *type = AddType(name, tkInteger);
        for (auto [type, name] : {std::pair{&WellKnownDouble, "Double"}, {&WellKnownExtended, "Extended"},
                                  {&WellKnownReal, "Real"}, {&WellKnownReal48, "Real48"}, {&WellKnownSingle, "Single"}})
            *type = AddType(name, tkFloat);
    }
    ~TOverloadFixture() { ClearWellKnownElements(); }

    // The overload of the procedures table with the name whose first parameter has the type name.
    TAbsSubProg* Overload(std::string_view name, std::string_view firstParamType) {
        for (int slot : {csProcedures, csMethodProcedures}) {
            const TPascalElements& table = *Context.Table(slot);
            for (int i = 0; i < table.Count(); ++i) {
                auto* r = ElementAs<TAbsSubProg>(table.Item(i));
                if (r == nullptr || !FastSameText(r->Name, name) || r->GetParamCount() == 0) continue;
                const TAbsBaseElement* type = r->GetParam(0)->DeclaredType;
                if (type != nullptr && FastSameText(type->Name, firstParamType)) return r;
                if (type == nullptr && firstParamType.empty()) return r;
            }
        }
        return nullptr;
    }
};

std::string Unit(std::string_view interfacePart, std::string_view body) {
    return "unit U;\r\ninterface\r\n" + std::string(interfacePart) + "\r\nimplementation\r\nprocedure Go;\r\n" +
           "var I: Integer; B: Byte; D: Double;\r\nbegin\r\n  " + std::string(body) + "\r\nend;\r\nend.\r\n";
}

TEST(OverloadResolution, LiteralsAndVariablesChooseTheOverload) {
    const char* declarations = "procedure Put(X: Integer); overload;\r\nprocedure Put(X: Byte); overload;\r\n"
                               "procedure Put(X: Double); overload;\r\nprocedure Put(const S: string); overload;";
    struct Case {
        const char* Call;
        const char* Chosen;
    };
    const Case cases[] = {
        {"Put(5);", "Byte"},      // Byte ranks before Integer for small values (no Shortint version)
        {"Put(200);", "Byte"},
        {"Put(-5);", "Integer"},  // Byte does not fit
        {"Put(70000);", "Integer"},
        {"Put(1.5);", "Double"},
        {"Put('x');", ""},        // the string version has no declared type
        {"Put(I);", "Integer"},
        {"Put(D);", "Double"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Call);
        TOverloadFixture f;
        f.AddAndParse("U", Unit(declarations, c.Call));
        for (const char* type : {"Integer", "Byte", "Double", ""}) {
            TAbsSubProg* overload = f.Overload("Put", type);
            ASSERT_NE(overload, nullptr) << type;
            EXPECT_EQ(overload->GetReferenceCount(), std::string(type) == c.Chosen ? 1 : 0) << type;
        }
    }
}

TEST(OverloadResolution, LiteralDropsAVarParameterAndNoFitRecordsTheArguments) {
    TOverloadFixture f;
    f.AddAndParse("U", Unit("procedure Inc2(var X: Integer); overload;\r\nprocedure Inc2(X: Int64); overload;",
                            "Inc2(5);\r\n  Inc2(I);\r\n  Inc2('x', I);"));
    EXPECT_EQ(f.Overload("Inc2", "Integer")->GetReferenceCount(), 1);  // Inc2(I)
    EXPECT_EQ(f.Overload("Inc2", "Int64")->GetReferenceCount(), 1);    // Inc2(5)
    // No overload takes two arguments: I is recorded as a plain argument.
    const TPascalElements& variables = *f.Context.Table(csVariables);
    TAbsPascalVariable* i = nullptr;
    for (int k = 0; k < variables.Count(); ++k)
        if (variables.Item(k)->Name == "I") i = ElementAs<TAbsPascalVariable>(variables.Item(k));
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(i->Accesses.Count(), 2);
    EXPECT_EQ((*i->Accesses.Get())[0].Tag, rtVarArgument);
    EXPECT_EQ((*i->Accesses.Get())[1].Tag, rtArgument);
}

TEST(OverloadResolution, MethodOverloadedAgainInADescendant) {
    TOverloadFixture f;
    f.AddAndParse("U", "unit U;\r\ninterface\r\ntype\r\n"
                       "  TBase = class\r\n    procedure Put(X: Integer); overload;\r\n  end;\r\n"
                       "  TDer = class(TBase)\r\n    procedure Put(const S: string); overload;\r\n    procedure Run;\r\n"
                       "  end;\r\nimplementation\r\nprocedure TBase.Put(X: Integer);\r\nbegin\r\nend;\r\n"
                       "procedure TDer.Put(const S: string);\r\nbegin\r\nend;\r\n"
                       "procedure TDer.Run;\r\nbegin\r\n  Put(7);\r\n  Put('s');\r\nend;\r\nend.\r\n");
    EXPECT_EQ(f.Overload("Put", "Integer")->GetReferenceCount(), 1);
    EXPECT_EQ(f.Overload("Put", "")->GetReferenceCount(), 1);
}

TEST(OverloadResolution, ParseValueOfIntegerLiterals) {
    struct Case {
        const char* Text;
        std::int64_t Value;
    };
    for (const Case& c : {Case{"42", 42}, Case{"-7", -7}, Case{"$FF", 255}, Case{"9223372036854775807", INT64_MAX},
                          Case{"2*3", 6}, Case{"x", 0}}) {
        TOverloadCallParam p;
        p.ParseValue(c.Text);
        EXPECT_EQ(p.IntValue, c.Value) << c.Text;
    }
}

TEST(OverloadResolution, TheCallMarksTheUnitOfTheOverloadChosen) {
    TOverloadFixture f;
    const auto modules = f.ParseModules({
        {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses UA, UB;\r\nprocedure Go;\r\nbegin\r\n"
                  "  Put(3.5);\r\nend;\r\nend.\r\n"},
        {"UA", "unit UA;\r\ninterface\r\nprocedure Put(D: Double); overload;\r\nimplementation\r\n"
               "procedure Put(D: Double);\r\nbegin\r\nend;\r\nend.\r\n"},
        {"UB", "unit UB;\r\ninterface\r\nprocedure Put(I: Integer); overload;\r\nimplementation\r\n"
               "procedure Put(I: Integer);\r\nbegin\r\nend;\r\nend.\r\n"},
        {"UOther", "unit UOther;\r\ninterface\r\nprocedure Put(D: Double); overload;\r\nimplementation\r\n"
                   "procedure Put(D: Double);\r\nbegin\r\nend;\r\nend.\r\n"},
    });
    // UB declares the name found last, but the real literal chooses UA's overload; UOther is not used.
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA", true), 2);
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), 0);
}

TEST(OverloadResolution, TheArgumentCountChoosesAmongOverloadsWithDefaults) {
    struct TCase {
        const char* Call;
        int MarkA, MarkB;
    };
    // UA's Put takes one or two arguments, UB's exactly three.
    for (const TCase& c : {TCase{"Put(1);", 2, 0}, TCase{"Put(1, 2);", 2, 0}, TCase{"Put(1, 2, 3);", 0, 2}}) {
        TOverloadFixture f;
        const auto modules = f.ParseModules({
            {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses UA, UB;\r\nprocedure Go;\r\nbegin\r\n  " +
                          std::string(c.Call) + "\r\nend;\r\nend.\r\n"},
            {"UA", "unit UA;\r\ninterface\r\nprocedure Put(A: Integer; B: Integer = 0); overload;\r\n"
                   "implementation\r\nprocedure Put(A: Integer; B: Integer);\r\nbegin\r\nend;\r\nend.\r\n"},
            {"UB", "unit UB;\r\ninterface\r\nprocedure Put(A, B, C: Integer); overload;\r\nimplementation\r\n"
                   "procedure Put(A, B, C: Integer);\r\nbegin\r\nend;\r\nend.\r\n"},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA", true), c.MarkA) << c.Call;
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), c.MarkB) << c.Call;
    }
}

}  // namespace
