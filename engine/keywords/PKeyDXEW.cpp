#include "engine/keywords/PKeyDXEW.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXEW(std::string_view word, int& code) { return RecognizeReservedWord<17>(word, code); }

}  // namespace vordin
