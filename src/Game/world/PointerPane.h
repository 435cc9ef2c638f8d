#pragma once

// The HUD's pane of edge arrows pointing at off-screen objects, as the world's
// pointer handles reach it. Arrows carry ids the pane hands out; several
// arrows may carry one id.
class IPointerPane
{
public:
    virtual ~IPointerPane() = default;
    // Every arrow with this id starts fading out.
    virtual void FadeOutArrows(int id) = 0;
    // Every arrow with this id starts its full display time again.
    virtual void RefreshArrows(int id) = 0;
};
