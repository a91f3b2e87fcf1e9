#pragma once
// Minor page faults of this process so far. A benchmark whose work fills
// memory fresh from the system each time (a 64 MiB script read into a new
// buffer, a map opened after the memory of the one before was given back)
// pays the kernel for every page it touches first; that price moves with
// the machine (a virtual machine, its load, huge pages) and not with the
// code, so such benchmarks report how many faults they took.
#include <sys/resource.h>

inline long MinorFaultsSoFar()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}
