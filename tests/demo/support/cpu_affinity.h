// Picking a few of the CPUs this process may use, as `taskset -c 0-3` does for a program run
// from a shell, for the recording tests and the whole-run benchmark.
#pragma once

#include <sched.h>

// The first `count` CPUs of `allowed`, or all of them when it has fewer.
inline cpu_set_t first_cpus(const cpu_set_t& allowed, int count) {
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return chosen;
}
