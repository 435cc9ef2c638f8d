// A whole level drawing: imported into the map, which builds its walls,
// segment grids, floor triangulation and path graph from it.
#include "FuzzScratch.h"

#include "map/VectorMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("level.svg", data, size);
    CVectorMap map;
    if (map.ImportSvgLevel("DATA:level.svg"))
    {
        vect2f hit;
        map.Raycast(vect2f(0.0f, 0.0f), vect2f(map.GetWidth(), map.GetHeight()), hit);
        map.FindPath(vect2f(1.0f, 1.0f), vect2f(map.GetWidth() - 1.0f, map.GetHeight() - 1.0f));
    }
    return 0;
}
