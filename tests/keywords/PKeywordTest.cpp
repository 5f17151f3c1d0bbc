#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/keywords/PKeyBP7.h"
#include "engine/keywords/PKeyD1.h"
#include "engine/keywords/PKeyD10N.h"
#include "engine/keywords/PKeyD10W.h"
#include "engine/keywords/PKeyD11N.h"
#include "engine/keywords/PKeyD11W.h"
#include "engine/keywords/PKeyD12W.h"
#include "engine/keywords/PKeyD14W.h"
#include "engine/keywords/PKeyD2.h"
#include "engine/keywords/PKeyD3.h"
#include "engine/keywords/PKeyD4.h"
#include "engine/keywords/PKeyD5.h"
#include "engine/keywords/PKeyD6.h"
#include "engine/keywords/PKeyD7.h"
#include "engine/keywords/PKeyD8.h"
#include "engine/keywords/PKeyD9N.h"
#include "engine/keywords/PKeyD9W.h"
#include "engine/keywords/PKeyDXE2OSX.h"
#include "engine/keywords/PKeyDXE2W32.h"
#include "engine/keywords/PKeyDXE2W64.h"
#include "engine/keywords/PKeyDXE3OSX.h"
#include "engine/keywords/PKeyDXE3W32.h"
#include "engine/keywords/PKeyDXE3W64.h"
#include "engine/keywords/PKeyDXEW.h"
#include "engine/keywords/PKeyword.h"

using namespace vordin;

namespace {

const TReservedWordProc TargetRecognizers[24] = {
    IsReservedWordBP7,     IsReservedWordD1,      IsReservedWordD2,      IsReservedWordD3,
    IsReservedWordD4,      IsReservedWordD5,      IsReservedWordD6,      IsReservedWordD7,
    IsReservedWordD8,      IsReservedWordD9W,     IsReservedWordD9N,     IsReservedWordD10W,
    IsReservedWordD10N,    IsReservedWordD11W,    IsReservedWordD11N,    IsReservedWordD12W,
    IsReservedWordD14W,    IsReservedWordDXEW,    IsReservedWordDXE2W32, IsReservedWordDXE2W64,
    IsReservedWordDXE2OSX, IsReservedWordDXE3W32, IsReservedWordDXE3W64, IsReservedWordDXE3OSX,
};

// Word of every keyword code, by code; "-" marks a code without a word.
const char* const CodeWords =
    "absolute abstract - and array as asm assembler automated begin case cdecl class const constructor "
    "contains default delayed deprecated destructor dispid dispinterface div do downto dynamic else end "
    "except experimental export exports external far file final finalization finally for forward "
    "function goto if implementation implements in index inherited initialization inline interface "
    "interrupt is label library local message mod name near - nil nodefault not object of on operator or "
    "out overload override package packed pascal platform procedure program property private protected "
    "public published raise read readonly record register reintroduce - repeat requires resident "
    "resourcestring safecall set shl shr sealed static stored stdcall strict string - then threadvar to "
    "try type unit until uses var varargs virtual while with write writeonly xor";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct TGroup {
    int First, Last;  // target range; Gap is a target inside it that lacks the words
    int Gap;
    const char* Words;
};

const TGroup ReservedGroups[] = {
    {0, 23, -1,
     "and array asm begin case const constructor destructor div do downto else end exports file for function "
     "goto if implementation in inherited inline interface label library mod nil not object of or packed "
     "procedure program record repeat set shl shr string then to type unit until uses var while with xor"},
    {0, 2, -1, "interrupt"},
    {1, 23, -1, "as class except finally initialization is on property raise try"},
    {2, 23, -1, "finalization threadvar"},
    {3, 23, -1, "dispinterface resourcestring"},
};

const TGroup DirectiveGroups[] = {
    {0, 23, -1, "absolute assembler export external far forward index name near private public resident virtual"},
    {1, 23, -1, "abstract cdecl default dynamic message nodefault override protected published read stored write"},
    {2, 23, -1, "dispid pascal register stdcall"},
    {3, 23, -1, "automated out safecall writeonly"},
    {4, 23, -1, "contains implements overload package readonly reintroduce requires"},
    {6, 23, -1, "deprecated library local platform varargs"},
    {8, 23, -1, "experimental final static sealed strict"},
    {8, 23, 9, "operator"},
    {16, 23, -1, "delayed"},
};

template <std::size_t N>
bool InGroups(const TGroup (&groups)[N], const std::string& word, int target) {
    for (const TGroup& g : groups) {
        if (target < g.First || target > g.Last || target == g.Gap) continue;
        for (const std::string& w : Words(g.Words))
            if (w == word) return true;
    }
    return false;
}

const int ReservedCounts[24] = {52, 62, 64, 65, 65, 65, 65, 65, 65, 65, 65, 65,
                                65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65};
const int DirectiveCounts[24] = {13, 25, 29, 33, 40, 40, 45, 45, 51, 50, 51, 51,
                                 51, 51, 51, 51, 52, 52, 52, 52, 52, 52, 52, 52};

std::string Capitalised(std::string w, bool alternate) {
    for (std::size_t i = 0; i < w.size(); ++i)
        if (!alternate || i % 2 == 0) w[i] = static_cast<char>(w[i] - 32);
    return w;
}

}  // namespace

TEST(Keywords, QueriesBeforeAnySelectionAcceptNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: no target selected yet.
    EXPECT_EXIT(
        {
            const bool ok = ReservedWordProc() != nullptr && !IsReservedWord("begin") &&
                            GetReservedWordCode("begin") == 0 && GetDirectiveCode("absolute") == 0 &&
                            Directives().Count() == 52 && TargetDirectives().Count() == 0;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Keywords, EveryTargetAcceptsExactlyItsWordsWithTheirCodes) {
    const std::vector<std::string> byCode = Words(CodeWords);
    ASSERT_EQ(byCode.size(), 121u);
    for (int target = 0; target < 24; ++target) {
        SCOPED_TRACE("target " + std::to_string(target));
        SetKeywordTarget(target);
        ASSERT_EQ(ReservedWordProc(), TargetRecognizers[target]);
        int reserved = 0, directives = 0;
        for (int code = 1; code <= 121; ++code) {
            const std::string& word = byCode[static_cast<std::size_t>(code - 1)];
            if (word == "-") continue;
            SCOPED_TRACE(word);
            const bool isReserved = InGroups(ReservedGroups, word, target);
            const bool isDirective = InGroups(DirectiveGroups, word, target);
            reserved += isReserved;
            directives += isDirective;
            int out = -7;
            EXPECT_EQ(TargetRecognizers[target](word, out), isReserved);
            EXPECT_EQ(out, isReserved ? code : -7);
            EXPECT_EQ(IsReservedWord(word), isReserved);
            EXPECT_EQ(GetReservedWordCode(word), isReserved ? code : 0);
            EXPECT_EQ(GetDirectiveCode(word), isDirective ? code : 0);
            // the same answers in capitals and in mixed case
            for (bool alternate : {false, true}) {
                const std::string w = Capitalised(word, alternate);
                EXPECT_EQ(GetReservedWordCode(w), isReserved ? code : 0) << w;
                EXPECT_EQ(GetDirectiveCode(w), isDirective ? code : 0) << w;
            }
        }
        EXPECT_EQ(reserved, ReservedCounts[target]);
        EXPECT_EQ(directives, DirectiveCounts[target]);
        EXPECT_EQ(TargetDirectives().Count(), DirectiveCounts[target]);
    }
}

TEST(Keywords, LibraryIsBothKindsOperatorSkipsDelphi2005Win32) {
    for (int target = 0; target < 24; ++target) {
        SetKeywordTarget(target);
        EXPECT_EQ(GetReservedWordCode("library"), 55) << target;
        EXPECT_TRUE(IsStrictReservedWord("Library")) << target;
        EXPECT_EQ(GetDirectiveCode("LIBRARY"), target >= 6 ? 55 : 0) << target;
        EXPECT_EQ(GetDirectiveCode("operator"), target == 8 || target >= 10 ? 68 : 0) << target;
        EXPECT_FALSE(IsReservedWord("operator")) << target;
    }
}

TEST(Keywords, AsInIsOnAreReservedButNotStrict) {
    for (int target = 0; target < 24; ++target) {
        SetKeywordTarget(target);
        EXPECT_TRUE(IsReservedWord("IN")) << target;
        EXPECT_FALSE(IsStrictReservedWord("in")) << target;
        EXPECT_EQ(GetReservedWordCode("In"), 46) << target;
        const std::pair<const char*, int> others[] = {{"as", 6}, {"Is", 53}, {"oN", 67}};
        for (const auto& [word, code] : others) {
            EXPECT_EQ(IsReservedWord(word), target >= 1) << word << target;
            EXPECT_FALSE(IsStrictReservedWord(word)) << word << target;
            EXPECT_EQ(GetReservedWordCode(word), target >= 1 ? code : 0) << word << target;
        }
        EXPECT_TRUE(IsStrictReservedWord("begin")) << target;
        EXPECT_FALSE(IsStrictReservedWord("virtual")) << target;
    }
}

TEST(Keywords, NearMissesAreNoKeywordsAndLeaveTheOutputAlone) {
    const std::string nearMisses[] = {
        "", "e", "en", "ends", "beginn", "b3gin", "begin_", "_begin", "implementations", "initialisation",
        "resourcestrings", "begi\xCE", "b\xE5gin", "b\xC5gin", "BEGI\xCE", "virtua\xCC", "\xE1nd", "@nd", "[nd",
        std::string("beg\0n", 5), std::string(1000, 'a')};
    for (int target = 0; target < 24; ++target) {
        SetKeywordTarget(target);
        for (const std::string& w : nearMisses) {
            int out = -7;
            EXPECT_FALSE(TargetRecognizers[target](w, out)) << w << " " << target;
            EXPECT_EQ(out, -7) << w << " " << target;
            EXPECT_EQ(GetReservedWordCode(w), 0) << w;
            EXPECT_EQ(GetDirectiveCode(w), 0) << w;
        }
        // length gates: no 12-letter word below target 2, no 13-letter word below target 3
        EXPECT_EQ(GetReservedWordCode("FINALIZATION"), target >= 2 ? 37 : 0) << target;
        EXPECT_EQ(GetReservedWordCode("DispInterface"), target >= 3 ? 22 : 0) << target;
        EXPECT_EQ(GetReservedWordCode("interrupt"), target <= 2 ? 52 : 0) << target;
    }
}

TEST(Keywords, TargetSelectionDependsOnTheTargetAlone) {
    SetKeywordTarget(23);
    EXPECT_EQ(TargetDirectives().Count(), 52);
    SetKeywordTarget(0);
    EXPECT_EQ(TargetDirectives().Count(), 13);
    EXPECT_EQ(GetDirectiveCode("override"), 0);
    SetKeywordTarget(23);
    EXPECT_EQ(TargetDirectives().Count(), 52);
    EXPECT_EQ(GetDirectiveCode("override"), 72);
    SetKeywordTarget(23);
    EXPECT_EQ(TargetDirectives().Count(), 52);
    EXPECT_EQ(Directives().Count(), 52);
}

TEST(Keywords, TargetOutsideTheCatalogueAcceptsNoWord) {
    for (int target : {-1, 24, 25, 31, 32, 1000, INT_MIN, INT_MAX}) {
        SetKeywordTarget(21);
        SetKeywordTarget(target);
        ASSERT_NE(ReservedWordProc(), nullptr) << target;
        EXPECT_FALSE(IsReservedWord("begin")) << target;
        EXPECT_FALSE(IsStrictReservedWord("begin")) << target;
        EXPECT_EQ(GetReservedWordCode("in"), 0) << target;
        EXPECT_EQ(GetDirectiveCode("absolute"), 0) << target;
        EXPECT_EQ(GetDirectiveCode("library"), 0) << target;
        EXPECT_EQ(TargetDirectives().Count(), 0) << target;
        int out = -7;
        EXPECT_FALSE(ReservedWordProc()("begin", out));
        EXPECT_EQ(out, -7);
    }
    SetKeywordTarget(21);
    EXPECT_EQ(GetReservedWordCode("begin"), 10);
    EXPECT_EQ(TargetDirectives().Count(), 52);
}
