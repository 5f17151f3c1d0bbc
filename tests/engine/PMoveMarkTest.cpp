// An interface uses entry that only the implementation needs is advised to move there (mark 2), where it
// comes before every unit of the interface uses clause. Where its unit declares a name that the
// implementation reads from a unit listed after it, the move would re-bind that name: the entry stays
// (mark 1), and the run keeps the name and its unit for the Uses report. Each cell runs with UZ, which
// declares the name, listed after UA and before it, and once more without UA's namesake. Free Pascal 3.2
// (-Mdelphi) builds the cells' shapes with the advice applied (the name table's group move).
#include <gtest/gtest.h>

#include <string>

#include "ParserFixture.h"

using namespace vordin;
using namespace vordin::test;

namespace {

struct TMoveCase {
    const char* Shape;
    const char* Namesake;      // UA's declarations beside UAProc, and their bodies
    const char* NamesakeBody;
    const char* Rival;         // UZ's declarations and bodies
    const char* RivalBody;
    const char* Interface;     // the user's declarations in its interface, and its implementation
    const char* Implementation;
    int After, Before;         // UA's mark with UZ listed after it and before it
    const char* Rebound = nullptr;  // the name the kept entry names (UZ after UA); null: none is kept
};

const char* const UzTypes = "type\r\n  TBaseX = class\r\n  end;\r\n  TOtherX = class\r\n  end;";

std::string UnitOf(std::string_view name, std::string_view uses, std::string_view declarations,
                   std::string_view bodies) {
    return LongStringUnit(name, "uses " + std::string(uses) + ";\r\n" + std::string(declarations), bodies);
}

// UUse's implementation reads UAProc in a routine of its own after the case's code.
void ExpectMoveMarks(const TMoveCase& c, bool namesake) {
    for (const bool rivalAfter : {true, false}) {
        SCOPED_TRACE(std::string(c.Shape) + (rivalAfter ? ", UZ after UA" : ", UZ before UA") +
                     (namesake ? "" : ", UA without the namesake"));
        TSystemFixture f(21);
        const std::string user =
            LongStringUnit("UUse", (rivalAfter ? "uses UT, UA, UZ;\r\n" : "uses UT, UZ, UA;\r\n") + std::string(c.Interface),
                           std::string(c.Implementation) + "\r\nprocedure NeedUA;\r\nbegin\r\n  UAProc;\r\nend;");
        const std::string ua = UnitOf("UA", "UT", "procedure UAProc;\r\n" + std::string(namesake ? c.Namesake : ""),
                                      "procedure UAProc;\r\nbegin\r\nend;\r\n" + std::string(namesake ? c.NamesakeBody : ""));
        const std::string uz = UnitOf("UZ", "UT, UA", c.Rival, c.RivalBody);
        const std::string ut = LongStringUnit("UT", UzTypes, "");
        const std::string ui = UnitOf("UI", "UT", "const\r\n  KMv = 3;", "");
        const auto modules = f.ParseModules({{"UUse", user}, {"UT", ut}, {"UA", ua}, {"UZ", uz}, {"UI", ui}});
        const int expected = !namesake ? 2 : rivalAfter ? c.After : c.Before;
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA"), expected);
        const TKeptEntry* kept = f.Modules.KeptEntry(modules[0]->ModuleIndex, rivalAfter ? 1 : 2);
        if (namesake && rivalAfter && c.Rebound != nullptr) {
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->Name, c.Rebound);
            EXPECT_EQ(kept->Module, modules[3]->ModuleIndex);
        } else {
            EXPECT_EQ(kept, nullptr);
        }
    }
}

TEST(MoveMark, AnEntryWhoseMoveWouldRebindANameStaysInTheInterface) {
    const TMoveCase cases[] = {
        // The issue's shape: the heading of the interface reads UZ's TEv, the implementation's would read
        // UA's. Listed last, UA's TEv is the interface's.
        {"a type in a method heading", "type\r\n  TEv = procedure(Sender: TObject) of object;", "",
         "type\r\n  TEv = procedure(Sender: TObject) of object;", "",
         "type\r\n  THolder = class\r\n    function GetEv: TEv;\r\n  end;",
         "function THolder.GetEv: TEv;\r\nbegin\r\n  Result := nil;\r\nend;", 1, 1, "TEv"},
        {"a routine called", "procedure FMv(X: Integer);", "procedure FMv(X: Integer);\r\nbegin\r\nend;",
         "procedure FMv(X: Int64);", "procedure FMv(X: Int64);\r\nbegin\r\nend;", "",
         "procedure Run;\r\nbegin\r\n  FMv(1);\r\nend;", 1, 2, "FMv"},
        {"a constant", "const\r\n  KMv = 'a';", "", "const\r\n  KMv = 1;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 1, 2, "KMv"},
        {"a variable", "var\r\n  VMv: string;", "", "var\r\n  VMv: Integer;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(VMv);\r\nend;", 1, 2, "VMv"},
        // Found whatever its kind: the constant gives way to UA's procedure, to an enumeration's value.
        {"a routine beside a constant", "procedure KMv;", "procedure KMv;\r\nbegin\r\nend;", "const\r\n  KMv = 1;", "",
         "", "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 1, 2, "KMv"},
        {"an enumeration value", "type\r\n  TEa = (KMv, KOther);", "", "const\r\n  KMv = 1;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 1, 2, "KMv"},
        // The helper of the unit listed last is in force: moved, UA's would be.
        {"a helper for the type", "type\r\n  THa = class helper for TBaseX\r\n    function Hx: Integer;\r\n  end;",
         "function THa.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;",
         "type\r\n  THz = class helper for TBaseX\r\n    function Hx: Integer;\r\n  end;",
         "function THz.Hx: Integer;\r\nbegin\r\n  Result := 2;\r\nend;", "",
         "procedure Run;\r\nvar\r\n  B: TBaseX;\r\nbegin\r\n  B := nil;\r\n  Writeln(B.Hx);\r\nend;", 1, 2, "THz"},
        // Of one name and arity, generics are rivals as other types are.
        {"a generic of the same arity", "type\r\n  TGMv<T> = class\r\n  end;", "", "type\r\n  TGMv<T> = class\r\n  end;",
         "", "", "procedure Run;\r\nvar\r\n  G: TGMv<Integer>;\r\nbegin\r\n  G := nil;\r\nend;", 1, 2, "TGMv"},
        // A constant that names another declaration, has a type of its own or another value means another thing.
        {"a re-export of another value", "type\r\n  TEa = (KMv, KOther);", "", "const\r\n  KMv = UA.KOther;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(Ord(KMv));\r\nend;", 1, 2, "KMv"},
        {"a typed re-export", "type\r\n  TEa = (KMv, KOther);", "", "const\r\n  KMv: TEa = UA.KMv;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(Ord(KMv));\r\nend;", 1, 2, "KMv"},
        {"a resource string of its text", "const\r\n  KMv = 'a';", "", "resourcestring\r\n  KMv = UA.KMv;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 1, 2, "KMv"},
        {"a value of it", "type\r\n  TEa = (KMv, KOther);", "", "const\r\n  KMv = Succ(UA.KMv);", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(Ord(KMv));\r\nend;", 1, 2, "KMv"},
        {"a constant of another value", "const\r\n  KMv = 1;", "", "const\r\n  KMv = 2;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 1, 2, "KMv"},
        // Overloads of both units are chosen by the arguments: the same parameters tie, and the first found wins.
        {"an overload of the same parameters", "function FMv(X: Integer): string; overload;",
         "function FMv(X: Integer): string;\r\nbegin\r\n  Result := '';\r\nend;",
         "function FMv(X: Integer): Integer; overload;", "function FMv(X: Integer): Integer;\r\nbegin\r\n  Result := 0;\r\nend;",
         "", "procedure Run;\r\nbegin\r\n  Writeln(FMv(1));\r\nend;", 1, 2, "FMv"},
        // UZ's routine without the directive is the call's only candidate; moved, UA's overload joins it and
        // fits better.
        {"an overload beside a routine without it", "procedure FMv(X: Integer); overload;",
         "procedure FMv(X: Integer);\r\nbegin\r\nend;", "procedure FMv(X: Int64);",
         "procedure FMv(X: Int64);\r\nbegin\r\nend;", "", "procedure Run;\r\nbegin\r\n  FMv(1);\r\nend;", 1, 2, "FMv"},
    };
    for (const TMoveCase& c : cases)
        for (const bool namesake : {true, false}) ExpectMoveMarks(c, namesake);
}

TEST(MoveMark, AMoveThatKeepsEveryNameStaysAdvised) {
    const TMoveCase cases[] = {
        {"overloads of other parameters", "procedure FMv(const S: string); overload;",
         "procedure FMv(const S: string);\r\nbegin\r\nend;", "procedure FMv(X: Integer); overload;",
         "procedure FMv(X: Integer);\r\nbegin\r\nend;", "", "procedure Run;\r\nbegin\r\n  FMv(1);\r\nend;", 2, 2},
        {"a name qualified by its unit", "procedure FMv(X: Integer);", "procedure FMv(X: Integer);\r\nbegin\r\nend;",
         "procedure FMv(X: Int64);", "procedure FMv(X: Int64);\r\nbegin\r\nend;", "",
         "procedure Run;\r\nbegin\r\n  UZ.FMv(1);\r\nend;", 2, 2},
        {"a type's nested constant", "type\r\n  TCa = class\r\n  public\r\n    const KMv = 'a';\r\n  end;", "",
         "const\r\n  KMv = 1;", "", "", "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 2, 2},
        {"a local", "const\r\n  KMv = 'a';", "", "const\r\n  KMv = 1;", "", "",
         "procedure Run;\r\nvar\r\n  KMv: Integer;\r\nbegin\r\n  KMv := 0;\r\n  Writeln(KMv);\r\nend;", 2, 2},
        {"the unit's own declaration", "procedure FMv(X: Integer);", "procedure FMv(X: Integer);\r\nbegin\r\nend;",
         "procedure FMv(X: Int64);", "procedure FMv(X: Int64);\r\nbegin\r\nend;", "",
         "procedure FMv(X: Integer);\r\nbegin\r\nend;\r\n\r\nprocedure Run;\r\nbegin\r\n  FMv(1);\r\nend;", 2, 2},
        {"an implementation unit's", "const\r\n  KMv = 'a';", "", "const\r\n  KMv = 1;", "", "",
         "uses UI;\r\n\r\nprocedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 2, 2},
        {"an alias of the same type", "type\r\n  TSame = class\r\n  end;", "", "type\r\n  TSame = UA.TSame;", "", "",
         "procedure Run;\r\nvar\r\n  S: TSame;\r\nbegin\r\n  S := nil;\r\nend;", 2, 2},
        // A generic and a plain type of one name are two types (TList, TList<T>).
        {"a generic beside a plain type", "type\r\n  TGMv<T> = class\r\n  end;", "", "type\r\n  TGMv = class\r\n  end;",
         "", "", "procedure Run;\r\nvar\r\n  G: TGMv;\r\nbegin\r\n  G := TGMv.Create;\r\nend;", 2, 2},
        {"a plain type beside a generic", "type\r\n  TGMv = class\r\n  end;", "", "type\r\n  TGMv<T> = class\r\n  end;",
         "", "", "procedure Run;\r\nvar\r\n  G: TGMv<Integer>;\r\nbegin\r\n  G := TGMv<Integer>.Create;\r\nend;", 2, 2},
        {"a generic procedural type beside a plain one", "type\r\n  TGMv<T> = procedure(X: T);", "",
         "type\r\n  TGMv = procedure(X: Integer);", "", "",
         "procedure Run;\r\nvar\r\n  G: TGMv;\r\nbegin\r\n  G := nil;\r\nend;", 2, 2},
        {"a plain procedural type beside a generic", "type\r\n  TGMv = procedure(X: Integer);", "",
         "type\r\n  TGMv<T> = procedure(X: T);", "", "",
         "procedure Run;\r\nvar\r\n  G: TGMv<string>;\r\nbegin\r\n  G := nil;\r\nend;", 2, 2},
        // A constant that names the moved unit's own, directly or through another, stands for it.
        {"a re-export of the enumeration value", "type\r\n  TEa = (KMv, KOther);", "", "const\r\n  KMv = UA.KMv;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(Ord(KMv));\r\nend;", 2, 2},
        {"a re-export of the constant", "const\r\n  KMv = 1;", "", "const\r\n  KMv = UA.KMv;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 2, 2},
        {"a re-export of a re-export", "const\r\n  KMv = 1;", "", "const\r\n  KMx = UA.KMv;\r\n  KMv = KMx;", "", "",
         "procedure Run;\r\nbegin\r\n  Writeln(KMv);\r\nend;", 2, 2},
        {"a helper for another type", "type\r\n  THa = class helper for TOtherX\r\n    function Hx: Integer;\r\n  end;",
         "function THa.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;",
         "type\r\n  THz = class helper for TBaseX\r\n    function Hx: Integer;\r\n  end;",
         "function THz.Hx: Integer;\r\nbegin\r\n  Result := 2;\r\nend;", "",
         "procedure Run;\r\nvar\r\n  B: TBaseX;\r\nbegin\r\n  B := nil;\r\n  Writeln(B.Hx);\r\nend;", 2, 2},
        // The interface is not moved: what it reads keeps its meaning (UA's KMv, listed last, needs UA there).
        {"a name read in the interface only", "const\r\n  KMv = 'a';", "", "const\r\n  KMv = 1;", "",
         "const\r\n  KUse = KMv;", "", 2, 1},
    };
    for (const TMoveCase& c : cases)
        for (const bool namesake : {true, false}) ExpectMoveMarks(c, namesake);
}

// A unit whose source is not found may declare any name: an entry listed before it in the interface
// clause, moved to the implementation, could re-bind each name the implementation reads from the
// entry's unit (SysUtils' ChangeFileExt beside a utility unit's). The entry stays (mark 1), and the run
// keeps the first name read and the unit passed. A unit listed before the entry, or in the
// implementation clause, keeps its order with the moved entry. UR declares the names too, for another
// type: listed after UA it is the unit read, before it UA is.
TEST(MoveMark, NoMoveIsAdvisedPastAUnitWhoseSourceIsNotFound) {
    struct TCase {
        const char* Shape;
        const char* Uses;  // {R} stands for UR, in both orders
        const char* ImplementationUses;
        const char* Reads;
        int UaMark;
        const char* Read = nullptr;  // the name kept UA names; null: UA is not kept
        bool RivalRead = true;       // listed after UA, UR's namesake is read instead
    };
    const char* const ua = "procedure FX(X: Integer);\r\nconst\r\n  KX = 1;\r\ntype\r\n"
                           "  THA = class helper for TObject\r\n    function Hx: Integer;\r\n  end;";
    const char* const uaBody = "procedure FX(X: Integer);\r\nbegin\r\nend;\r\n\r\n"
                               "function THA.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;";
    const char* const ur = "procedure FX(const S: string);\r\nconst\r\n  KX = 'a';\r\ntype\r\n"
                           "  THR = class helper for TObject\r\n    function Hx: string;\r\n  end;";
    const char* const urBody = "procedure FX(const S: string);\r\nbegin\r\nend;\r\n\r\n"
                               "function THR.Hx: string;\r\nbegin\r\n  Result := '';\r\nend;";
    const TCase cases[] = {
        {"a routine called", "UA, {R}UMiss", "", "FX(1);", 1, "FX"},
        {"a constant", "UA, {R}UMiss", "", "I := KX;", 1, "KX"},
        {"a helper's member", "UA, {R}UMiss", "", "O := nil;\r\n  I := O.Hx;", 1, "THA"},
        {"the first name read", "UA, {R}UMiss", "", "I := KX;\r\n  FX(I);", 1, "KX"},
        {"another unit between", "UA, {R}UOther, UMiss", "", "FX(1);", 1, "FX"},
        {"a name qualified by its unit", "UA, {R}UMiss", "", "UA.FX(1);", 2, nullptr, false},
        {"the unit listed before the entry", "UMiss, UA{R}", "", "FX(1);", 2},
        {"the unit in the implementation clause", "UA{R}", "UMiss", "FX(1);", 2},
        {"a unit with source after it", "UA, {R}UOther", "", "FX(1);", 2},
    };
    for (const TCase& c : cases)
        for (const int rival : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.Shape) + (rival == 0 ? "" : rival == 1 ? ", UR before UA" : ", UR after UA"));
            std::string uses = c.Uses;
            const std::size_t at = uses.find("{R}");
            uses.replace(at, 3, "");
            if (rival == 1) uses.insert(0, "UR, ");
            if (rival == 2) uses.insert(uses.find("UA") + 2, ", UR");
            TSystemFixture f(21);
            f.AddWithoutSource("UMiss");
            const std::string user = LongStringUnit(
                "UUse", "uses " + uses + ";",
                (*c.ImplementationUses != '\0' ? "uses " + std::string(c.ImplementationUses) + ";\r\n\r\n" : "") +
                    "procedure Run;\r\nvar\r\n  I: Integer;\r\n  O: TObject;\r\nbegin\r\n  " + c.Reads + "\r\nend;");
            const auto modules = f.ParseModules({{"UUse", user},
                                                 {"UA", LongStringUnit("UA", ua, uaBody)},
                                                 {"UR", LongStringUnit("UR", ur, urBody)},
                                                 {"UOther", LongStringUnit("UOther", "", "")}});
            const TSourceModule& m = *modules[0];
            // After UA, UR's names are read, and UR is the unit kept.
            const bool rivalRead = rival == 2 && c.RivalRead;
            const char* const kept = rivalRead ? "UR" : "UA";
            EXPECT_EQ(TParserFixture::Mark(m, "UA"), rivalRead ? 0 : c.UaMark);
            if (rival != 0) {
                EXPECT_EQ(TParserFixture::Mark(m, "UR"), rivalRead ? c.UaMark : 0);
            }
            int entry = 0;
            while (entry < m.InterfaceUses.Count() && m.InterfaceUses[entry] != kept) ++entry;
            const TKeptEntry* k = f.Modules.KeptEntry(m.ModuleIndex, entry);
            if (c.Read == nullptr) {
                EXPECT_EQ(k, nullptr);
                continue;
            }
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->Reason, TKeepReason::PastUnknown);
            EXPECT_EQ(k->Name, rivalRead && std::string_view(c.Read) == "THA" ? "THR" : c.Read);
            EXPECT_EQ(f.Modules.GetModuleName(k->Module), "UMiss");
        }
}

// A type whose only helper is declared in a unit the user does not name (UHx, which UW uses) has no
// helper in force there.
TEST(MoveMark, AHelperOfAUnitNotNamedIsNoRead) {
    TSystemFixture f(21);
    f.AddWithoutSource("UMiss");
    const auto modules = f.ParseModules(
        {{"UUse", LongStringUnit("UUse", "uses UT, UW, UMiss;",
                                 "type\r\n  TC = class(TAx)\r\n    procedure M;\r\n  end;\r\n\r\n"
                                 "procedure TC.M;\r\nbegin\r\n  Free;\r\nend;")},
         {"UT", LongStringUnit("UT", "type\r\n  TAx = class\r\n  end;", "")},
         // UW, which UUse waits for, waits for UHx.
         {"UW", LongStringUnit("UW", "uses UHx;", "")},
         {"UHx", LongStringUnit("UHx", "uses UT;\r\ntype\r\n  THx = class helper for TAx\r\n    function Hx: Integer;"
                                       "\r\n  end;",
                                "function THx.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;")}});
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UT"), 1);
    const TKeptEntry* kept = f.Modules.KeptEntry(modules[0]->ModuleIndex, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Name, "TAx");
}

}  // namespace
