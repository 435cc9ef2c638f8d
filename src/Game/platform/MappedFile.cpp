#include "platform/MappedFile.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One guarded view. The handler reads it without a lock, so it is made of
// atomics: a slot is claimed through inUse, then its length is set and its
// begin last; it is given up in the reverse order.
struct GuardedView
{
    std::atomic<bool> inUse{false};
    std::atomic<uintptr_t> begin{0}; // 0 while the slot holds no view
    std::atomic<size_t> length{0};
    std::atomic<bool> cut{false};
};

GuardedView g_views[CMappedFile::kMaxViews];

// Set once under g_installLock before our handler first goes in, and again
// whenever another handler took its place; read by the handler.
std::mutex g_installLock;
struct sigaction g_previous;
uintptr_t g_pageSize = 4096;

uintptr_t RoundUp(uintptr_t value, uintptr_t unit)
{
    return (value + unit - 1) / unit * unit;
}

// Inside a view: zeros from the faulting page to the view's end, so that the
// read that faulted, and every later one, finds memory there. Only calls
// that are safe in a signal handler.
bool RepairView(uintptr_t address)
{
    for (GuardedView& view : g_views)
    {
        const uintptr_t begin = view.begin.load(std::memory_order_acquire);
        if (begin == 0)
            continue;
        const size_t length = view.length.load(std::memory_order_acquire);
        if (address < begin || address - begin >= length)
            continue;
        const uintptr_t from = address / g_pageSize * g_pageSize;
        const uintptr_t to = RoundUp(begin + length, g_pageSize);
        void* zeros = mmap(reinterpret_cast<void*>(from), to - from, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            return false;
        view.cut.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    // A positive code is a fault of the memory system; a sent signal (raise,
    // kill) names no address of ours.
    if (info != nullptr && info->si_code > 0 && RepairView(reinterpret_cast<uintptr_t>(info->si_addr)))
        return;
    if (g_previous.sa_flags & SA_SIGINFO)
    {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler == SIG_DFL || g_previous.sa_handler == SIG_IGN)
    {
        // A bus error cannot be ignored: returning would fault again at once.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    g_previous.sa_handler(signal);
}

// Puts our handler in front of whatever handles bus errors now, unless it is
// there already.
void InstallGuard()
{
    std::lock_guard<std::mutex> lock(g_installLock);
    struct sigaction current = {};
    if (sigaction(SIGBUS, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnBusError)
        return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize > 0)
        g_pageSize = static_cast<uintptr_t>(pageSize);
    g_previous = current;
    struct sigaction guard = {};
    guard.sa_sigaction = OnBusError;
    // On the alternate stack, where the crash handler runs too.
    guard.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&guard.sa_mask);
    sigaction(SIGBUS, &guard, nullptr);
}

int ClaimView(const void* data, size_t size)
{
    for (int slot = 0; slot < CMappedFile::kMaxViews; ++slot)
    {
        GuardedView& view = g_views[slot];
        bool expected = false;
        if (!view.inUse.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            continue;
        view.cut.store(false, std::memory_order_relaxed);
        view.length.store(size, std::memory_order_release);
        view.begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
        return slot;
    }
    return -1;
}
} // namespace

std::unique_ptr<CMappedFile> CMappedFile::Open(const std::string& fullPath)
{
    const int fd = open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
    {
        close(fd);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file; the descriptor is not needed any more.
    close(fd);
    if (data == MAP_FAILED)
        return nullptr;
    InstallGuard();
    const int slot = ClaimView(data, size);
    if (slot < 0)
    {
        munmap(data, size);
        return nullptr;
    }
    return std::unique_ptr<CMappedFile>(new CMappedFile(static_cast<const uint8_t*>(data), size, slot));
}

CMappedFile::~CMappedFile()
{
    GuardedView& view = g_views[m_slot];
    view.begin.store(0, std::memory_order_release);
    view.length.store(0, std::memory_order_release);
    view.inUse.store(false, std::memory_order_release);
    munmap(const_cast<uint8_t*>(m_data), m_size);
}

bool CMappedFile::WasCut() const
{
    return g_views[m_slot].cut.load(std::memory_order_acquire);
}
