#include "engine/keywords/PKeyDXE3W32.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXE3W32(std::string_view word, int& code) { return RecognizeReservedWord<21>(word, code); }

}  // namespace vordin
