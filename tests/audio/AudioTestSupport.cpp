/*
 * Makes audio fixtures by running command-line tools through the shell, and measures 16-bit
 * samples. MakeOgg has sox synthesise a WAV and oggenc encode it; DecodeWithOggdec turns an Ogg
 * file back into raw bytes to compare with another decode. Both throw when a tool fails, and both
 * write a scratch file beside the Ogg that is removed once it has been used. The two measuring
 * functions work on plain sample vectors and keep no state.
 */
#include "AudioTestSupport.h"

#include "engine/PathAliases.h"

#include <boost/filesystem.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace AudioTest
{
bool Run(const std::string& command)
{
    // The tools' output is dropped, so the exit status is all a caller learns of a failure.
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

std::vector<std::pair<size_t, size_t>> FindBursts(const std::vector<int16_t>& samples, int threshold,
                                                  size_t gapSamples)
{
    std::vector<std::pair<size_t, size_t>> bursts;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (std::abs(static_cast<int>(samples[i])) <= threshold)
            continue;
        // Measured from the burst's last loud sample: with gapSamples 100, loud samples at 10, 110
        // and 211 give {10, 110} and {211, 211}.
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
    // A sine of amplitude A gives a root of about A * count / 2, hence the division by count.
    // Rounding can leave the power slightly below zero, so it is clamped first.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return std::sqrt(std::max(0.0, power)) / static_cast<double>(count);
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace AudioTest
