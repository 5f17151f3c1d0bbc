#include "engine/keywords/PKeyD8.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD8(std::string_view word, int& code) { return RecognizeReservedWord<8>(word, code); }

}  // namespace vordin
