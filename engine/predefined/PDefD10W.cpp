#include "engine/predefined/PDefD10W.h"

namespace vordin {

void DeclareSystemD10W() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
