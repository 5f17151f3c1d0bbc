// Compiler directives and conditional compilation of one module's scan.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "PSymSet.h"
#include "platform/VordinError.h"
#include "support/BUtils.h"
#include "support/GStack.h"
#include "support/StringList.h"

namespace vordin {

class EDirectiveError : public EVordinError {
public:
    using EVordinError::EVordinError;
};

class EEndifDirectiveMissing : public EVordinError {
public:
    using EVordinError::EVordinError;
};

inline constexpr int SwitchNameCount = 30;
// Long switch names and, at the same index, the short names used in switch states (a switch without a
// short name, $SCOPEDENUMS, keeps its long one).
extern const std::array<std::string_view, SwitchNameCount> LongSwitchNames;
extern const std::array<std::string_view, SwitchNameCount> ShortSwitchNames;

// Appends the conditional symbols that the target compiler predefines, "_QUENDAL_" first.
void AddPredefinedSymbols(TTargetVersion target, TStringList& list);
// True for target 0 when the list holds none of MSDOS, WINDOWS, DPMI.
bool NeedsMsdosSymbol(TTargetVersion target, const TStringList& list);
// Appends the names that a $IF or $ELSEIF expression reads (views into expression, dotted names
// whole): not the symbol tested by Defined, nor the operator words, numbers, strings, or the
// functions Declared, SizeOf, High, Low and Ord that the expression calls.
void AddIfExpressionNames(std::string_view expression, std::vector<std::string_view>& names);
// True when the directive (its text without "{$" and the closer) opens, switches or closes a conditional block.
bool IsConditionalDirective(std::string_view text);
// True when name, one of those names (a view into text), is the argument of Declared(...).
bool IsDeclaredArgument(std::string_view text, std::string_view name);


// True when the target's System declares CompilerVersion and RTLVersion (Delphi 6 on).
bool HasVersionConstants(TTargetVersion target);

// Answers Declared(X) where the scan of a module stands: the module, through its parse.
class IDeclaredNames {
public:
    virtual bool IsDeclared(std::string_view name) = 0;

protected:
    ~IDeclaredNames() = default;
};

// Results of HandleDirective for the scanner. drWait: the expression tests Declared(X) while the handler
// waits for its answers (SetWaitForDeclared): nothing has changed, and the directive is to be handled again
// with the names to ask.
enum : int { drNoChange = 0, drInclude = 1, drExclude = 2, drExcludeDone = 3, drWait = 4 };

// One token of a $IF expression: a word (name or number), a quoted string, a two-character
// comparison or any other character.
struct TIfToken {
    std::string_view Text;
    bool BlankBefore = false;
};

class TDirectiveHandler {
public:
    TDirectiveHandler(std::string_view defines, const TStringList& projectSwitches, std::string_view ifExpressions,
                      TTargetVersion target);

    // Back to the project's defines and switches plus the target's symbols, with no open block.
    void Reset();
    // Interprets one directive (text without "{$" or "(*$" and the closer); fileName receives the
    // resource or link file that a directive names, names (when given) the names of a $IF or $ELSEIF
    // expression that is read: not inside an excluded branch, nor an $ELSEIF after a taken branch.
    // Returns drNoChange, drInclude or drExclude(Done).
    int HandleDirective(std::string_view text, std::string& fileName, std::vector<std::string_view>* names = nullptr);
    bool IsSwitchOn(std::string_view state) const;
    bool IsDefined(std::string_view symbol) const;
    void CheckBlocksClosed() const;
    bool EvaluateIfExpression(std::string_view expression) const;

    TTargetVersion Target() const { return FTarget; }
    // The symbols defined, folded, in order.
    std::vector<std::string> Symbols() const { return FSymbols.Names(); }
    const TStringList& SwitchStates() const { return FSwitchStates; }
    const TStringList& TrueExpressions() const { return FTrueExpressions; }
    int OpenBlocks() const { return FBlockStack.Count(); }
    // The bytes of the keys of its tables of results and of sets of symbols: they grow with the directives
    // read, not with the symbols defined.
    std::size_t KeptBytes() const;
    // Counts the changes of the switch states: a caller that follows one switch asks IsSwitchOn again
    // only when it moved.
    std::uint32_t SwitchChanges() const { return FSwitchChanges; }

    // Declared(X): the answer depends on the place of the directive, which only the parse knows: the
    // names asked (the module being scanned, where its parse stands). Without them X is not declared, or,
    // while the handler waits for answers, the directive waits (drWait).
    void SetDeclaredNames(IDeclaredNames* names) { FDeclaredNames = names; }
    void SetWaitForDeclared(bool wait) { FWaitForDeclared = wait; }
    bool DeclaredValue(std::string_view name) const;

    // The state a module's scan leaves in the handler (symbols, switches, open blocks), for a scan that
    // waits while others run.
    struct TScanState;
    void SaveScanState(TScanState& state) const;
    void RestoreScanState(TScanState& state);
    // The scan whose state the handler holds.
    const void* ScanOwner = nullptr;

private:
    struct TBlock {
        std::uint16_t State;  // 1 active, 2 waiting, 3 done
        std::uint16_t Kind;   // 1 $IFDEF/$IFNDEF, 3/4 $ELSE, 5 $IFOPT, 6 $IF, 7 $ELSEIF
    };

    bool Included() const;
    bool EnclosingIncluded() const;
    int TopKind() const;
    int HandleIfDef(std::string_view text, bool negated);
    int HandleIf(std::string_view text, std::vector<std::string_view>* names);
    int HandleElse();
    int HandleElseIf(std::string_view expression, bool hasExpression, std::vector<std::string_view>* names);
    int HandleEndif();
    int HandleIfEnd();
    int Pop();
    void HandleSwitchOrFile(std::string_view text, std::string& fileName);
    // Sets the switch of name (long or short) when value is ON, OFF, "+" or "-"; longIndex (when given)
    // receives the index of name in LongSwitchNames, -1 for none.
    bool SetSwitch(std::string_view name, std::string_view value, int* longIndex = nullptr);
    void ReplaceSwitchState(const std::string& off, const std::string& on);
    // Ends the run for a value that a switch the analysis follows cannot take.
    void CheckSwitchValue(int longIndex) const;
    bool ReduceIfExpression(std::string_view expression) const;
    // Defines or undefines symbol, and follows the set's number.
    void ChangeSymbol(std::string_view symbol, bool define);
    // Starts the tables of set numbers and results again.
    void NewSetGeneration();

    TTargetVersion FTarget;
    std::string FDefines;
    TStringList FProjectSwitches;
    TSymbolSet FSymbols;
    TStringList FSwitchStates;
    // The count of changes of the switch states: a saved scan state with the current count holds the same list.
    std::uint32_t FSwitchChanges = 0;
    std::string FIFExpressions;
    TStringList FTrueExpressions;
    TStack<TBlock> FBlockStack;
    // The symbols and switch states after a reset.
    struct TResetLists {
        TSymbolSet Symbols;
        std::vector<TStringItem> SwitchStates;
    };
    std::optional<TResetLists> FResetLists;
    // Results of $IF expressions by the expression (after its length) and the number of the set of
    // symbols defined: an include file's $IF, met again in every unit, is reduced once.
    mutable std::unordered_map<std::string, bool> FIfResults;
    // The number of the set of symbols: 0 the set after a reset; a $DEFINE or $UNDEF that changes set n
    // by symbol S leads to the number kept under (n, the change, S), or to a new one, kept with the change
    // back. A number names one set, whatever the units that reach it; the same set reached by other
    // changes may have another number.
    std::uint32_t FSymbolsNumber = 0;
    // A change of the set numbered From: Symbol (folded) defined or undefined. The probe is the same
    // change with the symbol as written, found without a key built.
    struct TSetChange {
        std::uint32_t From;
        bool Define;
        std::string Symbol;
    };
    struct TSetChangeProbe {
        std::uint32_t From;
        bool Define;
        std::string_view Symbol;
    };
    struct TSetChangeHash {
        using is_transparent = void;
        std::size_t operator()(const TSetChange& change) const;
        std::size_t operator()(const TSetChangeProbe& change) const;
    };
    struct TSetChangeEqual {
        using is_transparent = void;
        bool operator()(const TSetChange& a, const TSetChange& b) const;
        bool operator()(const TSetChangeProbe& a, const TSetChange& b) const;
        bool operator()(const TSetChange& a, const TSetChangeProbe& b) const { return (*this)(b, a); }
    };
    // Where a change leads: the set's number, and from the second time the change is made the set too, so
    // that from then on it costs one lookup (an include file's $DEFINEs read again after a reset). Kept
    // the first time, a set would be shared with the handler's, whose next change would copy its path. A
    // change that leaves the set as it was is kept too (its number the same).
    struct TChangedSet {
        std::uint32_t Number;
        std::optional<TSymbolSet> Symbols;
    };
    std::unordered_map<TSetChange, TChangedSet, TSetChangeHash, TSetChangeEqual> FSetChanges;
    std::uint32_t FSetNumbers = 1;     // the next new number
    std::uint32_t FSetGeneration = 0;  // counts the starts of the tables: a number kept from before names nothing
    IDeclaredNames* FDeclaredNames = nullptr;
    bool FWaitForDeclared = false;
    mutable bool FDeclaredAsked = false;  // the expression being reduced tests Declared
    mutable bool FDeclaredWaits = false;  // ... and its answer must wait
    // The tokens of the expression that waits, read again when it is answered (views into its copy).
    mutable std::string FWaitingExpression;
    mutable std::vector<TIfToken> FWaitingTokens;
};

struct TDirectiveHandler::TScanState {
    TSymbolSet Symbols;
    std::uint32_t SymbolsNumber = 0, SetGeneration = 0;
    std::vector<TStringItem> SwitchStates;
    std::uint32_t SwitchesVersion = ~std::uint32_t{0};
    TStack<TBlock> Blocks;
};

}  // namespace vordin
