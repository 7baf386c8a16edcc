// What the browser build's C library declares but does not define. The browser has no processes
// to place on processors: asking for the affinity fails, and callers fall back to the thread count.
#include <sched.h>

#include <cerrno>

extern "C" {

int sched_getaffinity(pid_t, size_t, cpu_set_t*) {
    errno = ENOSYS;
    return -1;
}

int __sched_cpucount(size_t, const cpu_set_t*) { return 0; }

}  // extern "C"
