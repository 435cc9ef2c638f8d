/*
 * Forwards to the audio engine's instance and gives the caller nothing back.
 */
#include "audio/PlaySound.h"

#include "audio/AudioEngine.h"

void PlaySoundAt(const char* event, const vect2f& position)
{
    CAudioEngine::GetInstance().PlaySoundEventAt(event, position);
}
