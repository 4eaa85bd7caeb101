#include "support/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

#ifndef QUILLOW_TEST_TSAN
// The test binary replaces the lock entry points; the replacements forward to
// the next definition after the program's own, glibc's. Looked up on first
// use, as shared libraries lock in their constructors before ours run. (The
// address sanitizer defines the "__pthread_" aliases itself, and leaves them
// unset until it needs them, so they cannot be called directly.)
namespace
{
template <typename Function>
Function next (std::atomic<void*>& cached, const char* name)
{
    auto* f = cached.load (std::memory_order_relaxed);
    if (f == nullptr)
    {
        f = dlsym (RTLD_NEXT, name);
        cached.store (f, std::memory_order_relaxed);
    }
    return reinterpret_cast<Function> (f);
}

void note() noexcept { quillow::testsupport::CallCounter::note (quillow::testsupport::CallCounter::Kind::locks); }

std::atomic<void*> mutexLock, mutexTrylock, rwlockRdlock, rwlockWrlock;
} // namespace

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        note();
        return next<int (*) (pthread_mutex_t*)> (mutexLock, "pthread_mutex_lock") (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        note();
        return next<int (*) (pthread_mutex_t*)> (mutexTrylock, "pthread_mutex_trylock") (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        note();
        return next<int (*) (pthread_rwlock_t*)> (rwlockRdlock, "pthread_rwlock_rdlock") (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        note();
        return next<int (*) (pthread_rwlock_t*)> (rwlockWrlock, "pthread_rwlock_wrlock") (l);
    }
}
#endif
