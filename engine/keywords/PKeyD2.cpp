#include "engine/keywords/PKeyD2.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD2(std::string_view word, int& code) { return RecognizeReservedWord<2>(word, code); }

}  // namespace vordin
