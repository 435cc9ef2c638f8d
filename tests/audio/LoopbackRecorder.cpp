/*
 * Runs the sound manager on an OpenAL loopback device and pulls mixed samples from it on request.
 * Open checks the extension and the format, then hands the device over; Render moves a millisecond
 * clock on and appends the frames due by then. Open must succeed before Render is called, because
 * Render uses the device and the function pointer unchecked.
 */
#include "LoopbackRecorder.h"

#include "audio/SoundManager.h"

#include <gtest/gtest.h>

namespace AudioTest
{
bool CLoopbackRecorder::Open()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
    {
        ADD_FAILURE() << "OpenAL offers no loopback device";
        return false;
    }
    // Extension functions are looked up by name at run time; the device argument is null because
    // none is open yet.
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    m_renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    m_device = openDevice ? openDevice(nullptr) : nullptr;
    if (!m_device || !isFormatSupported || !m_renderSamples)
    {
        ADD_FAILURE() << "the loopback device does not open";
        return false;
    }
    if (!isFormatSupported(m_device, kRate, ALC_MONO_SOFT, ALC_SHORT_SOFT))
    {
        // The sound manager has not been given the device yet, so it is closed here.
        alcCloseDevice(m_device);
        ADD_FAILURE() << "the loopback device cannot mix mono 16-bit at " << kRate << " Hz";
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kRate,
                                 0};
    // From here the sound manager owns the device and closes it at ShutdownAudio.
    if (!CSoundManager::GetInstance().InitAudio(m_device, attributes))
    {
        ADD_FAILURE() << "the sound manager does not start on the loopback device";
        return false;
    }
    return true;
}

void CLoopbackRecorder::Render(int ms)
{
    // Frames follow the total time, so steps of any length add up without drift.
    m_timeMs += static_cast<uint32_t>(ms);
    // Mono, so one frame is one sample. Steps of 16 ms end at 352 and then 705 samples: the second
    // adds 353, making up for the fraction dropped by the first.
    const size_t end = static_cast<size_t>(m_timeMs) * kRate / 1000;
    if (end <= m_samples.size())
        return;
    const size_t begin = m_samples.size();
    m_samples.resize(end);
    m_renderSamples(m_device, &m_samples[begin], static_cast<ALCsizei>(end - begin));
}
} // namespace AudioTest
