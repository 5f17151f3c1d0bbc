#include "engine/predefined/PDefD9W.h"

namespace vordin {

void DeclareSystemD9W() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
