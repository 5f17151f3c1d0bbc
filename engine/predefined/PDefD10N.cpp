#include "engine/predefined/PDefD10N.h"

namespace vordin {

void DeclareSystemD10N() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
