#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void SetCurrentThreadPriority(ThreadPriority priority) {
    // On Linux a thread's nice value is its own, addressed by its thread id.
    const int nice_value = priority == ThreadPriority::kHighest ? -5 : priority == ThreadPriority::kLowest ? 10 : 0;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, tid, nice_value);  // refused where not permitted
}
