#include "engine/predefined/PDefD11N.h"

namespace vordin {

void DeclareSystemD11N() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
