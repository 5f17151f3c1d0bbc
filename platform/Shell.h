// Handing a document or web address to the desktop, and the alert sound.
#pragma once

#include <string>

namespace vordin {

// Starts xdg-open on target without waiting for it; false when it cannot be started.
bool ShellOpen(const std::string& target);
void Beep();

}  // namespace vordin
