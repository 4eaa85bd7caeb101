#include "MallocCounter.h"

#include <cstddef>

// The test binary replaces malloc and its siblings (glibc allows this in the
// main program); the replacements forward to glibc's own entry points, so the
// allocator underneath stays the same for everything in the process.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
thread_local bool counting = false;
thread_local long counted = 0;

void note() noexcept
{
    if (counting)
        ++counted;
}
} // namespace

CountingMallocs::CountingMallocs()
{
    counted = 0;
    counting = true;
}

CountingMallocs::~CountingMallocs() { counting = false; }

long CountingMallocs::count() const { return counted; }

extern "C"
{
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
