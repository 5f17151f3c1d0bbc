// asm blocks: the names in their operands are resolved and recorded, so that the unit of a constant,
// variable, routine or type that an instruction names is needed.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <utility>

#include "PCodPars.h"
#include "PCodElem.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// A word of up to sixteen bytes as two numbers, its first byte lowest, ASCII letters in lower case: words
// compare as numbers. False for an empty or a longer word.
using TWordKey = std::pair<std::uint64_t, std::uint64_t>;
constexpr bool WordKey(std::string_view word, TWordKey& key) {
    if (word.empty() || word.size() > 16) return false;
    key = {0, 0};
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        const std::uint64_t folded = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        (i < 8 ? key.first : key.second) |= folded << (8 * (i % 8));
    }
    return true;
}

// The keys of words, sorted.
template <std::size_t N>
constexpr std::array<TWordKey, N> SortedKeys(const std::string_view (&words)[N]) {
    std::array<TWordKey, N> keys{};
    for (std::size_t i = 0; i < N; ++i) WordKey(words[i], keys[i]);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// s is a decimal number from low to high.
bool NumberIn(std::string_view s, int low, int high) {
    if (s.empty() || s.size() > 2 || (s.size() == 2 && s[0] == '0')) return false;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= low && n <= high;
}

// Registers and the words of operands and expressions, which the assembler reads before any
// declaration of the same name (a name of that spelling is reached only as "&Name").
constexpr std::string_view AsmWords[] = {
    "ah",     "al",      "ax",    "bh",       "bl",        "bp",     "bpl",   "bx",    "byte",  "ch",
    "cl",     "cs",      "cx",    "dh",       "di",        "dil",    "dl",    "dmtindex", "dqword", "ds",
    "dword",  "dx",      "eax",   "ebp",      "ebx",       "ecx",    "edi",   "edx",   "eip",   "es",
    "esi",    "esp",     "far",   "fs",       "fword",     "gs",     "high",  "low",   "mmword", "near",
    "offset", "oword",   "ptr",   "qword",    "rax",       "rbp",    "rbx",   "rcx",   "rdi",   "rdx",
    "rip",    "rsi",     "rsp",   "short",    "si",        "sil",    "sp",    "spl",   "ss",    "st",
    "tbyte",  "tword",   "type",  "vmtoffset", "word",     "xmmword", "ymmword", "zmmword", "zword"};
constexpr auto AsmWordKeys = SortedKeys(AsmWords);

// Words that may stand before the opcode of an instruction.
constexpr std::string_view AsmPrefixes[] = {"lock",  "rep",   "repe",  "repne", "repnz", "repz",
                                            "segcs", "segds", "seges", "segfs", "seggs", "segss"};
constexpr auto AsmPrefixKeys = SortedKeys(AsmPrefixes);

bool IsAsmWord(std::string_view word) {
    TWordKey key;
    if (!WordKey(word, key)) return false;
    if (std::binary_search(AsmWordKeys.begin(), AsmWordKeys.end(), key)) return true;
    // The byte at i of the word in lower case.
    const auto at = [&key](std::size_t i) { return static_cast<char>((i < 8 ? key.first : key.second) >> (8 * (i % 8))); };
    // Numbered registers: r8 to r15 with their b, w, d and l parts, mm0 to mm7, xmm, ymm and zmm 0 to
    // 31, cr and dr 0 to 15.
    if (word.size() >= 2 && at(0) == 'r') {
        std::string_view n = word.substr(1);
        if (const char last = at(word.size() - 1); last == 'b' || last == 'w' || last == 'd' || last == 'l')
            n.remove_suffix(1);
        return NumberIn(n, 8, 15);
    }
    struct TBank {
        std::string_view Name;
        int High;
    };
    for (const TBank& bank : {TBank{"xmm", 31}, TBank{"ymm", 31}, TBank{"zmm", 31}, TBank{"mm", 7}, TBank{"cr", 15},
                              TBank{"dr", 15}}) {
        TWordKey name;
        WordKey(bank.Name, name);
        const std::uint64_t mask = (std::uint64_t{1} << (8 * bank.Name.size())) - 1;
        if ((key.first & mask) == name.first) return NumberIn(word.substr(bank.Name.size()), 0, bank.High);
    }
    return false;
}

bool IsAsmPrefix(std::string_view word) {
    TWordKey key;
    return WordKey(word, key) && std::binary_search(AsmPrefixKeys.begin(), AsmPrefixKeys.end(), key);
}

}  // namespace

TAbsElement* TCodeParser::MemberScope(TAbsElement* e) {
    if (ElementIs<TPascalType>(e)) return AliasedType(static_cast<TAbsBaseElement*>(e));
    if (ElementIs<TAbsPascalVariable>(e) || IsPropertyElement(e))
        return AliasedType(static_cast<TAbsBaseElement*>(e)->DeclaredType);
    if (auto* function = ElementAs<TAbsPascalFunction>(e)) return AliasedType(function->ResultType);
    return nullptr;
}

// Instructions end at a line break or ";". Their first word is the opcode (after labels and
// prefixes); in the operands every word that is no register, operand word or reserved word is a
// name: looked up as in a statement, after a dot as a member of the name, cast or unit before it.
// Local labels (@L, @@L, @Result), number suffixes (0FFh) and text in quotes are no names.
void TCodeParser::ParseAsmBlock() {
    struct TAsmGuard {
        bool& Flag;
        explicit TAsmGuard(bool& flag) : Flag(flag) { Flag = true; }
        ~TAsmGuard() { Flag = false; }
    } guard(InAsmBlock);
    constexpr TKindSet asmKinds = GeneralKinds | TKindSet{ekLabel};
    enum class TDotScope { None, Member, Unit, Fresh, Unknown };
    NextToken();
    int line = TokenLine;
    bool instructionStart = true;
    bool quoted = false;                // inside "..." text
    TAbsElement* previous = nullptr;    // the element of the name just read
    int previousUnit = -1;              // the unit the name just read names (-2 System)
    TAbsElement* cast = nullptr;        // the type before an open "(", for TFoo(eax).Field
    TDotScope dot = TDotScope::None;    // what the name after a dot belongs to
    TAbsElement* dotType = nullptr;
    int dotUnit = -1;
    for (;;) {
        if (TokenKind == tkEndOfInput) SyntaxError(80);
        if (TokenLine != line) {
            line = TokenLine;
            instructionStart = true;
            quoted = false;
            cast = nullptr;
        }
        if (TokenIs("end") && !quoted) {
            if (PrevTokenKind != tkAt) return;
            TTokenKind kind;
            std::string_view text;
            PeekToken(kind, text);
            if (kind == tkSemicolon) return;
        }
        TAbsElement* element = nullptr;
        int unit = -1;
        const TDotScope scope = dot;
        dot = TDotScope::None;
        switch (TokenKind) {
        case tkIdentifier: {
            if (quoted || PrevTokenKind == tkAt) break;
            if (instructionStart) {
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                // A label before the instruction, a prefix, or the opcode.
                if (next != tkColon && !IsAsmPrefix(TokenText)) instructionStart = false;
                break;
            }
            const bool escaped = TokenText.front() == '&';
            if (!escaped && (IsAsmWord(TokenText) || ReservedCode(TokenText) != kwNone)) break;
            // The letters of a number such as 0FFh or 1Eh.
            if (TokenStart != nullptr && TokenStart > Source.data() && TokenStart < Source.data() + Source.size() &&
                std::isalnum(static_cast<unsigned char>(TokenStart[-1])))
                break;
            const std::string_view name = StripAmpersand(TokenText);
            TAbsElement* qualifier = nullptr;
            int moduleFilter = -1;
            if (scope == TDotScope::Member) qualifier = dotType;
            if (scope == TDotScope::Unit) moduleFilter = dotUnit;
            if (scope == TDotScope::Unknown || (scope == TDotScope::Member && qualifier == nullptr)) break;
            if (TokenUnit >= 0 && scope != TDotScope::Member && scope != TDotScope::Unit) {
                // A unit name that nothing of the module's own scopes hides.
                unit = TokenUnit;
                break;
            }
            int kind = 0;
            TAbsElement* withTarget = nullptr;
            element = FFinder->FindIdentifier(name, false, false, 0, -1, asmKinds, qualifier, moduleFilter,
                                              GetLocation(), true, false, kind, withTarget);
            if (withTarget != nullptr) RecordReadName(withTarget, {});
            if (element != nullptr) {
                RecordReadName(element, name);
            } else if (scope != TDotScope::Member && scope != TDotScope::Unit) {
                unit = FastSameText(name, "System") ? -2 : FFinder->FindUnit(name);
            }
            break;
        }
        case tkDot:
            if (PrevTokenKind == tkIdentifier && previous != nullptr) {
                dot = TDotScope::Member;
                dotType = MemberScope(previous);
            } else if (PrevTokenKind == tkIdentifier && previousUnit != -1) {
                dot = TDotScope::Unit;
                dotUnit = previousUnit;
            } else if (PrevTokenKind == tkRightBracket) {
                dot = TDotScope::Fresh;  // [eax].Name: the name is looked up afresh
            } else if (PrevTokenKind == tkRightParen && cast != nullptr) {
                dot = TDotScope::Member;
                dotType = MemberScope(cast);
                cast = nullptr;
            } else {
                dot = TDotScope::Unknown;
            }
            break;
        case tkLeftParen:
            if (ElementIs<TPascalType>(previous)) cast = previous;
            break;
        case tkSemicolon:
            if (quoted) break;
            instructionStart = true;
            cast = nullptr;
            break;
        case static_cast<TTokenKind>('"'):
            quoted = !quoted;
            break;
        default:
            break;
        }
        previous = element;
        previousUnit = unit;
        NextToken();
    }
}

// Overloads are not resolved here: the name takes the routine it reaches.
void TCodeParser::RecordReadName(TAbsElement* element, std::string_view name) {
    auto* e = ElementAs<TAbsBaseElement>(element);
    if (e == nullptr) return;
    e->AddTaggedReference(GetLocation(), LoopTag(rtRead));
    RecordBadCase(e, name);
    MarkUnitUsed(e->GetModuleIndex());
}

}  // namespace vordin
