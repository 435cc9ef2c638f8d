// Sound events played per second while the source pool is full: every play
// walks the pool's busy sources before it finds one (or is refused).
#include "audio/AudioEngine.h"
#include "audio/SoundManager.h"
#include "engine/PathAliases.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

namespace
{
// Opens audio on the game's own sounds: a looping rotor to keep sources busy,
// and a click as the event under test.
bool OpenWithGameSounds()
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    if (!CSoundManager::GetInstance().InitAudio())
        return false;
    TiXmlDocument doc;
    doc.Parse("<SoundEvents>"
              "<SoundEvent id='Busy'><sound filepath='Data/sounds/rotor.ogg' loop='true'/></SoundEvent>"
              "<SoundEvent id='Click'><sound filepath='Data/sounds/ui_click.ogg'/></SoundEvent>"
              "</SoundEvents>");
    CAudioEngine::GetInstance().Initialize(doc.RootElement());
    return CAudioEngine::GetInstance().FindEvent("Click")->CountVariants() == 1;
}

void Close()
{
    CAudioEngine::GetInstance().Shutdown();
    CSoundManager::GetInstance().Shutdown();
    CSoundManager::GetInstance().ShutdownAudio();
}

// busy voices hold all but one source; each play takes the last one, which
// is stopped again so the next play finds it after the same walk.
void BM_PlayWithFullPool(benchmark::State& state)
{
    if (!OpenWithGameSounds())
    {
        state.SkipWithError("no audio device");
        return;
    }
    CAudioEngine& engine = CAudioEngine::GetInstance();
    std::vector<SoundHandle> busy;
    for (int i = 0; i < state.range(0); ++i)
        busy.push_back(engine.PlaySoundEvent("Busy"));
    engine.PlaySoundEvent("Click")->Stop();
    for (auto _ : state)
    {
        SoundHandle handle = engine.PlaySoundEvent("Click");
        if (!handle)
        {
            state.SkipWithError("the play found no source");
            break;
        }
        handle->Stop();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pool"] = static_cast<double>(CSoundManager::GetInstance().GetPoolSize());
    Close();
}
BENCHMARK(BM_PlayWithFullPool)->Arg(16)->Arg(64)->Arg(255)->UseRealTime();

// Every source busy and OpenAL grants no more: each play is refused.
void BM_PlayRefusedByExhaustedPool(benchmark::State& state)
{
    if (!OpenWithGameSounds())
    {
        state.SkipWithError("no audio device");
        return;
    }
    CAudioEngine& engine = CAudioEngine::GetInstance();
    std::vector<SoundHandle> busy;
    for (SoundHandle handle = engine.PlaySoundEvent("Busy"); handle; handle = engine.PlaySoundEvent("Busy"))
        busy.push_back(handle);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.PlaySoundEvent("Click"));
    state.SetItemsProcessed(state.iterations());
    state.counters["pool"] = static_cast<double>(CSoundManager::GetInstance().GetPoolSize());
    Close();
}
BENCHMARK(BM_PlayRefusedByExhaustedPool)->UseRealTime();
} // namespace
