#include "engine/predefined/PDefDXE3OSX.h"

namespace vordin {

void DeclareSystemDXE3OSX() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
