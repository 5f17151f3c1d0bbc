#include "platform/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

extern char** environ;

namespace vordin {

bool ShellOpen(const std::string& target) {
    pid_t pid = 0;
    std::string arg = target;
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void Beep() {
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

}  // namespace vordin
