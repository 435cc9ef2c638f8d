#pragma once

#include "engine/Thread.h"
#include "frontend/FrontEndState.h"

#include <atomic>
#include <memory>

class CSyncTexGenerator;

// The first screen of every run: a progress bar while the "LOADREC" thread
// reads the texture atlases and the resource manifest ("DATA:resources.xml")
// and hands each of its sections to the manager that owns it. Whatever must
// touch GL (glyph textures, the atlases' lookups) is done on the main thread
// in Update, one texture per step, so the screen keeps drawing. When the
// thread is done the intro follows (the profile screen under "nointro"); when
// it fails the run ends, its reason in the log.
class CRecLoadGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "RecLoadUIFile"

    // Main thread, GL context current (the texture generator reads GL's limit).
    CRecLoadGameState(IGameStateHost* host, const CParamMap& params);
    // Waits for a thread still at work, serving its uploads meanwhile.
    ~CRecLoadGameState() override;

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;

    // The thread's body: reads and hands over; sets done or failed last.
    void LoadResources();

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    bool HasLoadFailed() const { return m_failed.load(std::memory_order_acquire); }
    const CSyncTexGenerator& GetGenerator() const { return *m_generator; }

protected:
    // For tests: a generator that needs no GL.
    CRecLoadGameState(IGameStateHost* host, const CParamMap& params,
                      std::unique_ptr<CSyncTexGenerator> generator);

private:
    bool LoadAtlases();
    bool LoadManifest();
    void Fail(const char* line, const char* cause);
    void ServeMainThreadWork();

    // Written once by the thread; failed is always stored before the thread
    // lowers the application's loading flag, so the loop sees it before it
    // could end.
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_failed{false};
    std::unique_ptr<CSyncTexGenerator> m_generator;
    CThread m_thread;
    bool m_threadStarted = false;
    // The next screen has been asked for; nothing more to do.
    bool m_handedOver = false;
};
