#include "engine/predefined/PDefD3.h"

namespace vordin {

void DeclareSystemD3() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
