// Reserved words and directive words of the selected target compiler, with their keyword codes.
// The state is process-wide and unlocked: select the target before a run, query from one thread.
#pragma once

#include <string_view>

#include "engine/keywords/PKeyCodes.h"
#include "support/GHash.h"

namespace vordin {

// Selects the recognizer and the directive words of target (0 .. 23). Any other number selects
// a recognizer that accepts no word and an empty directive set.
void SetKeywordTarget(int target);

bool IsReservedWord(std::string_view word);
// A reserved word other than "as", "in", "is" and "on".
bool IsStrictReservedWord(std::string_view word);
// The keyword code of a reserved word of the selected target; 0 for any other word.
int GetReservedWordCode(std::string_view word);
// The keyword code of a directive word of the selected target; 0 for any other word.
int GetDirectiveCode(std::string_view word);

// The recognizer of the selected target; one that accepts nothing before the first selection.
TReservedWordProc ReservedWordProc();
// All directive words with their codes, and those of the selected target.
const THashDictionary& Directives();
const THashDictionary& TargetDirectives();

}  // namespace vordin
