#include "RefusingOpenAL.h"

#include <AL/al.h>

#include <atomic>
#include <dlfcn.h>

namespace
{
// The stream thread uploads while the test thread turns refusing on and off.
std::atomic<bool> s_refusing{false};
std::atomic<int> s_refusals{0};

using BufferDataFunction = void (*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei);

BufferDataFunction LibraryBufferData()
{
    static const BufferDataFunction library =
        reinterpret_cast<BufferDataFunction>(dlsym(RTLD_NEXT, "alBufferData"));
    return library;
}
} // namespace

extern "C" void AL_APIENTRY alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                                         ALsizei frequency)
{
    if (s_refusing.load())
    {
        ++s_refusals;
        // A negative size is refused by the library itself, which sets the
        // error a caller then reads as it would a real refusal.
        LibraryBufferData()(buffer, format, data, -1, frequency);
        return;
    }
    LibraryBufferData()(buffer, format, data, size, frequency);
}

CRefusingOpenAL::CRefusingOpenAL()
{
    s_refusing = true;
}

CRefusingOpenAL::~CRefusingOpenAL()
{
    s_refusing = false;
}

int CRefusingOpenAL::GetRefusals()
{
    return s_refusals.load();
}
