#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/TextMesh.h"
#include "ui/PointerPane.h"
#include "ui/UIElement.h"

#include <memory>
#include <string>
#include <vector>

class CSprite;
class IPointerPaneWorld;

// The HUD's layer of pointers at things in the level (an idle marine, a
// building under attack, a point being taken, a training target): each is an
// arrow, a plate and an icon that stands beside its entity while the entity
// is on screen and slides to the pane's edge, pointing outward, while it is
// not. Hovering one shows its label; clicking it sends the camera there and
// selects the entity. Pointers fade in and out, may hide after their entity
// has been on screen a while, may expire, and an alarm pointer sends out
// rings while its entity is off screen.
//
// Without the level's view (SetWorld) the pane makes no pointers. Main thread.
class CUIPointerPane : public CUIElement, public IPointerPane
{
public:
    // Pointer states.
    enum
    {
        PS_NEW = 0,
        PS_SHOWN = 1,
        PS_HIDDEN = 2,  // on screen longer than its on-screen time
        PS_LEAVING = 3, // released, removed, expired or its entity gone: fades, then goes
    };
    // The kind of the tutorial's arrows (AddTrainingArrow).
    static constexpr int kTrainingArrowKind = 1;
    // The pointer glides toward its place with this time constant (ms).
    static constexpr float kGlideMs = 70.0f;
    // The pointer stands this many pixels beyond its entity's selection radius.
    static constexpr float kEntityMargin = 10.0f;
    // Opacity per second while fading; a full fade takes 200 ms.
    static constexpr float kFadeRate = 5.0f;
    // Half period of an alarm pointer's flash (ms).
    static constexpr int kFlashHalfPeriodMs = 200;

    CUIPointerPane(CUIParent* parent, const rectf& rect);
    ~CUIPointerPane() override;

    // The level's view; not owned, null to detach.
    void SetWorld(IPointerPaneWorld* world) { m_world = world; }

    void Update(int dt) override;
    void Draw() override;
    // Only the left button's press over a pointer's plate is taken.
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    // True over a pointer's plate only, so the pane lets the rest through.
    bool OnMouseMove(const vect2f& point) override;
    CUIPointerPane* ToCUIPointerPane() override { return this; }

    // --- IPointerPane -------------------------------------------------------------------------
    int AddNotice(int entityKey, int kind, const PointerNoticeStyle& style) override;
    int AddTrainingArrow(int entityKey) override;
    void RemoveEntityPointers(int entityKey, int kind) override;
    void FadeOutArrows(int id) override { ReleasePointer(id); }
    void RefreshArrows(int id) override { RefreshPointer(id); }

    // A pointer; onScreenMs 0 stays while on screen, lifetimeMs 0 until
    // removed. Its id (0 when nothing was made: no world or no entity).
    int AddPointer(int entityKey, int kind, const std::string& iconSprite, const std::string& colourName,
                   int onScreenMs, int lifetimeMs, bool flash);
    // Every pointer on the entity, of any kind, starts going away.
    void RemoveEntityPointers(int entityKey);
    void ReleasePointer(int id);
    // The pointer's lifetime starts again.
    void RefreshPointer(int id);
    int GetNextId() { return m_nextId++; }

    const rectf& GetRect() const { return m_rect; }
    void SetRect(const rectf& rect) { m_rect = rect; }

    // What a test or the HUD's tools may read of one pointer.
    struct PointerView
    {
        int id;
        int kind;
        int state;
        vect2f pos;
        float fade;
        bool hover;
        bool flashOn;
        std::string label;
    };
    std::vector<PointerView> GetPointers() const;

    // The hover label of a notice kind ("IDLE MARINE", ...); empty for none.
    static const char* LabelOf(int kind);

private:
    struct AnchoredPointer
    {
        int id = 0;
        int kind = 0;
        int state = PS_NEW;
        int entityKey = 0;
        CSprite* icon = nullptr;
        CSprite* back = nullptr;
        CSprite* arrow = nullptr;
        CColour colour;
        CColour brightColour;
        bool hover = false;
        bool flashOn = false;
        float radius = 0.0f;
        vect2f anchor;
        vect2f pos;
        float fade = 0.0f;
        int onScreenTime = 0;
        int onScreenLeft = 0;
        int lifetime = 0;
        int lifeLeft = 0;
        int flashPeriod = 0;
        int flashTimer = 0;
        std::string label;
        // Laid out once, when the pointer is made.
        std::unique_ptr<CTextMesh> labelMesh;
    };

    AnchoredPointer* Find(int id);
    // The entity's place in the parent's coordinates and the pointer's
    // distance from it there.
    vect2f TargetOf(const AnchoredPointer& pointer) const;
    float MarginOf(const AnchoredPointer& pointer) const;
    void Place(AnchoredPointer& pointer, int dt);
    void Flash(AnchoredPointer& pointer, int dt);
    // Sets every pointer's hover; true when one is hovered.
    bool HitTest(const vect2f& point);
    void DrawLabel(const AnchoredPointer& pointer);

    IPointerPaneWorld* m_world = nullptr;
    rectf m_rect;
    int m_nextId = 1;
    std::vector<std::unique_ptr<AnchoredPointer>> m_pointers;
};
