#include "support/LockCounter.h"

#include <pthread.h>

// The test binary replaces the lock entry points; the replacements forward to
// glibc's own implementations under their internal names.
extern "C"
{
int qlRealMutexLock (pthread_mutex_t*);
int qlRealMutexTrylock (pthread_mutex_t*);
int qlRealRwlockRdlock (pthread_rwlock_t*);
int qlRealRwlockWrlock (pthread_rwlock_t*);
}
__asm__ (".symver qlRealMutexLock,__pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver qlRealMutexTrylock,__pthread_mutex_trylock@GLIBC_2.2.5");
__asm__ (".symver qlRealRwlockRdlock,__pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver qlRealRwlockWrlock,__pthread_rwlock_wrlock@GLIBC_2.2.5");

namespace
{
void note() noexcept { testsupport::CallCounter::note (testsupport::CallCounter::Kind::locks); }
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    note();
    return qlRealMutexLock (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    note();
    return qlRealMutexTrylock (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    note();
    return qlRealRwlockRdlock (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    note();
    return qlRealRwlockWrlock (l);
}
}
