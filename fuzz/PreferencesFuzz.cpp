// The player's preferences file: whatever it holds, loading never fails, and
// what the game then saves reads back to exactly the same settings.
#include "FuzzScratch.h"

#include "engine/Preferences.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch& scratch = CFuzzScratch::Get();
    scratch.Write(Preferences::GetFileName(), data, size);
    Preferences loaded;
    loaded.LoadFile(Preferences::GetFileName());

    const std::string saved = loaded.ToXml();
    scratch.Write(Preferences::GetFileName(), reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    Preferences again;
    again.LoadFile(Preferences::GetFileName());
    const std::string resaved = again.ToXml();
    if (resaved != saved)
    {
        fprintf(stderr, "preferences changed on a round trip:\n--- saved\n%s--- read back\n%s", saved.c_str(),
                resaved.c_str());
        abort();
    }
    return 0;
}
