#include "engine/keywords/PKeyword.h"

#include <array>
#include <iterator>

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
#include "engine/keywords/PKeyTable.h"

namespace vordin {

namespace {

static_assert(std::size(KeywordTable) == 117);

constexpr std::array<TReservedWordProc, KeywordTargetCount> Recognizers = {
    IsReservedWordBP7,     IsReservedWordD1,      IsReservedWordD2,      IsReservedWordD3,
    IsReservedWordD4,      IsReservedWordD5,      IsReservedWordD6,      IsReservedWordD7,
    IsReservedWordD8,      IsReservedWordD9W,     IsReservedWordD9N,     IsReservedWordD10W,
    IsReservedWordD10N,    IsReservedWordD11W,    IsReservedWordD11N,    IsReservedWordD12W,
    IsReservedWordD14W,    IsReservedWordDXEW,    IsReservedWordDXE2W32, IsReservedWordDXE2W64,
    IsReservedWordDXE2OSX, IsReservedWordDXE3W32, IsReservedWordDXE3W64, IsReservedWordDXE3OSX,
};

bool IsReservedWordNone(std::string_view, int&) { return false; }

// The recognizer of the selected target and its bit (0: no target); constant-initialized, so
// reading them needs no guard. The queries below find what the recognizer finds.
constinit TReservedWordProc SelectedRecognizer = IsReservedWordNone;
constinit TTargetMask SelectedTarget = 0;

struct TKeywordState {
    THashDictionary Directives{DefaultBucketCount};
    THashDictionary TargetDirectives{DefaultBucketCount};

    TKeywordState() {
        for (const TKeywordEntry& e : KeywordTable)
            if (e.Directive) Directives.AddUnchecked(e.Word, e.Code);
    }
};

// Built at the first query (a run's set-up), where memory that runs out ends the run with a message.
TKeywordState& State() {
    static TKeywordState state;
    return state;
}

}  // namespace

void SetKeywordTarget(int target) {
    TKeywordState& s = State();
    SelectedRecognizer = TargetBit(target) ? Recognizers[static_cast<std::size_t>(target)] : IsReservedWordNone;
    SelectedTarget = TargetBit(target);
    s.TargetDirectives.Assign(s.Directives);
    for (const TKeywordEntry& e : KeywordTable)
        if (e.Directive && !(e.Directive & TargetBit(target))) s.TargetDirectives.Remove(e.Word);
}

bool IsReservedWord(std::string_view word) {
    int code = kwNone;
    return FindReservedWord(word, SelectedTarget, code);
}

bool IsStrictReservedWord(std::string_view word) {
    int code = kwNone;
    if (!FindReservedWord(word, SelectedTarget, code)) return false;
    return code != kwAs && code != kwIn && code != kwIs && code != kwOn;
}

int GetReservedWordCode(std::string_view word) {
    int code = kwNone;
    return FindReservedWord(word, SelectedTarget, code) ? code : kwNone;
}

int GetDirectiveCode(std::string_view word) {
    int code = kwNone;
    return FindDirectiveWord(word, SelectedTarget, code) ? code : kwNone;
}

TReservedWordProc ReservedWordProc() { return SelectedRecognizer; }

const THashDictionary& Directives() { return State().Directives; }

const THashDictionary& TargetDirectives() { return State().TargetDirectives; }

}  // namespace vordin
