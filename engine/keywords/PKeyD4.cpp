#include "engine/keywords/PKeyD4.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD4(std::string_view word, int& code) { return RecognizeReservedWord<4>(word, code); }

}  // namespace vordin
