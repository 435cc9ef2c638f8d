// A "transform" attribute of a level drawing.
#include "FuzzScratch.h"

#include "engine/Matrix3f.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseSVGTransform(text);
    return 0;
}
