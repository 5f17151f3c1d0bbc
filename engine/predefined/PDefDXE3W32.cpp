#include "engine/predefined/PDefDXE3W32.h"

namespace vordin {

void DeclareSystemDXE3W32() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
