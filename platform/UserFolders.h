// The user's folders after the XDG conventions, and the running program's file.
#pragma once

#include <string>

namespace vordin {

// $XDG_CONFIG_HOME, else $HOME/.config; empty without either. No trailing "/".
std::string XdgConfigFolder();
// $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of user-dirs.dirs in the config folder, else $HOME/Documents;
// empty without a home folder. No trailing "/".
std::string XdgDocumentsFolder();
// The running program's file from /proc/self/exe; empty when it cannot be read.
std::string ExecutablePath();

}  // namespace vordin
