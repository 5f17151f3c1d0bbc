// A small Pascal project through whole runs of targets 0 to 23: the System declarations of each
// target decide what resolves as predefined, the default ancestor of classes and the marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RunOptions.h"
#include "common/TempFolder.h"
#include "PCodFind.h"
#include "PManager.h"
#include "POptions.h"
#include "PPreDef.h"
#include "PSrcMod.h"

using namespace vordin;
using test::RunOptions;
using test::TScopedEnv;
using test::TTempFolder;

namespace {

// The element that a name in the main program's body resolves to after the run, or null.
TAbsElement* Resolve(const TCodeHandler& h, int target, std::string_view name) {
    const TSourceModule* main = h.Modules->GetModule(0);
    TCodeFinder find(target, 0, nullptr, nullptr, &main->InterfaceUsesNames, &main->ImplementationUsesNames,
                     &main->InterfaceUses, &main->ImplementationUses, h.Context, nullptr, nullptr);
    int kind = 0;
    TAbsElement* withTarget = nullptr;
    return find.FindIdentifier(name, false, false, 0, -1, GeneralKinds, nullptr, -1, TSourceLocation{0, 0, 1}, false,
                               true, kind, withTarget);
}

TUsesMark Mark(const TSourceModule& m, std::string_view unit) {
    for (int i = 0; i < m.InterfaceUses.Count() && i < m.InterfaceUsesMarks.Count; ++i)
        if (FastSameText(m.InterfaceUses[i], unit)) return reinterpret_cast<TUsesMark>(m.InterfaceUsesMarks[i]);
    return -1;
}

}  // namespace

TEST(PredefinedRun, TargetsDecideWhatIsPredefined) {
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    // UFree declares a global Free; the program calls Free only inside "with Obj do". UDir declares
    // ChDir, which System declares on every target but 0: the used unit comes first.
    dir.Write("Main.dpr",
              "program Main;\r\nuses UDir, UFree;\r\ntype\r\n  TFoo = class\r\n  end;\r\nvar\r\n  Obj: TFoo;\r\n"
              "begin\r\n  ChDir;\r\n  with Obj do\r\n    Free;\r\nend.\r\n");
    dir.Write("UDir.pas",
              "unit UDir;\r\ninterface\r\nprocedure ChDir;\r\nimplementation\r\nprocedure ChDir;\r\nbegin\r\nend;\r\nend.\r\n");
    dir.Write("UFree.pas",
              "unit UFree;\r\ninterface\r\nprocedure Free;\r\nimplementation\r\nprocedure Free;\r\nbegin\r\nend;\r\nend.\r\n");
    struct Row {
        int Target;
        int HInstanceClass;  // -1: not predefined
        bool VarType, UTF8Encode, FreeOfTObject;
    };
    const Row rows[] = {
        {0, -1, false, false, false},         {1, ecPascalConstant, false, false, false},
        {2, ecPascalVariable, true, false, true},  {3, -1, true, false, true},
        {4, -1, true, false, true},           {5, -1, true, false, true},
        {6, -1, false, true, true},           {7, -1, false, true, true},
        {8, -1, false, true, false},          {9, -1, false, true, true},
        {10, -1, false, true, false},         {11, -1, false, true, true},
        {12, -1, false, true, false},         {13, -1, false, true, true},
        {14, -1, false, true, false},         {15, -1, false, true, true},
        {16, -1, false, true, true},          {17, -1, false, true, true},
        {18, -1, false, true, true},          {19, -1, false, true, true},
        {20, -1, false, true, true},          {21, -1, false, true, true},
        {22, -1, false, true, true},          {23, -1, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("target " + std::to_string(r.Target));
        auto h = std::make_unique<TCodeHandler>("", RunOptions(dir / "Main.dpr", r.Target), false, "ZEBOFF", nullptr,
                                                nullptr, nullptr, nullptr);
        h->Run();
        ASSERT_EQ(h->ErrorText, "");

        TAbsElement* hInstance = Resolve(*h, r.Target, "HInstance");
        if (r.HInstanceClass < 0) {
            EXPECT_EQ(hInstance, nullptr);
        } else {
            ASSERT_NE(hInstance, nullptr);
            EXPECT_FALSE(hInstance->HasSourceLocation());
            EXPECT_EQ(hInstance->ElementClass(), r.HInstanceClass);
        }
        for (const auto& [name, expected] : {std::pair{"VarType", r.VarType}, std::pair{"UTF8Encode", r.UTF8Encode}}) {
            TAbsElement* e = Resolve(*h, r.Target, name);
            EXPECT_EQ(e != nullptr, expected) << name;
            if (e) {
                EXPECT_TRUE(e->IsPredefined()) << name;
            }
        }

        // A class without ancestor gets the published TObject, which target 0 does not have.
        TAbsElement* foo = Resolve(*h, r.Target, "TFoo");
        ASSERT_NE(foo, nullptr);
        const TAbsBaseElement* ancestor = static_cast<TAbsBaseElement*>(foo)->Owner;
        EXPECT_EQ(ancestor, r.Target == 0 ? nullptr : WellKnownTObject);
        if (ancestor) {
            EXPECT_TRUE(ancestor->IsPredefined());
        }

        // The marks: UDir is needed on every target; Free inside "with Obj do" is TObject's where
        // TObject has members, so UFree is needed only where it has none.
        const TSourceModule& main = *h->Modules->GetModule(0);
        EXPECT_EQ(Mark(main, "UDir"), 1);
        EXPECT_EQ(Mark(main, "UFree"), r.FreeOfTObject ? 0 : 1);
        TAbsElement* chDir = Resolve(*h, r.Target, "ChDir");
        ASSERT_NE(chDir, nullptr);
        EXPECT_FALSE(chDir->IsPredefined());
    }
}

TEST(PredefinedRun, RoutinesOfDelphi2010ToXE2) {
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    // GetUILanguages came with Delphi 2010, WideCharToUCS4String with XE, Tangent with XE2.
    const std::vector<std::string> routines{"GetUILanguages", "WideCharToUCS4String", "Tangent"};
    for (auto [target, known] : {std::pair{7, 0u}, std::pair{16, 1u}, std::pair{17, 2u}, std::pair{18, 3u},
                               std::pair{19, 3u}, std::pair{20, 3u}, std::pair{21, 3u}}) {
        SCOPED_TRACE("target " + std::to_string(target));
        auto h = std::make_unique<TCodeHandler>("", RunOptions(dir / "Main.dpr", target), false, "ZEBOFF", nullptr,
                                                nullptr, nullptr, nullptr);
        h->Run();
        ASSERT_EQ(h->ErrorText, "");
        ASSERT_NE(WellKnownSizeOf, nullptr);
        EXPECT_EQ(Resolve(*h, target, "SizeOf"), WellKnownSizeOf);
        EXPECT_EQ(Resolve(*h, target, "TObject"), WellKnownTObject);
        for (std::size_t i = 0; i < routines.size(); ++i) {
            TAbsElement* e = Resolve(*h, target, routines[i]);
            EXPECT_EQ(e != nullptr, i < known) << routines[i];
            if (e) {
                EXPECT_TRUE(e->IsPredefined()) << routines[i];
            }
        }
        // Only the tables of 16 and 17 publish TObject's Free.
        EXPECT_EQ(WellKnownTObjectFree != nullptr, target == 16 || target == 17);
        // UTF8CompareLocale is a function for OS X, a variable for Windows.
        if (target >= 18) {
            TAbsElement* locale = Resolve(*h, target, "UTF8CompareLocale");
            ASSERT_NE(locale, nullptr);
            EXPECT_EQ(locale->ElementClass(), target == 20 ? ecPascalFunction : ecPascalVariable);
        }
    }
}
