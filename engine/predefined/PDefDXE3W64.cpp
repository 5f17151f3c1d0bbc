#include "engine/predefined/PDefDXE3W64.h"

namespace vordin {

void DeclareSystemDXE3W64() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
