#pragma once

#include "engine/Colour.h"
#include "engine/Matrix3f.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "ui/UIElement.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CUIProxy;
class TiXmlElement;

// How a container's tween eases from its start offset to its target.
enum EasingType
{
    EASE_LINEAR = 0,
    EASE_QUAD_IN = 1,
    EASE_QUAD_OUT = 2,
    EASE_CUBIC_IN = 3,
    EASE_CUBIC_OUT = 4,
    EASE_QUART_IN = 5,
    EASE_QUART_OUT = 6,
    EASE_QUINT_IN = 7,
    EASE_QUINT_OUT = 8,
    EASE_EXPO_IN = 9,
    EASE_EXPO_OUT = 10,
};

// A list of owned widgets kept in ascending layer order: the root of every
// screen and HUD, and the second base of every composite widget (which derive
// from CUIElement first). It gives its children their own coordinates
// (outer = offset + local * scale), updates and draws them, routes mouse input
// topmost first with a capture per button and one hover child, finds them by
// name, keeps the screen's swatches and named positions, and slides itself
// between named positions with an eased tween.
//
// Event handlers run inside the dispatch and update passes and may Clear,
// reload or add to the container that runs them: while a pass runs, deleted
// children wait until the outermost pass ends, children added join the list
// when it ends (GetChild finds them at once), and a child cleared away is
// never kept as capture or hover child. Main thread only.
class CUIParent
{
public:
    // owner receives the events of the children; it may be null only when no
    // child ever reports one.
    explicit CUIParent(CUIProxy* owner);
    // Clear, then everything else.
    virtual ~CUIParent();
    CUIParent(const CUIParent&) = delete;
    CUIParent& operator=(const CUIParent&) = delete;

    // Once after a screen file was loaded into the container; empty here.
    virtual void OnChildrenChanged() {}

    // Elements built with this parent take it as their proxy.
    CUIProxy* GetProxy() const { return m_proxy; }

    // --- children ---------------------------------------------------------------
    // Takes ownership. Lands after every child of lower or equal layer and before
    // every child of higher layer. A non-empty name is registered, replacing an
    // earlier child of that name in the lookup (that child stays in the list).
    void AddChild(CUIElement* element, const std::string& name);
    // Never null: an unknown name gives a placeholder element that belongs to no list.
    CUIElement* GetChild(const std::string& name);
    // True for what GetChild gives for an unknown name.
    bool IsPlaceholder(const CUIElement* element) const { return element == &m_placeholder; }
    // In draw order (lowest layer first); removed children are still listed
    // until the next Update.
    const std::vector<CUIElement*>& GetChildren() const { return m_children; }
    // Deletes every child (see the class comment for a pass that is running),
    // empties the lookup and the swatches, resets the scale and forgets the
    // hover and capture children. The offset, named positions and tween stay.
    void Clear();

    // --- screen files ---------------------------------------------------------------
    // Adds the widgets of an Inkscape screen drawing (aliased name, as
    // "DATA:ui/menu.svg") to the container; existing children stay. A target
    // size of 0 x 0 keeps the drawing's size; a larger or smaller target moves
    // and stretches the anchored widgets, and a low-resolution window scales a
    // larger drawing down. A file that cannot be read, or whose root is not an
    // "svg" with a numeric width and height, is logged with its name and adds
    // nothing; a malformed file adds what was read before the fault.
    void LoadSVG(const std::string& file, float targetWidth, float targetHeight);
    // Composite widgets load their templates at the drawing's own size.
    void LoadSVGUnscaled(const std::string& file) { LoadSVG(file, 0.0f, 0.0f); }
    // The named colours of a "Swatches" layer.
    void LoadSwatches(const TiXmlElement* layer);
    // Builds the widgets of a layer or group; inherited is the description
    // text its ancestors pass on, dx and dy how much larger the target is than
    // the drawing.
    void CreateWidgetsFromSvg(const TiXmlElement* element, const matrix3f& transform,
                              const std::string& inherited, float dx, float dy);
    // Copies "onclick", "onactivate", "onmouseover", "onmouseout" and
    // "onmousemove" into the widget's handler texts.
    static void ReadEventAttributes(const TiXmlElement* element, CUIElement* widget);

    // --- swatches and named positions ---------------------------------------------
    void SetSwatchColour(const std::string& name, const CColour& colour) { m_swatches[name] = colour; }
    // Opaque black for an unknown name.
    CColour GetSwatchColour(const std::string& name) const;
    void SetNamedPosition(const std::string& name, const vect2f& position)
    {
        m_namedPositions[name] = position;
    }
    bool GetNamedPosition(const std::string& name, vect2f& position) const;

    // --- tween -----------------------------------------------------------------------
    // Nothing for an unknown name; else StartTween to the named position.
    void TransitionTo(const std::string& name, int durationMs, int easing, int delayMs, bool blockInput);
    // TransitionTo on every child container (last to first), no delay, input blocked.
    void TransitionChildrenTo(const std::string& name, int durationMs, int easing);
    void StartTween(const vect2f& target, int durationMs, int easing, int delayMs, bool blockInput);
    // Snaps to the target and ends input blocking.
    void FinishTween();
    bool IsTweening() const { return m_tweenRemaining != 0 || m_tweenDelayRemaining != 0; }
    bool AnyChildTweening() const;
    // Turning blocking off re-sends the last pointer position, so the widget
    // under a pointer that did not move takes the hover again.
    void SetBlockInputWhileTweening(bool block);

    // --- frame -------------------------------------------------------------------------
    // The tween, then the children: removed ones are deleted, the others updated.
    void Update(int dt);
    // Every child that is not removed, lowest layer first, in the container's coordinates.
    void DrawChildren();
    // point in outer coordinates (window pixels y up for a root container).
    bool DispatchMouseButton(int button, const vect2f& point, bool pressed);
    bool DispatchMouseMove(const vect2f& point);
    // The child that took the last move, and the one that took the last press of
    // button 0 or 1 (null for other buttons); null when none.
    CUIElement* GetHoverChild() const { return m_hoverChild; }
    CUIElement* GetCaptureChild(int button) const
    {
        return button == 0 ? m_captureLeft : button == 1 ? m_captureRight : nullptr;
    }
    // Union of the children's bounds in outer coordinates; (0, 0, 0, 0) converted
    // when there are none. Composite widgets name the base they mean.
    rectf GetBounds() const;

    // --- coordinates ----------------------------------------------------------------------
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetOffset(const vect2f& offset) { m_offset = offset; }
    vect2f GetOffset() const { return m_offset; }
    // A scale of 0 leaves points, rectangles and lengths unchanged rather than
    // dividing by zero.
    vect2f PointToLocal(const vect2f& p) const;
    vect2f PointToOuter(const vect2f& p) const { return p * m_scale + m_offset; }
    rectf RectToLocal(const rectf& r) const;
    rectf RectToOuter(const rectf& r) const;
    float LengthToLocal(float v) const { return m_scale != 0.0f ? v / m_scale : v; }
    float LengthToOuter(float v) const { return v * m_scale; }

    // The point sent to the old hover child when another takes the hover.
    static constexpr float kFarAway = -100000.0f;

protected:
    // A child leaves the container: marked removed and dropped at an update,
    // or cleared away. It may still live until the pass running now ends, but
    // a container that keeps its own pointers to children forgets it here.
    // Not called while the container itself is destroyed.
    virtual void OnChildDiscarded(CUIElement* /*child*/) {}

    // Keeps a pass's deletions and additions waiting until the outermost pass
    // over this container ends. Composite widgets hold one while they hand an
    // event on to a screen that may rebuild them.
    class CPassGuard
    {
    public:
        explicit CPassGuard(CUIParent& parent) : m_parent(parent) { ++m_parent.m_passDepth; }
        ~CPassGuard();

    private:
        CUIParent& m_parent;
    };

private:
    // Deletes at once outside a pass, else when the pass ends.
    void Discard(CUIElement* element);
    void Insert(CUIElement* element);
    // Drops every reference the container holds to a child it is about to delete.
    void Forget(CUIElement* element);
    void UpdateTween(int dt);
    void CreateCompositeGroup(const TiXmlElement* group, const std::string& classKey,
                              const std::map<std::string, std::string>& desc, const matrix3f& transform,
                              float dx, float dy);
    void CreateLeaf(const TiXmlElement* element, const matrix3f& transform, const std::string& descText,
                    float dx, float dy);
    void StoreCapture(int button, bool pressed, CUIElement* taker);

    CUIProxy* m_proxy = nullptr;
    std::vector<CUIElement*> m_children;
    std::map<std::string, CUIElement*> m_childByName;
    std::map<std::string, CColour> m_swatches;
    CUIElement* m_hoverChild = nullptr;
    CUIElement* m_captureLeft = nullptr;
    CUIElement* m_captureRight = nullptr;
    CUIElement m_placeholder;

    vect2f m_offset;
    float m_scale = 1.0f;
    vect2f m_tweenFrom;
    vect2f m_tweenTo;
    int32_t m_tweenDuration = 500;
    int32_t m_tweenRemaining = 0;
    int32_t m_tweenDelay = 100;
    int32_t m_tweenDelayRemaining = 0;
    int m_easing = EASE_LINEAR;
    bool m_blockInputWhileTweening = true;
    std::map<std::string, vect2f> m_namedPositions;
    vect2f m_lastMousePos = vect2f(-10000.0f, -10000.0f);

    int m_passDepth = 0;
    // Bumped by Clear, so a pass notices that the list it walks was replaced.
    uint32_t m_generation = 0;
    std::vector<CUIElement*> m_addedDuringPass;
    std::vector<CUIElement*> m_deletedDuringPass;
};
