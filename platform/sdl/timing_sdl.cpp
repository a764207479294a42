// Scheduling hints for the SDL host's threads.
#include "platform/sdl/timing_sdl.h"

#include <cstdint>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sdlhost {

namespace {

// The kernel's struct sched_attr (sched_setattr(2)); the C library has no wrapper for it.
struct SchedulingAttributes {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime; // for the normal policy: the slice asked for, in nanoseconds
    uint64_t deadline;
    uint64_t period;
};

// A frame is 15 ms and the thread's work in it well under one; the kernel takes 0.1 to 100 ms.
constexpr uint64_t sliceNanoseconds = 300000;

} // namespace

void AskForShortSlices() {
#ifdef SYS_sched_setattr
    SchedulingAttributes attributes{};
    attributes.size = sizeof attributes;
    attributes.policy = 0; // the normal policy, at the thread's own nice value
    attributes.nice = static_cast<int32_t>(getpriority(PRIO_PROCESS, 0));
    attributes.runtime = sliceNanoseconds;
    syscall(SYS_sched_setattr, 0, &attributes, 0u);
#endif
}

} // namespace sdlhost
