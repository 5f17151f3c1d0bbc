#include "engine/keywords/PKeyD3.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD3(std::string_view word, int& code) { return RecognizeReservedWord<3>(word, code); }

}  // namespace vordin
