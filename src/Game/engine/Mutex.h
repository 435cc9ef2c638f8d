#pragma once

struct SDL_mutex;
struct SDL_cond;

// Locks through SDL, as every thread of the game is an SDL thread. The mutex is
// recursive (SDL's always is). Creation failure is logged once and leaves an
// invalid object whose Lock/Unlock do nothing, so callers that can run
// single-threaded go on working.
class CMutex
{
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    bool IsValid() const { return m_mutex != nullptr; }
    void Lock();
    void Unlock();

private:
    friend class CCondition;
    SDL_mutex* m_mutex = nullptr;
};

// Holds a mutex for one scope.
class CMutexLock
{
public:
    explicit CMutexLock(CMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CMutexLock() { m_mutex.Unlock(); }
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

private:
    CMutex& m_mutex;
};

// A condition variable. Wait may wake spuriously: always wait in a loop on the
// predicate the waker sets under the same mutex.
class CCondition
{
public:
    CCondition();
    ~CCondition();
    CCondition(const CCondition&) = delete;
    CCondition& operator=(const CCondition&) = delete;

    bool IsValid() const { return m_cond != nullptr; }
    // The caller holds mutex; it is released while waiting and held again on return.
    void Wait(CMutex& mutex);
    void Signal();
    void Broadcast();

private:
    SDL_cond* m_cond = nullptr;
};
