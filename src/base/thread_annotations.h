#pragma once

// What a lock guards, said so that clang's -Wthread-safety checks it
// (`make thread-safety`); other compilers read nothing into it.

#if defined(__clang__)
#define TALVENMARK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TALVENMARK_THREAD_ANNOTATION(x)
#endif

// A type that is a lock.
#define CAPABILITY(name) TALVENMARK_THREAD_ANNOTATION(capability(name))
// A type that holds a lock for as long as it lives.
#define SCOPED_CAPABILITY TALVENMARK_THREAD_ANNOTATION(scoped_lockable)
// A member read and written only with `lock` held.
#define GUARDED_BY(lock) TALVENMARK_THREAD_ANNOTATION(guarded_by(lock))
// A function called with the locks held, and left with them held.
#define REQUIRES(...) TALVENMARK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes the locks, or lets them go.
#define ACQUIRE(...) TALVENMARK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TALVENMARK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function called without the locks, which it takes itself.
#define EXCLUDES(...) TALVENMARK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
