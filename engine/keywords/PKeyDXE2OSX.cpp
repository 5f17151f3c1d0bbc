#include "engine/keywords/PKeyDXE2OSX.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXE2OSX(std::string_view word, int& code) { return RecognizeReservedWord<20>(word, code); }

}  // namespace vordin
