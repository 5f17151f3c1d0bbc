#include "engine/keywords/PKeyD9N.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD9N(std::string_view word, int& code) { return RecognizeReservedWord<10>(word, code); }

}  // namespace vordin
