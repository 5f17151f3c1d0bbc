#include "engine/keywords/PKeyD11W.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD11W(std::string_view word, int& code) { return RecognizeReservedWord<13>(word, code); }

}  // namespace vordin
