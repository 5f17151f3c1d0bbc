// The hourglass for the length of a scope, restored on every path.
#pragma once

namespace vordin {

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
    // Restores the cursor before the scope ends (once).
    void Release();

private:
    bool active_ = true;
};

}  // namespace vordin
