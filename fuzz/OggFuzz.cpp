// An Ogg Vorbis sound or music file, decoded whole.
#include "FuzzScratch.h"

#include "audio/OggDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = CFuzzScratch::Get().Write("sound.ogg", data, size);
    std::vector<char> bytes;
    ALenum format = 0;
    int rate = 0;
    DecodeOggFile(path, bytes, format, rate);
    return 0;
}
