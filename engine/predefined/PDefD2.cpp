#include "engine/predefined/PDefD2.h"

namespace vordin {

void DeclareSystemD2() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
