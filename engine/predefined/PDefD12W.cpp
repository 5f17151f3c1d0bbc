#include "engine/predefined/PDefD12W.h"

namespace vordin {

void DeclareSystemD12W() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
