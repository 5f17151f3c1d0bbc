#include "engine/keywords/PKeyD10W.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD10W(std::string_view word, int& code) { return RecognizeReservedWord<11>(word, code); }

}  // namespace vordin
