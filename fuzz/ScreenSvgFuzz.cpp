// A screen drawing: loaded into a container at a target size (anchoring,
// scaling, every widget class the factory knows), then updated and fed
// pointer input the way a game state feeds its screen.
#include "FuzzScratch.h"

#include "ui/UIParent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("screen.svg", data, size);
    CUIParent root(nullptr);
    root.LoadSVG("DATA:screen.svg", 1280.0f, 720.0f);
    root.LoadSVGUnscaled("DATA:screen.svg");
    root.Update(16);
    const vect2f points[] = {vect2f(0.0f, 0.0f), vect2f(640.0f, 360.0f), vect2f(100.0f, 650.0f)};
    for (const vect2f& p : points)
    {
        root.DispatchMouseMove(p);
        root.DispatchMouseButton(0, p, true);
        root.DispatchMouseButton(0, p, false);
    }
    root.GetBounds();
    root.Update(400);
    return 0;
}
