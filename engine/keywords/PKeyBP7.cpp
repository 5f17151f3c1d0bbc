/*
 * Binds the shared recognizer template to the table of target 0.
 */
#include "engine/keywords/PKeyBP7.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordBP7(std::string_view word, int& code) { return RecognizeReservedWord<0>(word, code); }

}  // namespace vordin
