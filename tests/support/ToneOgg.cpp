/*
 * Synthesises one second of a sine wave, stores it as tone.wav in the folder and runs the oggenc
 * command on it, whose exit status decides the result; the WAV file stays behind.
 */
#include "support/ToneOgg.h"

#include "engine/MathUtil.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

bool WriteToneOgg(const std::string& folder, const std::string& name)
{
    const int rate = 22050;
    std::vector<int16_t> samples(rate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(3000.0 * std::sin(TWO_PI * 220.0 * static_cast<double>(i) / rate));
    const std::string wav = folder + "/tone.wav";
    std::ofstream out(wav, std::ios::binary);
    auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus 44100 bytes
    // of samples give 44136.
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    // Closing flushes the buffered samples, which oggenc reads from another process.
    out.close();
    const std::string command = "oggenc -Q -o '" + folder + "/" + name + "' '" + wav + "'";
    return std::system(command.c_str()) == 0;
}
