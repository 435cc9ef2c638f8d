#include "AudioTestSupport.h"

#include "engine/PathAliases.h"

#include <boost/filesystem.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace AudioTest
{
bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string MakeOgg(const std::string& folder, const std::string& name, double seconds,
                    const std::string& signal, int channels, int rate)
{
    const boost::filesystem::path ogg = boost::filesystem::path(folder) / name;
    boost::filesystem::create_directories(ogg.parent_path());
    const std::string wav = ogg.string() + ".wav";
    const std::string synth = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                              " -b 16 '" + wav + "' synth " + std::to_string(seconds) + " " + signal +
                              " vol 0.5";
    if (!Run(synth) || !Run("oggenc -Q -q 4 '" + wav + "' -o '" + ogg.string() + "'"))
        throw std::runtime_error("sox or oggenc failed for " + ogg.string());
    boost::filesystem::remove(wav);
    return ogg.string();
}

std::vector<char> DecodeWithOggdec(const std::string& oggPath)
{
    const std::string raw = oggPath + ".raw";
    // Raw output, 16-bit, signed, little-endian: the layout our decoder gives.
    if (!Run("oggdec -Q -R -b 16 -e 0 -s 1 '" + oggPath + "' -o '" + raw + "'"))
        throw std::runtime_error("oggdec failed for " + oggPath);
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    boost::filesystem::remove(raw);
    return bytes;
}

void SetRoot(const std::string& folder)
{
    CPathAliases::GetInstance().SetAlias("ROOT", folder);
}

void UseWaveWriter(const CTempDir& dir, const std::string& wavPath)
{
    const std::string conf = dir.Write("alsoft.conf", "[general]\n"
                                                      "drivers = wave\n"
                                                      "channels = mono\n"
                                                      "sample-type = int16\n"
                                                      "frequency = 22050\n"
                                                      "[wave]\n"
                                                      "file = " +
                                                          wavPath + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // The suite runs with the null output forced; the wave writer must win.
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

std::vector<int16_t> ReadWaveSamples(const std::string& wavPath, int& rate)
{
    std::ifstream in(wavPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    rate = 0;
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0)
        return samples;
    size_t at = 12;
    int channels = 1;
    while (at + 8 <= bytes.size())
    {
        uint32_t size = 0;
        memcpy(&size, &bytes[at + 4], 4);
        const std::string id(&bytes[at], 4);
        if (id == "fmt ")
        {
            int16_t ch = 0;
            int32_t r = 0;
            memcpy(&ch, &bytes[at + 10], 2);
            memcpy(&r, &bytes[at + 12], 4);
            channels = ch;
            rate = r;
        }
        else if (id == "data")
        {
            // The writer may not have patched the size: take what is there.
            const size_t end = bytes.size();
            for (size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels)
            {
                int16_t s = 0;
                memcpy(&s, &bytes[i], 2);
                samples.push_back(s);
            }
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

std::vector<std::pair<size_t, size_t>> FindBursts(const std::vector<int16_t>& samples, int threshold,
                                                  size_t gapSamples)
{
    std::vector<std::pair<size_t, size_t>> bursts;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (std::abs(static_cast<int>(samples[i])) <= threshold)
            continue;
        if (!bursts.empty() && i - bursts.back().second <= gapSamples)
            bursts.back().second = i;
        else
            bursts.emplace_back(i, i);
    }
    return bursts;
}

double ToneLevel(const std::vector<int16_t>& samples, size_t first, size_t count, double hertz, int rate)
{
    const double w = 2.0 * M_PI * hertz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = first; i < first + count && i < samples.size(); ++i)
    {
        const double s0 = samples[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace AudioTest
