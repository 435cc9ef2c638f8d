#pragma once

#include <string>

// How one kind of pointer notice looks and lasts: its icon, its colour and
// the two times the pane takes, and whether it sounds the alarm. The world
// keeps the table of kinds (world/hud/PointerNoticeStyle.h).
struct PointerNoticeStyle
{
    std::string icon;
    std::string colour;
    int firstMs = 0;
    int secondMs = 0;
    bool alarm = false;
};

// The HUD's pane of edge arrows pointing at off-screen objects, as the world
// and its pointer handles reach it. Arrows carry ids the pane hands out;
// several arrows may carry one id. The pane widget implements it. The
// entities are the world's, handed over by their keys (0: none), which the
// level's view (IPointerPaneWorld) resolves while an entity lives.
class IPointerPane
{
public:
    virtual ~IPointerPane() = default;
    // A notice of that kind for the entity; the id of its arrows (0: none made).
    virtual int AddNotice(int entityKey, int kind, const PointerNoticeStyle& style) = 0;
    // The tutorial's arrow, the pane's own look.
    virtual int AddTrainingArrow(int entityKey) = 0;
    // The entity's pointers of that kind leave the pane.
    virtual void RemoveEntityPointers(int entityKey, int kind) = 0;
    // Every arrow with this id starts fading out.
    virtual void FadeOutArrows(int id) = 0;
    // Every arrow with this id starts its full display time again.
    virtual void RefreshArrows(int id) = 0;
};
