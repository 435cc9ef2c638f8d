#pragma once

#include <string>

// Where the front-end screens send their few sound requests (clicks,
// transitions, the logo's sting). The game plays them through the audio
// engine; tests install a sink of their own to hear what a screen asked for.
class IFrontEndSoundSink
{
public:
    virtual ~IFrontEndSoundSink() = default;
    virtual void Play(const std::string& soundEvent) = 0;
    virtual void StopAll() = 0;
};

// Plays a sound event by name (nothing when sound is off or unknown).
void PlayFrontEndSound(const std::string& soundEvent);
// Stops every sound that is playing.
void StopAllFrontEndSounds();
// Null puts the audio engine back. Main thread; the sink must outlive its use.
void SetFrontEndSoundSink(IFrontEndSoundSink* sink);
