/*
 * Sends each front-end sound request to the installed sink, or to the audio engine while none is
 * set; the choice is made at every call.
 */
#include "frontend/FrontEndSound.h"

#include "audio/AudioEngine.h"

namespace
{
IFrontEndSoundSink* g_sink = nullptr;
} // namespace

void PlayFrontEndSound(const std::string& soundEvent)
{
    if (g_sink)
        g_sink->Play(soundEvent);
    else
        CAudioEngine::GetInstance().PlaySoundEvent(soundEvent);
}

void StopAllFrontEndSounds()
{
    if (g_sink)
        g_sink->StopAll();
    else
        CAudioEngine::GetInstance().StopAllSounds();
}

void SetFrontEndSoundSink(IFrontEndSoundSink* sink)
{
    g_sink = sink;
}
