// The scheduling priority of the calling thread, raised for a music stream that plays
// and lowered for one that fades out. Where the system does not permit the change (an
// unprivileged process cannot raise a priority), the thread keeps the one it has: a
// priority is a hint, never an error.
#pragma once

enum class ThreadPriority { kLowest, kNormal, kHighest };

void SetCurrentThreadPriority(ThreadPriority priority);
