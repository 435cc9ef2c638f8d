#pragma once

#include "audio/SoundManager.h"
#include "support/TempDir.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Helpers for the audio tests: Ogg fixtures made by independent encoders
// (sox synthesises a WAV, oggenc encodes it), a ROOT alias on a temporary
// folder, and measures of recorded output.
namespace AudioTest
{
// Runs a shell command; true when it exits with 0.
bool Run(const std::string& command);

// Writes `name` (e.g. "Data/a.ogg") under folder: `seconds` of what sox's
// synth makes of `signal` ("sine 440", "pinknoise"), encoded by oggenc.
// Throws when the tools fail.
std::string MakeOgg(const std::string& folder, const std::string& name, double seconds,
                    const std::string& signal, int channels = 1, int rate = 22050);
inline std::string MakeToneOgg(const std::string& folder, const std::string& name, double seconds,
                               double hertz, int channels = 1, int rate = 22050)
{
    return MakeOgg(folder, name, seconds, "sine " + std::to_string(hertz), channels, rate);
}
// oggdec's raw decode of an Ogg file: signed 16-bit little-endian.
std::vector<char> DecodeWithOggdec(const std::string& oggPath);

// Points ROOT at a folder for this process.
void SetRoot(const std::string& folder);

// Spans of sound: runs of samples above threshold, merged across gaps
// shorter than gapSamples. Returns {first, last} sample indices.
std::vector<std::pair<size_t, size_t>> FindBursts(const std::vector<int16_t>& samples, int threshold,
                                                  size_t gapSamples);

// Strength of one frequency in a stretch of samples (Goertzel), normalised so
// that a full-scale sine gives about 0.5.
double ToneLevel(const std::vector<int16_t>& samples, size_t first, size_t count, double hertz, int rate);

// Sleeps in real time; playback and the stream thread run on the clock.
void SleepMs(int ms);

// A suite whose tones are encoded once (the encoders are slow) into a folder
// that lives as long as the suite, with ROOT on that folder and the audio
// device open for every test. The suite's SetUpTestSuite writes its tones into
// MakeSuiteFolder().
class ToneSuite : public ::testing::Test
{
protected:
    static CTempDir& MakeSuiteFolder()
    {
        s_dir = std::make_unique<CTempDir>();
        return *s_dir;
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override
    {
        SetRoot(s_dir->Path());
        ASSERT_TRUE(CSoundManager::GetInstance().InitAudio());
    }

private:
    inline static std::unique_ptr<CTempDir> s_dir;
};
} // namespace AudioTest
