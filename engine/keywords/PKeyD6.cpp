#include "engine/keywords/PKeyD6.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD6(std::string_view word, int& code) { return RecognizeReservedWord<6>(word, code); }

}  // namespace vordin
