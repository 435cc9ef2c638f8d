/*
 * Forwards locking, waiting and waking to SDL, with a null check before every use of a handle, so
 * an object whose creation failed turns its calls into no-ops.
 */
#include "engine/Mutex.h"

#include "engine/Log.h"

#include <SDL.h>

CMutex::CMutex() : m_mutex(SDL_CreateMutex())
{
    if (!m_mutex)
        CLog::GetInstance().Printf("Failed to create a mutex: %s", SDL_GetError());
}

CMutex::~CMutex()
{
    if (m_mutex)
        SDL_DestroyMutex(m_mutex);
}

void CMutex::Lock()
{
    if (m_mutex)
        SDL_LockMutex(m_mutex);
}

void CMutex::Unlock()
{
    if (m_mutex)
        SDL_UnlockMutex(m_mutex);
}

CCondition::CCondition() : m_cond(SDL_CreateCond())
{
    if (!m_cond)
        CLog::GetInstance().Printf("Failed to create a condition variable: %s", SDL_GetError());
}

CCondition::~CCondition()
{
    if (m_cond)
        SDL_DestroyCond(m_cond);
}

void CCondition::Wait(CMutex& mutex)
{
    // With either handle missing this returns at once and leaves the mutex as it is.
    if (m_cond && mutex.m_mutex)
        SDL_CondWait(m_cond, mutex.m_mutex);
}

void CCondition::Signal()
{
    if (m_cond)
        SDL_CondSignal(m_cond);
}

void CCondition::Broadcast()
{
    if (m_cond)
        SDL_CondBroadcast(m_cond);
}
