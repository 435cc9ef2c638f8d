#pragma once

#include "support/fakes/FakeFrontEndSoundSink.h"
#include "support/fakes/FakeGameStateHost.h"

#include <string>
#include <vector>

namespace frontendtest
{
// The small screens the tests draw: a 400 x 300 page with Inkscape's
// namespaces and one layer; the widgets go between head and tail.
inline std::string SmallScreen(const std::string& widgets)
{
    return "<svg width=\"400\" height=\"300\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
           "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\">\n"
           "  <g inkscape:label=\"Main\" inkscape:groupmode=\"layer\">\n" +
           widgets + "  </g>\n</svg>\n";
}

// The application as the screens see it: the shared host, building a
// stand-in for every kind a screen asks for, so that a test sees which screen
// came next.
class CHost : public CFakeGameStateHost
{
public:
    explicit CHost(int width = 1280, int height = 720) : CFakeGameStateHost({}, width, height)
    {
        m_standInForEveryKind = true;
    }
};
} // namespace frontendtest
