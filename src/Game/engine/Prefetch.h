#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// Prefetches for memory that is about to be written.
//
// A plain prefetch brings a cache line in shared with the cores that hold
// it; the first store to it then waits while the others give theirs up, a
// second hand-over between cores (about 250 ns each on the machines we
// measured). A write prefetch asks for the line exclusive at once. The
// baseline x86-64 instruction set has no write prefetch, so the compiler
// turns __builtin_prefetch(p, 1) into a plain one there: PREFETCHW is asked
// for directly where the processor reports it.

namespace prefetch_detail
{
inline bool DetectWritePrefetch()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // PRFCHW (3DNowPrefetch) is bit 8 of ECX in the extended leaf.
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & (1u << 8)) != 0;
#else
    return false;
#endif
}

inline const bool kHasWritePrefetch = DetectWritePrefetch();
} // namespace prefetch_detail

inline void PrefetchToWrite(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    if (prefetch_detail::kHasWritePrefetch)
    {
        asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
        return;
    }
#endif
    __builtin_prefetch(address, 1);
}

inline void PrefetchToRead(const void* address)
{
    __builtin_prefetch(address, 0);
}
