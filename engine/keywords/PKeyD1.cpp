/*
 * Binds the shared recognizer template to the table of target 1.
 */
#include "engine/keywords/PKeyD1.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD1(std::string_view word, int& code) { return RecognizeReservedWord<1>(word, code); }

}  // namespace vordin
