#include "support/AllocationCounter.h"

#include <cstddef>

namespace
{
void note() noexcept { quillow::testsupport::CallCounter::note (quillow::testsupport::CallCounter::Kind::allocations); }
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#    define QUILLOW_TEST_SANITIZER_MALLOC 1
#elif defined(__has_feature)
#    if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#        define QUILLOW_TEST_SANITIZER_MALLOC 1
#    endif
#endif

#ifdef QUILLOW_TEST_SANITIZER_MALLOC
// The address and thread sanitizers own malloc, and run before anything of
// ours could; they report every allocation to a hook.
#    include <sanitizer/allocator_interface.h>

namespace
{
void onAllocate (const volatile void*, std::size_t) { note(); }
void onFree (const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocate, onFree);
} // namespace
#else
// Otherwise the test binary replaces malloc and its siblings (glibc allows
// this in the main program); the replacements forward to glibc's own entry
// points, so the allocator underneath stays the same for the whole process.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        note();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        note();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    void free (void* p) { __libc_free (p); }
}
#endif
