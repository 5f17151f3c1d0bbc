#include "PCodDir.h"

#include <algorithm>
#include <vector>

#include "PFile.h"
#include "support/GAsmCode.h"
#include "support/GSList.h"
#include "support/GString.h"

namespace vordin {

const std::array<std::string_view, SwitchNameCount> LongSwitchNames = {
    "ALIGN",       "BOOLEVAL",       "ASSERTIONS", "DEBUGINFO",        "E",           "F",
    "G",           "LONGSTRINGS",    "HINTS",      "IOCHECKS",         "WRITEABLECONST", "K",
    "LOCALSYMBOLS", "TYPEINFO",      "N",          "OPTIMIZATION",     "OPENSTRINGS", "OVERFLOWCHECKS",
    "RANGECHECKS", "S",              "TYPEDADDRESS", "SAFEDIVIDE",     "VARSTRINGSCHECKS", "WARNINGS",
    "STACKFRAMES", "EXTENDEDSYNTAX", "REFERENCEINFO", "DEFINITIONINFO", "MINENUMSIZE",
};

const std::array<std::string_view, SwitchNameCount> ShortSwitchNames = {
    "A", "B", "C", "D", "E", "F", "G", "H",        "HINTS", "I", "J",  "K", "L", "M", "N",
    "O", "P", "Q", "R", "S", "T", "U", "V", "WARNINGS", "W",     "X", "Y", "YD", "Z",
};

namespace {

constexpr std::string_view Blanks = " \t\r\n";

bool HasBlank(std::string_view text) { return text.find_first_of(Blanks) != std::string_view::npos; }

// Position of the first occurrence of sub at or after from, ignoring case; npos when none.
std::size_t FindText(std::string_view text, std::string_view sub, std::size_t from = 0) {
    if (sub.empty() || sub.size() > text.size()) return std::string_view::npos;
    const unsigned char first = FoldByte(static_cast<unsigned char>(sub[0]));
    for (std::size_t i = from; i + sub.size() <= text.size(); ++i)
        if (FoldByte(static_cast<unsigned char>(text[i])) == first && FastSameText(text.substr(i, sub.size()), sub))
            return i;
    return std::string_view::npos;
}

// Replaces every occurrence of from, ignoring case, in one left-to-right pass; true when any.
bool ReplaceAllText(std::string& text, std::string_view from, std::string_view to) {
    std::size_t p = FindText(text, from);
    if (p == std::string::npos) return false;
    std::string out;
    std::size_t done = 0;
    while (p != std::string::npos) {
        out.append(text, done, p - done);
        out += to;
        done = p + from.size();
        p = FindText(text, from, done);
    }
    out.append(text, done);
    text = std::move(out);
    return true;
}

void ReplaceUntilStable(std::string& text, std::string_view from, std::string_view to) {
    while (ReplaceAllText(text, from, to)) {
    }
}

// Replaces each call opener (and its argument up to the first ")" after at least one character)
// by the given truth value; an opener without such ")" swallows the rest of the text.
void ReplaceCalls(std::string& text, std::string_view opener, std::string_view value) {
    for (std::size_t p = FindText(text, opener); p != std::string::npos; p = FindText(text, opener)) {
        const std::size_t close = text.find(')', p + opener.size() + 1);
        const std::size_t end = close == std::string::npos ? text.size() : close + 1;
        text.replace(p, end - p, value);
    }
}

int SwitchIndex(std::string_view name, const std::array<std::string_view, SwitchNameCount>& names) {
    for (int i = 0; i < SwitchNameCount; ++i)
        if (FastSameText(names[static_cast<std::size_t>(i)], name)) return i;
    return -1;
}

bool IsSwitchName(std::string_view name) {
    return SwitchIndex(name, LongSwitchNames) >= 0 || SwitchIndex(name, ShortSwitchNames) >= 0;
}

// Name of a switch state such as "R-" (the text less its last character, trimmed); empty when the
// piece is not a switch state.
std::string_view SwitchStateName(std::string_view piece) {
    piece = TrimView(piece);
    if (piece.size() < 2) return {};
    const std::string_view name = TrimView(piece.substr(0, piece.size() - 1));
    return IsSwitchName(name) ? name : std::string_view();
}

std::string IfDefMessage(std::string_view directive) {
    return "Missing or invalid conditional symbol in " + std::string(directive) + " directive";
}

}  // namespace

void AddPredefinedSymbols(TTargetVersion target, TStringList& list) {
    static const std::initializer_list<std::string_view> table[24] = {
        {"CPU86", "CPU87", "VER70"},
        {"CPU386", "VER80", "WINDOWS"},
        {"CPU86", "CPU87", "VER90", "WIN32"},
        {"CPU386", "VER100", "WIN32"},
        {"CPU386", "VER120", "WIN32"},
        {"CPU386", "VER130", "WIN32"},
        {"CPU386", "CONDITIONALEXPRESSIONS", "MSWINDOWS", "VER140", "WIN32"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER150", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER160"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER170", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER170"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER180", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER180"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER180", "VER185", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER190"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "UNICODE", "VER200", "WIN32"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "UNICODE", "VER210", "WIN32"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "UNICODE", "VER220", "WIN32"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MSWINDOWS", "UNICODE", "VER230",
         "WIN32"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPUX64", "DCC", "MSWINDOWS", "UNICODE", "VER230", "WIN64"},
        {"ALIGN_STACK", "ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MACOS", "MACOS32",
         "PC_MAPPED_EXCEPTIONS", "POSIX", "POSIX32", "UNICODE", "VER230"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MSWINDOWS", "UNICODE", "VER240",
         "WIN32"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPUX64", "DCC", "MSWINDOWS", "UNICODE", "VER240", "WIN64"},
        {"ALIGN_STACK", "ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MACOS", "MACOS32",
         "PC_MAPPED_EXCEPTIONS", "POSIX", "POSIX32", "UNICODE", "VER240"},
    };
    list.Add("_QUENDAL_");
    if (target < 0 || target > 23) return;
    for (auto symbol : table[target]) list.Add(symbol);
}

bool NeedsMsdosSymbol(TTargetVersion target, const TStringList& list) {
    return target == 0 && list.IndexOf("MSDOS") < 0 && list.IndexOf("WINDOWS") < 0 && list.IndexOf("DPMI") < 0;
}

TDirectiveHandler::TDirectiveHandler(std::string_view defines, const TStringList& projectSwitches,
                                     std::string_view ifExpressions, TTargetVersion target)
    : FTarget(target), FDefines(defines), FProjectSwitches(projectSwitches), FIFExpressions(ifExpressions) {
    FSymbols.Sorted = true;
    FSymbols.Duplicates = TDuplicates::dupIgnore;
    FSwitchStates.Sorted = true;
    FSwitchStates.Duplicates = TDuplicates::dupIgnore;
    FTrueExpressions.Sorted = true;
    FTrueExpressions.Duplicates = TDuplicates::dupIgnore;
    // Empty items would match everywhere; they are dropped.
    TStringList expressions;
    SemicolonTextToTrimmedList(NormalizeSemicolonList(FIFExpressions), expressions);
    for (const auto& item : expressions.Items)
        if (!item.Text.empty()) FTrueExpressions.Add(item.Text);
    Reset();
}

void TDirectiveHandler::Reset() {
    FSymbols.Clear();
    TStringList defines;
    SemicolonTextToTrimmedList(FDefines, defines);
    for (const auto& item : defines.Items)
        if (!item.Text.empty()) FSymbols.Add(item.Text);
    AddPredefinedSymbols(FTarget, FSymbols);
    if (NeedsMsdosSymbol(FTarget, FSymbols)) FSymbols.Add("MSDOS");
    FSwitchStates.Clear();
    for (const auto& item : FProjectSwitches.Items) FSwitchStates.Add(item.Text);
    FBlockStack.Clear();
}

bool TDirectiveHandler::IsSwitchOn(std::string_view state) const {
    int index = 0;
    return FSwitchStates.Find(state, index);
}

bool TDirectiveHandler::IsDefined(std::string_view symbol) const {
    int index = 0;
    return FSymbols.Find(symbol, index);
}

void TDirectiveHandler::CheckBlocksClosed() const {
    if (FBlockStack.Count() > 0) throw EEndifDirectiveMissing("$ENDIF directive missing");
}

bool TDirectiveHandler::Included() const { return FBlockStack.Count() == 0 || FBlockStack.Top().State == 1; }

bool TDirectiveHandler::EnclosingIncluded() const {
    return FBlockStack.Count() <= 1 || FBlockStack.Peek(1).State == 1;
}

int TDirectiveHandler::TopKind() const { return FBlockStack.Count() == 0 ? 0 : FBlockStack.Top().Kind; }

int TDirectiveHandler::HandleDirective(std::string_view text, std::string& fileName) {
    text = TrimView(text);
    const std::string first = ExtractWord(1, text, Blanks);
    if (FastSameText(first, "DEFINE") || FastSameText(first, "UNDEF")) {
        if (!Included()) return drNoChange;
        const bool define = FastSameText(first, "DEFINE");
        if (!HasBlank(text))
            throw EDirectiveError(IfDefMessage(define ? "'$DEFINE'" : "'$UNDEF'"));
        const std::string symbol = ExtractWord(2, text, Blanks);
        if (define) {
            FSymbols.Add(symbol);
        } else {
            int index = 0;
            if (FSymbols.Find(symbol, index)) FSymbols.Delete(index);
        }
        return drNoChange;
    }
    if (FastSameText(first, "IFDEF")) return HandleIfDef(text, false);
    if (FastSameText(first, "IFNDEF")) return HandleIfDef(text, true);
    if (FastSameText(first, "IF")) return HandleIf(text);
    if (FastSameText(first, "IFOPT")) {
        const std::uint16_t state = Included() && IsSwitchOn(ExtractWord(2, text, Blanks)) ? 1 : 2;
        FBlockStack.Push({state, 5});
        return state;
    }
    if (FastSameText(first, "ELSE")) {
        // Words after ELSE are a comment, except that "ELSE IF expr" in an $IF block is taken as
        // $ELSEIF: libraries write IF, ELSE IF, ELSE and mean a chain.
        const std::string second = ExtractWord(2, text, Blanks);
        const int kind = TopKind();
        if (FTarget >= 6 && (kind == 6 || kind == 7) && FastSameText(second, "IF")) {
            const auto expression = TrimView(TrimView(text.substr(4)).substr(2));
            return HandleElseIf(expression, !expression.empty());
        }
        return HandleElse();
    }
    if (FastSameText(first, "ELSEIF")) return HandleElseIf(text.substr(std::min<std::size_t>(6, text.size())), HasBlank(text));
    if (FastSameText(first, "ENDIF")) return HandleEndif();
    if (FastSameText(first, "IFEND")) return HandleIfEnd();
    if (Included()) HandleSwitchOrFile(text, fileName);
    return drNoChange;
}

int TDirectiveHandler::HandleIfDef(std::string_view text, bool negated) {
    std::uint16_t state = 2;
    if (Included()) {
        if (!HasBlank(text)) throw EDirectiveError(IfDefMessage(negated ? "$IFnDEF" : "$IFDEF"));
        state = IsDefined(ExtractWord(2, text, Blanks)) != negated ? 1 : 2;
    }
    FBlockStack.Push({state, 1});
    return state;
}

int TDirectiveHandler::HandleIf(std::string_view text) {
    std::uint16_t state = 2;
    if (Included()) {
        if (FTarget < 6) throw EDirectiveError("Invalid compiler directive 'IF'");
        if (!HasBlank(text)) throw EDirectiveError(IfDefMessage("'$IF'"));
        state = EvaluateIfExpression(TrimView(text.substr(3))) ? 1 : 2;
    }
    FBlockStack.Push({state, 6});
    return state;
}

int TDirectiveHandler::HandleElse() {
    if (!EnclosingIncluded()) return drExclude;
    const int kind = TopKind();
    if (kind == 0 || kind == 4) throw EDirectiveError("Invalid compiler directive: '$ELSE'");
    const std::uint16_t newKind = kind == 6 || kind == 7 ? 4 : 3;
    switch (FBlockStack.Top().State) {
        case 1:
            FBlockStack.SetTop({2, newKind});
            return drExclude;
        case 2:
            FBlockStack.SetTop({1, newKind});
            return drInclude;
        default:
            return drNoChange;
    }
}

int TDirectiveHandler::HandleElseIf(std::string_view expression, bool hasExpression) {
    if (!EnclosingIncluded()) return drExclude;
    if (FTarget < 6) throw EDirectiveError("Invalid compiler directive 'ELSEIF'");
    const int kind = TopKind();
    if (kind != 1 && kind != 2 && kind != 5 && kind != 6 && kind != 7)
        throw EDirectiveError("Invalid compiler directive: '$ELSEIF'");
    if (!hasExpression) throw EDirectiveError(IfDefMessage("'$ELSEIF'"));
    switch (FBlockStack.Top().State) {
        case 1:
            FBlockStack.SetTop({3, 7});
            return drExcludeDone;
        case 2:
            if (!EvaluateIfExpression(TrimView(expression))) return drExclude;
            FBlockStack.SetTop({1, 7});
            return drInclude;
        default:
            return drNoChange;
    }
}

int TDirectiveHandler::HandleEndif() {
    if (Included()) {
        const int kind = TopKind();
        if (kind == 0) throw EDirectiveError("Invalid compiler directive: '$ENDIF'");
        if ((kind == 4 || kind == 6 || kind == 7) && FTarget <= 20)
            throw EDirectiveError("$IFEND expected but $ENDIF found");
    }
    return Pop();
}

int TDirectiveHandler::HandleIfEnd() {
    if (EnclosingIncluded()) {
        if (FTarget < 6) throw EDirectiveError("Invalid compiler directive 'IFEND'");
        if (FBlockStack.Count() == 0) throw EDirectiveError("Invalid compiler directive: '$IFEND'");
    }
    return Pop();
}

int TDirectiveHandler::Pop() {
    FBlockStack.Drop();
    return Included() ? drInclude : drExclude;
}

void TDirectiveHandler::HandleSwitchOrFile(std::string_view text, std::string& fileName) {
    if (text.empty()) return;
    std::string_view name, value;
    if (!HasBlank(text)) {
        // A combined switch directive such as R-,H- sets every switch it names.
        if (text.find(',') != std::string_view::npos) {
            std::vector<std::string_view> pieces;
            for (std::size_t from = 0;;) {
                const auto comma = text.find(',', from);
                pieces.push_back(TrimView(text.substr(from, comma - from)));
                if (comma == std::string_view::npos) break;
                from = comma + 1;
            }
            bool allStates = true;
            for (auto piece : pieces) allStates = allStates && !SwitchStateName(piece).empty();
            if (allStates) {
                for (auto piece : pieces) SetSwitch(SwitchStateName(piece), piece.substr(piece.size() - 1));
                return;
            }
        }
        name = TrimView(text.substr(0, text.size() - 1));
        value = text.substr(text.size() - 1);
    } else {
        const auto blank = text.find_first_of(Blanks);
        name = text.substr(0, blank);
        const auto quote = text.find('\'');
        if (quote != std::string_view::npos) {
            const auto close = text.find('\'', quote + 1);
            value = text.substr(quote + 1, close == std::string_view::npos ? std::string_view::npos : close - quote - 1);
        } else {
            const auto start = text.find_first_not_of(Blanks, blank);
            value = text.substr(start, text.find_first_of(Blanks, start) - start);
        }
    }
    if (SetSwitch(name, value) || value.empty()) return;
    if (FastSameText(name, "R")) {
        // A name without extension gets ".res".
        fileName = ExtractFileExt(value).empty() ? ChangeFileExt(value, ".res") : std::string(value);
    } else if (FastSameText(name, "RESOURCE") || FastSameText(name, "L") || FastSameText(name, "LINK")) {
        fileName = std::string(value);
    }
}

bool TDirectiveHandler::SetSwitch(std::string_view name, std::string_view value) {
    const int longIndex = SwitchIndex(name, LongSwitchNames);
    if (longIndex >= 0) name = ShortSwitchNames[static_cast<std::size_t>(longIndex)];
    const int index = SwitchIndex(name, ShortSwitchNames);
    if (index < 0) return false;
    const std::string shortName(ShortSwitchNames[static_cast<std::size_t>(index)]);
    if (FastSameText(value, "ON") || value == "+") {
        ReplaceSwitchState(shortName + "-", shortName + "+");
        return true;
    }
    if (FastSameText(value, "OFF") || value == "-") {
        ReplaceSwitchState(shortName + "+", shortName + "-");
        return true;
    }
    return false;
}

void TDirectiveHandler::ReplaceSwitchState(const std::string& off, const std::string& on) {
    int index = 0;
    if (FSwitchStates.Find(off, index)) FSwitchStates.Delete(index);
    FSwitchStates.Add(on);
}

bool TDirectiveHandler::EvaluateIfExpression(std::string_view expression) const {
    std::string text = UpperCaseAscii(expression);
    for (bool changed = true; changed;) {
        changed = ReplaceAllText(text, "  ", " ");
        changed = ReplaceAllText(text, "( ", "(") || changed;
        changed = ReplaceAllText(text, " )", ")") || changed;
    }
    const bool pointer8 = FTarget == 19 || FTarget == 22;
    ReplaceAllText(text, "SIZEOF(POINTER) = 8", pointer8 ? "TRUE" : "FALSE");
    ReplaceAllText(text, "SIZEOF(POINTER) = 4", pointer8 ? "FALSE" : "TRUE");
    // Replacing by "TRUE" or "FALSE" makes no new "DEFINED("; a symbol not in the text is in no call.
    if (FindText(text, "DEFINED(") != std::string::npos) {
        std::string folded = FoldedText(text);
        const auto replace = [&](const std::string& symbol, std::string_view opener, std::string_view value) {
            if (!symbol.empty() && folded.find(FoldedText(symbol)) == std::string::npos) return;
            if (ReplaceAllText(text, std::string(opener) + symbol + ")", value)) folded = FoldedText(text);
        };
        for (const auto& symbol : FSymbols.Items) replace(symbol.Text, "NOT DEFINED(", "FALSE");
        for (const auto& symbol : FSymbols.Items) replace(symbol.Text, "DEFINED(", "TRUE");
    }
    for (const auto& item : FTrueExpressions.Items) ReplaceAllText(text, item.Text, "TRUE");
    ReplaceCalls(text, "NOT DEFINED(", "TRUE");
    ReplaceCalls(text, "DEFINED(", "FALSE");
    const auto unwrap = [&text] {
        for (bool changed = true; changed;) {
            changed = ReplaceAllText(text, "(TRUE)", "TRUE");
            changed = ReplaceAllText(text, "(FALSE)", "FALSE") || changed;
        }
    };
    unwrap();
    ReplaceAllText(text, "NOT FALSE", "TRUE");
    ReplaceAllText(text, "NOT TRUE", "FALSE");
    // "and" binds tighter than "or" and "xor".
    static constexpr std::string_view rules[][2] = {
        {"TRUE AND TRUE", "TRUE"},   {"FALSE AND FALSE", "FALSE"}, {"TRUE AND FALSE", "FALSE"},
        {"FALSE AND TRUE", "FALSE"}, {"TRUE OR TRUE", "TRUE"},     {"FALSE OR FALSE", "FALSE"},
        {"TRUE OR FALSE", "TRUE"},   {"FALSE OR TRUE", "TRUE"},    {"TRUE XOR TRUE", "FALSE"},
        {"FALSE XOR FALSE", "FALSE"}, {"TRUE XOR FALSE", "TRUE"},  {"FALSE XOR TRUE", "TRUE"},
    };
    for (const auto& rule : rules) ReplaceUntilStable(text, rule[0], rule[1]);
    unwrap();
    return FastSameText(text, "TRUE");
}

}  // namespace vordin
