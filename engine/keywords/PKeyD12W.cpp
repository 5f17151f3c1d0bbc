#include "engine/keywords/PKeyD12W.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD12W(std::string_view word, int& code) { return RecognizeReservedWord<15>(word, code); }

}  // namespace vordin
