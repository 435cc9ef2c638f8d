#include "engine/Thread.h"

#include "engine/Log.h"
#include "platform/SignalStack.h"

#include <SDL.h>

namespace
{
int RunWork(void* data)
{
    // So that an overflow of this thread's stack still reaches the crash report.
    CSignalStack signalStack;
    std::function<void()>* work = static_cast<std::function<void()>*>(data);
    (*work)();
    delete work;
    return 0;
}
} // namespace

CThread::~CThread()
{
    Join();
}

bool CThread::Start(const std::string& name, std::function<void()> work, size_t stackBytes)
{
    if (m_thread)
    {
        CLog::GetInstance().Printf("Failed to start thread %s: a thread is already running", name.c_str());
        return false;
    }
    // Owned by the new thread once it runs; freed here when it never does.
    std::function<void()>* owned = new std::function<void()>(std::move(work));
    m_thread = SDL_CreateThreadWithStackSize(RunWork, name.c_str(), stackBytes, owned);
    if (!m_thread)
    {
        CLog::GetInstance().Printf("Failed to start thread %s: %s", name.c_str(), SDL_GetError());
        delete owned;
        return false;
    }
    return true;
}

void CThread::Join()
{
    if (!m_thread)
        return;
    SDL_WaitThread(m_thread, nullptr);
    m_thread = nullptr;
}
