// An Ogg Vorbis sound or music file, decoded whole.
#include "FuzzScratch.h"

#include "audio/OggDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("sound.ogg", data, size);
    const std::string path = "ROOT:sound.ogg";
    std::vector<char> bytes;
    ALenum format = 0;
    int rate = 0;
    DecodeOggFile(path, bytes, format, rate);
    return 0;
}
