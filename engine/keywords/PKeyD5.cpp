#include "engine/keywords/PKeyD5.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD5(std::string_view word, int& code) { return RecognizeReservedWord<5>(word, code); }

}  // namespace vordin
