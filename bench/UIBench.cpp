// One frame of a busy screen: a root container of 300 widgets (panels, texts,
// pictures and buttons) updated by 16 ms, fed a pointer move that crosses
// them, and drawn, ending with glFinish so the figure is the whole frame. The
// texts are laid out once when built: a frame that lays any text out again
// fails the run. A second benchmark times the same frame without drawing, the
// part that runs on the CPU alone, and a third a click pressed and released.

#include "engine/PathAliases.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/TextMesh.h"
#include "render/TextureManager.h"
#include "ui/UIBitmap.h"
#include "ui/UIButton.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"
#include "ui/UIRectButton.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"

#include "support/GLTestContext.h"
#include "support/GameShaders.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace
{
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kWidgets = 300;

class CCountingProxy : public CUIProxy
{
public:
    void OnUIEvent(std::string, CUIElement*) override { ++events; }
    long events = 0;
};

struct Screen
{
    CGLTestContext gl;
    CCountingProxy owner;
    CUIParent root{&owner};
    bool ready = false;
};

// A grid of 20 x 15 cells of 51 x 51 pixels, each with one widget; the kinds
// cycle so that every kind is spread over the screen.
void Build(CUIParent& root)
{
    const char* sprites[] = {"Shadow", "Wedge", "AmmoPt", "NoticeAttention"};
    const char* fonts[] = {"SystemFont", "SystemFontSmall", "TooltipFont"};
    for (int i = 0; i < kWidgets; ++i)
    {
        const float x = float(i % 20) * 51.0f;
        const float y = float(i / 20) * 51.0f;
        const rectf cell(x + 2, x + 49, y + 2, y + 49);
        const std::string name = "w" + std::to_string(i);
        CUIElement* widget = nullptr;
        switch (i % 6)
        {
        case 0:
        case 1:
        {
            auto* text = new CUITextRect(&root, cell, fonts[i % 3], "Unit " + std::to_string(i));
            text->SetHorizontalAlign(CUITextRect::HALIGN_CENTRE);
            text->SetVerticalAlign(CUITextRect::VALIGN_CENTRE);
            text->SetEventHandler(UIE_ONMOUSEOVER, "TipOn");
            text->SetEventHandler(UIE_ONMOUSEOUT, "TipOff");
            text->SetDropShadow(i % 4 == 0);
            widget = text;
            break;
        }
        case 2:
        {
            auto* panel = new CUIRectangle(&root, cell);
            panel->SetColour(CColour(0.1f, 0.2f, 0.3f, 0.6f));
            panel->SetStroke(1.0f, CColour(0.6f, 0.6f, 0.6f, 1.0f));
            panel->SetLayer(UIL_INFO_ARROWS);
            widget = panel;
            break;
        }
        case 3:
        {
            auto* bitmap = new CUIBitmap(&root, cell, sprites[i % 4]);
            bitmap->SetEventHandler(UIE_ONMOUSEOVER, "PictureOver");
            widget = bitmap;
            break;
        }
        case 4:
            widget = new CUIButton(&root, cell.GetCentre(), 24.0f, sprites[(i + 1) % 4], "");
            break;
        default:
            widget = new CUIRectButton(&root, cell, sprites[(i + 2) % 4], "", "Go");
            break;
        }
        widget->SetEventHandler(UIE_ONCLICK, "Click");
        root.AddChild(widget, name);
    }
}

Screen& GetScreen()
{
    static Screen screen;
    if (screen.ready || !screen.gl.Create(kScreenWidth, kScreenHeight) || !LoadGameShaders())
    {
        return screen;
    }
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    TiXmlDocument atlases;
    if (!atlases.LoadFile(KRELVANE_GAME_DIR "/Data/atlases/atlases.xml"))
    {
        return screen;
    }
    CTextureManager::GetInstance().LoadAtlases(atlases.RootElement(), "ROOT:Data/atlases");
    CFlatTexGenerator generator;
    const std::string sans = "ROOT:Data/fonts/DejaVuSans.ttf";
    const std::string bold = "ROOT:Data/fonts/DejaVuSans-Bold.ttf";
    CFontManager& fonts = CFontManager::GetInstance();
    if (!fonts.CreateFont(sans, 16.0f, "SystemFont", generator, false) ||
        !fonts.CreateFont(sans, 12.0f, "SystemFontSmall", generator, false) ||
        !fonts.CreateFont(bold, 14.0f, "TooltipFont", generator, false))
    {
        return screen;
    }
    Build(screen.root);
    screen.ready = true;
    return screen;
}

// The pointer sweeps the screen diagonally, a new cell every few frames.
vect2f PointerAt(long frame)
{
    return vect2f(float((frame * 7) % kScreenWidth), float((frame * 5) % kScreenHeight));
}

template <typename Frame> void RunFrames(benchmark::State& state, bool draw, Frame frame)
{
    Screen& screen = GetScreen();
    if (!screen.ready)
    {
        state.SkipWithError("no GL context, game shaders, atlases or fonts");
        return;
    }
    long frames = 0;
    if (draw)
    {
        // Uploads the atlas and glyph textures on their first bind, outside the timing.
        screen.root.DrawChildren();
        glFinish();
    }
    const uint64_t layoutsBefore = CTextMesh::GetLayoutCount();
    for (auto _ : state)
    {
        if (draw)
        {
            screen.gl.Clear();
        }
        frame(screen, frames++);
        if (draw)
        {
            screen.root.DrawChildren();
            glFinish();
        }
    }
    const uint64_t layouts = CTextMesh::GetLayoutCount() - layoutsBefore;
    if (layouts != 0)
    {
        state.SkipWithError("an idle frame laid text out");
    }
    state.counters["layouts"] = double(layouts);
    state.counters["widgets"] = double(screen.root.GetChildren().size());
    state.SetItemsProcessed(state.iterations());
}

void BM_UIFrame(benchmark::State& state)
{
    RunFrames(state, true,
              [](Screen& screen, long frame)
              {
                  screen.root.Update(16);
                  screen.root.DispatchMouseMove(PointerAt(frame));
              });
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UIFrameWithoutDrawing(benchmark::State& state)
{
    RunFrames(state, false,
              [](Screen& screen, long frame)
              {
                  screen.root.Update(16);
                  screen.root.DispatchMouseMove(PointerAt(frame));
              });
}
BENCHMARK(BM_UIFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UIClick(benchmark::State& state)
{
    RunFrames(state, false,
              [](Screen& screen, long frame)
              {
                  const vect2f at = PointerAt(frame * 13);
                  screen.root.DispatchMouseButton(0, at, true);
                  screen.root.DispatchMouseButton(0, at, false);
              });
}
BENCHMARK(BM_UIClick)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
