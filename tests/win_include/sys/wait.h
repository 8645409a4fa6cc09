// For the Windows build of the tests: system() and pclose() there hand back the program's exit
// code itself, so the POSIX status macros the tests read it through are the identity.
#pragma once
#define WIFEXITED(status) 1
#define WEXITSTATUS(status) (status)
#define WIFSIGNALED(status) 0
