#include "engine/keywords/PKeyD14W.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD14W(std::string_view word, int& code) { return RecognizeReservedWord<16>(word, code); }

}  // namespace vordin
