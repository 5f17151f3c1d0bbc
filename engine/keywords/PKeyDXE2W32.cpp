#include "engine/keywords/PKeyDXE2W32.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXE2W32(std::string_view word, int& code) { return RecognizeReservedWord<18>(word, code); }

}  // namespace vordin
