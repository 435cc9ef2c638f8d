/*
 * Maps memory for the calling thread's alternate signal stack and, on destruction, restores the
 * earlier stack. m_memory is set last, so after a failed step it stays null and the destructor
 * does nothing.
 */
#include "platform/SignalStack.h"

#include <sys/mman.h>

CSignalStack::CSignalStack()
{
    void* memory = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kBytes;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, &m_previous) != 0)
    {
        munmap(memory, kBytes);
        return;
    }
    m_memory = memory;
}

CSignalStack::~CSignalStack()
{
    if (!m_memory)
        return;
    // A sanitizer's own stack, or none: the thread leaves as it came.
    stack_t previous = m_previous;
    previous.ss_flags &= SS_DISABLE;
    // Must come before munmap, or a signal could arrive on unmapped memory.
    sigaltstack(&previous, nullptr);
    munmap(m_memory, kBytes);
}
