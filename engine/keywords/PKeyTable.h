// The keyword words with the targets for which each is a reserved word and a directive word,
// and the recognizer that each target's unit instantiates from them at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/keywords/PKeyCodes.h"

namespace vordin {

// Bit t set: the word is a keyword of that kind for target t.
using TTargetMask = std::uint32_t;

constexpr TTargetMask TargetRange(int first, int last) {
    TTargetMask m = 0;
    for (int t = first; t <= last; ++t) m |= TTargetMask{1} << t;
    return m;
}

// The bit of a target; 0 for a number outside 0 .. KeywordTargetCount - 1.
constexpr TTargetMask TargetBit(int target) {
    return target >= 0 && target < KeywordTargetCount ? TTargetMask{1} << target : 0;
}

struct TKeywordEntry {
    std::string_view Word;  // lower case ASCII letters
    int Code;
    TTargetMask Reserved;
    TTargetMask Directive;
};

namespace keytable {
inline constexpr TTargetMask All = TargetRange(0, 23);
inline constexpr TTargetMask From1 = TargetRange(1, 23);
inline constexpr TTargetMask From2 = TargetRange(2, 23);
inline constexpr TTargetMask From3 = TargetRange(3, 23);
inline constexpr TTargetMask From4 = TargetRange(4, 23);
inline constexpr TTargetMask From6 = TargetRange(6, 23);
inline constexpr TTargetMask From8 = TargetRange(8, 23);
inline constexpr TTargetMask From16 = TargetRange(16, 23);
}  // namespace keytable

inline constexpr TKeywordEntry KeywordTable[] = {
    {"absolute", kwAbsolute, 0, keytable::All},
    {"abstract", kwAbstract, 0, keytable::From1},
    {"and", kwAnd, keytable::All, 0},
    {"array", kwArray, keytable::All, 0},
    {"as", kwAs, keytable::From1, 0},
    {"asm", kwAsm, keytable::All, 0},
    {"assembler", kwAssembler, 0, keytable::All},
    {"automated", kwAutomated, 0, keytable::From3},
    {"begin", kwBegin, keytable::All, 0},
    {"case", kwCase, keytable::All, 0},
    {"cdecl", kwCdecl, 0, keytable::From1},
    {"class", kwClass, keytable::From1, 0},
    {"const", kwConst, keytable::All, 0},
    {"constructor", kwConstructor, keytable::All, 0},
    {"contains", kwContains, 0, keytable::From4},
    {"default", kwDefault, 0, keytable::From1},
    {"delayed", kwDelayed, 0, keytable::From16},
    {"deprecated", kwDeprecated, 0, keytable::From6},
    {"destructor", kwDestructor, keytable::All, 0},
    {"dispid", kwDispid, 0, keytable::From2},
    {"dispinterface", kwDispinterface, keytable::From3, 0},
    {"div", kwDiv, keytable::All, 0},
    {"do", kwDo, keytable::All, 0},
    {"downto", kwDownto, keytable::All, 0},
    {"dynamic", kwDynamic, 0, keytable::From1},
    {"else", kwElse, keytable::All, 0},
    {"end", kwEnd, keytable::All, 0},
    {"except", kwExcept, keytable::From1, 0},
    {"experimental", kwExperimental, 0, keytable::From8},
    {"export", kwExport, 0, keytable::All},
    {"exports", kwExports, keytable::All, 0},
    {"external", kwExternal, 0, keytable::All},
    {"far", kwFar, 0, keytable::All},
    {"file", kwFile, keytable::All, 0},
    {"final", kwFinal, 0, keytable::From8},
    {"finalization", kwFinalization, keytable::From2, 0},
    {"finally", kwFinally, keytable::From1, 0},
    {"for", kwFor, keytable::All, 0},
    {"forward", kwForward, 0, keytable::All},
    {"function", kwFunction, keytable::All, 0},
    {"goto", kwGoto, keytable::All, 0},
    {"if", kwIf, keytable::All, 0},
    {"implementation", kwImplementation, keytable::All, 0},
    {"implements", kwImplements, 0, keytable::From4},
    {"in", kwIn, keytable::All, 0},
    {"index", kwIndex, 0, keytable::All},
    {"inherited", kwInherited, keytable::All, 0},
    {"initialization", kwInitialization, keytable::From1, 0},
    {"inline", kwInline, keytable::All, 0},
    {"interface", kwInterface, keytable::All, 0},
    {"interrupt", kwInterrupt, TargetRange(0, 2), 0},
    {"is", kwIs, keytable::From1, 0},
    {"label", kwLabel, keytable::All, 0},
    {"library", kwLibrary, keytable::All, keytable::From6},
    {"local", kwLocal, 0, keytable::From6},
    {"message", kwMessage, 0, keytable::From1},
    {"mod", kwMod, keytable::All, 0},
    {"name", kwName, 0, keytable::All},
    {"near", kwNear, 0, keytable::All},
    {"nil", kwNil, keytable::All, 0},
    {"nodefault", kwNodefault, 0, keytable::From1},
    {"not", kwNot, keytable::All, 0},
    {"object", kwObject, keytable::All, 0},
    {"of", kwOf, keytable::All, 0},
    {"on", kwOn, keytable::From1, 0},
    {"operator", kwOperator, 0, TargetRange(8, 8) | TargetRange(10, 23)},
    {"or", kwOr, keytable::All, 0},
    {"out", kwOut, 0, keytable::From3},
    {"overload", kwOverload, 0, keytable::From4},
    {"override", kwOverride, 0, keytable::From1},
    {"package", kwPackage, 0, keytable::From4},
    {"packed", kwPacked, keytable::All, 0},
    {"pascal", kwPascal, 0, keytable::From2},
    {"platform", kwPlatform, 0, keytable::From6},
    {"procedure", kwProcedure, keytable::All, 0},
    {"program", kwProgram, keytable::All, 0},
    {"property", kwProperty, keytable::From1, 0},
    {"private", kwPrivate, 0, keytable::All},
    {"protected", kwProtected, 0, keytable::From1},
    {"public", kwPublic, 0, keytable::All},
    {"published", kwPublished, 0, keytable::From1},
    {"raise", kwRaise, keytable::From1, 0},
    {"read", kwRead, 0, keytable::From1},
    {"readonly", kwReadonly, 0, keytable::From4},
    {"record", kwRecord, keytable::All, 0},
    {"register", kwRegister, 0, keytable::From2},
    {"reintroduce", kwReintroduce, 0, keytable::From4},
    {"repeat", kwRepeat, keytable::All, 0},
    {"requires", kwRequires, 0, keytable::From4},
    {"resident", kwResident, 0, keytable::All},
    {"resourcestring", kwResourcestring, keytable::From3, 0},
    {"safecall", kwSafecall, 0, keytable::From3},
    {"set", kwSet, keytable::All, 0},
    {"shl", kwShl, keytable::All, 0},
    {"shr", kwShr, keytable::All, 0},
    {"sealed", kwSealed, 0, keytable::From8},
    {"static", kwStatic, 0, keytable::From8},
    {"stored", kwStored, 0, keytable::From1},
    {"stdcall", kwStdcall, 0, keytable::From2},
    {"strict", kwStrict, 0, keytable::From8},
    {"string", kwString, keytable::All, 0},
    {"then", kwThen, keytable::All, 0},
    {"threadvar", kwThreadvar, keytable::From2, 0},
    {"to", kwTo, keytable::All, 0},
    {"try", kwTry, keytable::From1, 0},
    {"type", kwType, keytable::All, 0},
    {"unit", kwUnit, keytable::All, 0},
    {"until", kwUntil, keytable::All, 0},
    {"uses", kwUses, keytable::All, 0},
    {"var", kwVar, keytable::All, 0},
    {"varargs", kwVarargs, 0, keytable::From6},
    {"virtual", kwVirtual, 0, keytable::All},
    {"while", kwWhile, keytable::All, 0},
    {"with", kwWith, keytable::All, 0},
    {"write", kwWrite, 0, keytable::From1},
    {"writeonly", kwWriteonly, 0, keytable::From3},
    {"xor", kwXor, keytable::All, 0},
};

// Keyword words have 2 to 14 letters.
inline constexpr std::size_t MaxKeywordLength = 14;

// The slot of a word of 2 or more bytes in a table of 256: a hash of its length and its first,
// second and last letters, case folded, with factors under which the words of a table differ.
struct TSlotHash {
    std::size_t First, Second, Last, Length;

    constexpr std::size_t operator()(const char* word, std::size_t n) const {
        auto letter = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c) | 0x20u); };
        return (letter(word[0]) * First + letter(word[1]) * Second + letter(word[n - 1]) * Last + n * Length) & 255u;
    }
};

// Slot to index in KeywordTable; NoKeyword for a slot without a word.
inline constexpr std::uint8_t NoKeyword = 0xFF;

struct TKeywordSlots {
    std::array<std::uint8_t, 256> Entry{};
    bool Unique = true;      // no two words share a slot
    bool LengthsFit = true;  // every word has 2 to MaxKeywordLength letters
};

// The words that are reserved words (directives false) or directive words for some target.
constexpr TKeywordSlots MakeKeywordSlots(TSlotHash hash, bool directives) {
    TKeywordSlots s;
    for (std::uint8_t& e : s.Entry) e = NoKeyword;
    for (std::size_t i = 0; i < std::size(KeywordTable); ++i) {
        const TKeywordEntry& e = KeywordTable[i];
        if (!(directives ? e.Directive : e.Reserved)) continue;
        if (e.Word.size() < 2 || e.Word.size() > MaxKeywordLength) s.LengthsFit = false;
        std::uint8_t& slot = s.Entry[hash(e.Word.data(), e.Word.size())];
        if (slot != NoKeyword) s.Unique = false;
        slot = static_cast<std::uint8_t>(i);
    }
    return s;
}

inline constexpr TSlotHash ReservedWordHash{5, 14, 13, 6};
inline constexpr TSlotHash DirectiveWordHash{1, 4, 11, 27};
inline constexpr TKeywordSlots ReservedWordSlots = MakeKeywordSlots(ReservedWordHash, false);
inline constexpr TKeywordSlots DirectiveWordSlots = MakeKeywordSlots(DirectiveWordHash, true);
static_assert(ReservedWordSlots.Unique && DirectiveWordSlots.Unique,
              "two keywords share a slot: change the factors of their hash");
static_assert(ReservedWordSlots.LengthsFit && DirectiveWordSlots.LengthsFit);
static_assert(std::size(KeywordTable) < NoKeyword);

namespace keytable {
template <typename T>
T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The first and the last sizeof(T) bytes of n (>= sizeof(T)), each byte folded by | 0x20.
template <typename T>
bool SameFolded(const char* word, const char* keyword, std::size_t n) {
    constexpr T fold = static_cast<T>(0x2020202020202020ull);
    const std::size_t last = n - sizeof(T);
    return (Load<T>(word) | fold) == Load<T>(keyword) && (Load<T>(word + last) | fold) == Load<T>(keyword + last);
}
}  // namespace keytable

// Same letters as the lower-case keyword, each in lower or upper case; ASCII only, lengths equal.
// Keyword letters are a..z, so c | 0x20 equals one exactly when c is it or its capital.
inline bool SameKeywordLetters(const char* word, std::string_view keyword) {
    const std::size_t n = keyword.size();
    if (n >= 8) return keytable::SameFolded<std::uint64_t>(word, keyword.data(), n);
    if (n >= 4) return keytable::SameFolded<std::uint32_t>(word, keyword.data(), n);
    if (n >= 2) return keytable::SameFolded<std::uint16_t>(word, keyword.data(), n);
    return n == 0 || (static_cast<unsigned char>(word[0]) | 0x20u) == static_cast<unsigned char>(keyword[0]);
}

// The entry of the table's word in the word's slot when it is the word; else null.
inline const TKeywordEntry* FindKeyword(std::string_view word, const TKeywordSlots& slots, TSlotHash hash) {
    const std::size_t n = word.size();
    if (n < 2 || n > MaxKeywordLength) return nullptr;
    const std::uint8_t i = slots.Entry[hash(word.data(), n)];
    if (i == NoKeyword) return nullptr;
    const TKeywordEntry& e = KeywordTable[i];
    return e.Word.size() == n && SameKeywordLetters(word.data(), e.Word) ? &e : nullptr;
}

// True with the code when the word is a reserved word of a target of targets.
inline bool FindReservedWord(std::string_view word, TTargetMask targets, int& code) {
    const TKeywordEntry* e = FindKeyword(word, ReservedWordSlots, ReservedWordHash);
    if (!e || !(e->Reserved & targets)) return false;
    code = e->Code;
    return true;
}

// True with the code when the word is a directive word of a target of targets.
inline bool FindDirectiveWord(std::string_view word, TTargetMask targets, int& code) {
    const TKeywordEntry* e = FindKeyword(word, DirectiveWordSlots, DirectiveWordHash);
    if (!e || !(e->Directive & targets)) return false;
    code = e->Code;
    return true;
}

// The recognizer of one target.
template <int Target>
bool RecognizeReservedWord(std::string_view word, int& code) {
    return FindReservedWord(word, TargetBit(Target), code);
}

}  // namespace vordin
