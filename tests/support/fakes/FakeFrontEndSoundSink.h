#pragma once

#include "frontend/FrontEndSound.h"

#include <string>
#include <vector>

// Hears the sound requests of the screens while it lives: it stands in as the
// one sink from its making to its end.
class CFakeFrontEndSoundSink : public IFrontEndSoundSink
{
public:
    CFakeFrontEndSoundSink() { SetFrontEndSoundSink(this); }
    ~CFakeFrontEndSoundSink() override { SetFrontEndSoundSink(nullptr); }
    CFakeFrontEndSoundSink(const CFakeFrontEndSoundSink&) = delete;
    CFakeFrontEndSoundSink& operator=(const CFakeFrontEndSoundSink&) = delete;

    void Play(const std::string& soundEvent) override { m_played.push_back(soundEvent); }
    void StopAll() override { m_played.push_back("<stop all>"); }

    std::vector<std::string> m_played; // sound events, and "<stop all>", in order
};
