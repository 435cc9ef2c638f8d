#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <vector>

namespace AudioTest
{
// Records what the game plays without a sound card or the wall clock: the
// sound manager runs on OpenAL Soft's loopback device, which mixes only when
// the test asks, so a recording's timeline is the test's own however loaded
// the machine is (or slowed by a sanitizer).
class CLoopbackRecorder
{
public:
    static constexpr int kRate = 22050;

    // Opens the device (mono, 16-bit, kRate) and starts the sound manager's
    // audio on it. False, with the reason in the test's failure, when OpenAL
    // offers no loopback device or not that format.
    bool Open();
    // Mixes the next ms of output onto the recording.
    void Render(int ms);
    // Milliseconds recorded so far.
    uint32_t GetTimeMs() const { return m_timeMs; }
    const std::vector<int16_t>& GetSamples() const { return m_samples; }

private:
    ALCdevice* m_device = nullptr;
    LPALCRENDERSAMPLESSOFT m_renderSamples = nullptr;
    uint32_t m_timeMs = 0;
    std::vector<int16_t> m_samples;
};
} // namespace AudioTest
