#include "engine/predefined/PDefD5.h"

namespace vordin {

void DeclareSystemD5() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
