#include "engine/predefined/PDefBP7.h"

namespace vordin {

void DeclareSystemBP7() {
    // Borland Pascal 7 predefines nothing.
}

}  // namespace vordin
