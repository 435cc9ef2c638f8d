#include "platform/StringScanMeter.h"

// No C string header here: it declares C++ overloads of strpbrk that a
// definition with C linkage would clash with.
#include <cstdint>

#include <dlfcn.h>
#include <link.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KRELVANE_SANITIZER_OWNS_STRING_FUNCTIONS 1
#endif
#endif

namespace
{
// Set by the thread that makes the first script state, read by every thread.
StringScanMeter g_meter = nullptr;

StringScanMeter LoadMeter()
{
    return __atomic_load_n(&g_meter, __ATOMIC_RELAXED);
}
} // namespace

void SetStringScanMeter(StringScanMeter meter)
{
    __atomic_store_n(&g_meter, meter, __ATOMIC_RELAXED);
}

#if defined(KRELVANE_SANITIZER_OWNS_STRING_FUNCTIONS)

bool AreStringScansMetered()
{
    return false;
}

#else

bool AreStringScansMetered()
{
    return true;
}

namespace
{
using MemcmpFunction = int (*)(const void*, const void*, size_t);
using StrcollFunction = int (*)(const char*, const char*);
using StrlenFunction = size_t (*)(const char*);
using StrpbrkFunction = char* (*)(const char*, const char*);

// What converting a text to a number costs per byte, in bytes of scanning.
constexpr size_t kConversionWeight = 16;

// Set while this thread asks the dynamic linker for the C library's
// functions or for where Lua's code lies: should the linker itself come back
// here, the answer comes from the plain loops below.
thread_local bool t_resolving = false;

struct ResolveScope
{
    ResolveScope() { t_resolving = true; }
    ~ResolveScope() { t_resolving = false; }
};

template <typename Function> Function Next(const char* name)
{
    ResolveScope scope;
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Plain loops for the moment of resolving. The volatile reads keep the
// compiler from turning them back into calls of the functions they stand in
// for.
int PlainMemcmp(const void* a, const void* b, size_t n)
{
    const volatile unsigned char* p = static_cast<const unsigned char*>(a);
    const volatile unsigned char* q = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i])
            return p[i] < q[i] ? -1 : 1;
    return 0;
}

size_t PlainStrlen(const char* s)
{
    const volatile char* p = s;
    size_t n = 0;
    while (p[n] != '\0')
        ++n;
    return n;
}

int PlainStrcmp(const char* a, const char* b)
{
    const volatile unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const volatile unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    size_t i = 0;
    while (p[i] != 0 && p[i] == q[i])
        ++i;
    return p[i] == q[i] ? 0 : (p[i] < q[i] ? -1 : 1);
}

// The machine code of Lua's library, found once: the calls made from there
// are the ones metered.
struct CodeRange
{
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

int FindSegment(dl_phdr_info* info, size_t, void* data)
{
    auto* range = static_cast<CodeRange*>(data);
    const uintptr_t probe = range->begin;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t end = begin + segment.p_memsz;
        if (probe >= begin && probe < end)
        {
            range->begin = begin;
            range->end = end;
            return 1;
        }
    }
    return 0;
}

CodeRange FindLuaCode()
{
    ResolveScope scope;
    CodeRange range;
    void* probe = dlsym(RTLD_DEFAULT, "lua_gettop");
    if (!probe)
        return range;
    range.begin = reinterpret_cast<uintptr_t>(probe);
    if (dl_iterate_phdr(FindSegment, &range) == 0)
        return CodeRange();
    return range;
}

// Null while the program starts, before the first script state exists:
// nothing is metered before a meter is set, and no Lua code runs before.
bool CalledFromLua(const void* returnAddress)
{
    static const CodeRange kLuaCode = FindLuaCode();
    const auto address = reinterpret_cast<uintptr_t>(returnAddress);
    return address >= kLuaCode.begin && address < kLuaCode.end;
}

void Meter(const void* returnAddress, size_t bytes)
{
    const StringScanMeter meter = LoadMeter();
    if (meter && !t_resolving && CalledFromLua(returnAddress))
        meter(bytes);
}

MemcmpFunction RealMemcmp()
{
    static const MemcmpFunction kFunction = Next<MemcmpFunction>("memcmp");
    return kFunction;
}

StrcollFunction RealStrcoll()
{
    static const StrcollFunction kFunction = Next<StrcollFunction>("strcoll");
    return kFunction;
}

StrlenFunction RealStrlen()
{
    static const StrlenFunction kFunction = Next<StrlenFunction>("strlen");
    return kFunction;
}

StrpbrkFunction RealStrpbrk()
{
    static const StrpbrkFunction kFunction = Next<StrpbrkFunction>("strpbrk");
    return kFunction;
}
} // namespace

extern "C"
{
    int memcmp(const void* a, const void* b, size_t n) noexcept
    {
        if (t_resolving)
            return PlainMemcmp(a, b, n);
        Meter(__builtin_return_address(0), n);
        return RealMemcmp()(a, b, n);
    }

    int strcoll(const char* a, const char* b) noexcept
    {
        if (t_resolving)
            return PlainStrcmp(a, b);
        // Collation scans up to the first difference, at most the first text.
        const void* caller = __builtin_return_address(0);
        if (LoadMeter() && CalledFromLua(caller))
            Meter(caller, RealStrlen()(a) + 1);
        return RealStrcoll()(a, b);
    }

    size_t strlen(const char* s) noexcept
    {
        if (t_resolving)
            return PlainStrlen(s);
        const size_t length = RealStrlen()(s);
        Meter(__builtin_return_address(0), length + 1);
        return length;
    }

    char* strpbrk(const char* s, const char* accept) noexcept
    {
        if (t_resolving)
        {
            for (const volatile char* p = s; *p != '\0'; ++p)
                for (const char* a = accept; *a != '\0'; ++a)
                    if (*p == *a)
                        return const_cast<char*>(s + (p - s));
            return nullptr;
        }
        char* found = RealStrpbrk()(s, accept);
        const void* caller = __builtin_return_address(0);
        if (LoadMeter() && CalledFromLua(caller))
        {
            // Lua asks whether a text names a number before it converts it, and
            // the conversion reads what this scanned a byte at a time, at many
            // times the scan's cost.
            const size_t scanned = found ? static_cast<size_t>(found - s) + 1 : RealStrlen()(s) + 1;
            Meter(caller, scanned * kConversionWeight);
        }
        return found;
    }
} // extern "C"

#endif
