/*
 * Owns a layered list of widgets and runs the update, draw and mouse passes over it, along with
 * the tween that slides the whole container. Handlers called from a pass may change the list, so a
 * CPassGuard counts nested passes and holds back insertions and deletions until the outermost one
 * ends, while m_generation tells a running loop that Clear has replaced its list. Ending a tween
 * can itself dispatch a mouse move, so tween calls may run handlers too.
 */
#include "ui/UIParent.h"

#include "render/GL.h"

#include <algorithm>
#include <cmath>

namespace
{
// Offsets closer than this to the tween's target count as arrived.
constexpr float kArrivalDistance = 1.0f;

// The distance the tween tests, with the fast root like every UI length.
float FastDistance(const vect2f& a, const vect2f& b)
{
    return (a - b).FLength();
}

float Ease(int easing, float p)
{
    // The OUT curves are the IN curves mirrored through q: at p = 0.5, EASE_QUAD_IN gives 0.25 and
    // EASE_QUAD_OUT gives 0.75. The exponential curves miss their ends by about 0.001 (2 to the
    // power -10), which FinishTween's snap to the target makes up for.
    const float q = 1.0f - p;
    switch (easing)
    {
    case EASE_LINEAR:
        return p;
    case EASE_QUAD_IN:
        return p * p;
    case EASE_QUAD_OUT:
        return 1.0f - q * q;
    case EASE_CUBIC_IN:
        return p * p * p;
    case EASE_CUBIC_OUT:
        return 1.0f - q * q * q;
    case EASE_QUART_IN:
        return Pow4(p);
    case EASE_QUART_OUT:
        return 1.0f - Pow4(q);
    case EASE_QUINT_IN:
        return Pow5(p);
    case EASE_QUINT_OUT:
        return 1.0f - Pow5(q);
    case EASE_EXPO_IN:
        return std::pow(2.0f, 10.0f * (p - 1.0f));
    case EASE_EXPO_OUT:
        return 1.0f - std::pow(2.0f, -10.0f * p);
    default:
        return -1.0f;
    }
}

bool IsKnownEasing(int easing)
{
    return easing >= EASE_LINEAR && easing <= EASE_EXPO_OUT;
}

// Counts a remaining time down by dt, stopping at 0 going forward and at the
// full length going back.
int32_t RunDown(int32_t remaining, int32_t full, int dt)
{
    // With 10 left, a dt of 16 gives 0, and the 6 left over are not carried on. With 490 left of
    // 500, a dt of -16 gives 500, not 506.
    remaining -= dt;
    if (remaining <= 0 && dt > 0)
    {
        return 0;
    }
    if (remaining >= full && dt < 0)
    {
        return full;
    }
    return remaining;
}
} // namespace

CUIParent::CPassGuard::~CPassGuard()
{
    // Only the outermost guard goes on; an inner one would otherwise change the list under the
    // pass around it.
    if (--m_parent.m_passDepth > 0)
    {
        return;
    }
    // Children added by handlers join the list before the deferred deletions
    // run, so a handler that reloads the screen sees its new screen drawn.
    std::vector<CUIElement*> added;
    added.swap(m_parent.m_addedDuringPass);
    for (CUIElement* element : added)
    {
        m_parent.Insert(element);
    }
    std::vector<CUIElement*> deleted;
    // Moved to a local list first, so a destructor that reaches back into the container cannot
    // disturb this walk.
    deleted.swap(m_parent.m_deletedDuringPass);
    for (CUIElement* element : deleted)
    {
        delete element;
    }
}

CUIParent::CUIParent(CUIProxy* owner) : m_proxy(owner), m_placeholder(this) {}

CUIParent::~CUIParent()
{
    // The derived part is already gone here, so the OnChildDiscarded calls made by Clear reach the
    // empty base version.
    Clear();
    for (CUIElement* element : m_deletedDuringPass)
    {
        delete element;
    }
    m_deletedDuringPass.clear();
}

void CUIParent::AddChild(CUIElement* element, const std::string& name)
{
    if (element == nullptr)
    {
        return;
    }
    element->m_name = name;
    if (!name.empty())
    {
        m_childByName[name] = element;
    }
    if (m_passDepth > 0)
    {
        // Insert sorts the list, which would shift children under a pass that walks it by index.
        m_addedDuringPass.push_back(element);
        return;
    }
    Insert(element);
}

void CUIParent::Insert(CUIElement* element)
{
    m_children.push_back(element);
    if (m_children.size() > 1)
    {
        // A stable sort rather than a merge of the new child alone: a layer
        // changed with SetLayer since the last add may have left the rest out
        // of order, and a merge needs it sorted. On a sorted rest both give the
        // same order (the new child after every child of lower or equal layer).
        std::stable_sort(m_children.begin(), m_children.end(),
                         [](const CUIElement* a, const CUIElement* b)
                         { return a->GetLayer() < b->GetLayer(); });
    }
}

CUIElement* CUIParent::GetChild(const std::string& name)
{
    const auto found = m_childByName.find(name);
    return found != m_childByName.end() ? found->second : &m_placeholder;
}

void CUIParent::Discard(CUIElement* element)
{
    // Told before either branch, while the element is certain to be alive.
    OnChildDiscarded(element);
    if (m_passDepth > 0)
    {
        m_deletedDuringPass.push_back(element);
    }
    else
    {
        delete element;
    }
}

void CUIParent::Clear()
{
    std::vector<CUIElement*> children;
    // The list is emptied and the generation raised before the first child is discarded, so code
    // run by a discard meets an already empty container. Children still waiting to be added are
    // taken along; otherwise the end of the pass would insert them into the cleared list.
    children.swap(m_children);
    children.insert(children.end(), m_addedDuringPass.begin(), m_addedDuringPass.end());
    m_addedDuringPass.clear();
    m_childByName.clear();
    m_swatches.clear();
    m_scale = 1.0f;
    m_hoverChild = nullptr;
    m_captureLeft = nullptr;
    m_captureRight = nullptr;
    ++m_generation;
    for (CUIElement* element : children)
    {
        Discard(element);
    }
}

void CUIParent::Forget(CUIElement* element)
{
    const auto named = m_childByName.find(element->GetName());
    // A later child may have taken over the name. If two children were added as "A", dropping the
    // first must leave the lookup pointing at the second.
    if (named != m_childByName.end() && named->second == element)
    {
        m_childByName.erase(named);
    }
    if (m_hoverChild == element)
    {
        m_hoverChild = nullptr;
    }
    if (m_captureLeft == element)
    {
        m_captureLeft = nullptr;
    }
    if (m_captureRight == element)
    {
        m_captureRight = nullptr;
    }
}

CColour CUIParent::GetSwatchColour(const std::string& name) const
{
    const auto found = m_swatches.find(name);
    return found != m_swatches.end() ? found->second : CColour(0.0f, 0.0f, 0.0f, 1.0f);
}

bool CUIParent::GetNamedPosition(const std::string& name, vect2f& position) const
{
    const auto found = m_namedPositions.find(name);
    if (found == m_namedPositions.end())
    {
        return false;
    }
    position = found->second;
    return true;
}

void CUIParent::TransitionTo(const std::string& name, int durationMs, int easing, int delayMs,
                             bool blockInput)
{
    vect2f target;
    if (GetNamedPosition(name, target))
    {
        StartTween(target, durationMs, easing, delayMs, blockInput);
    }
}

void CUIParent::TransitionChildrenTo(const std::string& name, int durationMs, int easing)
{
    CPassGuard guard(*this);
    const uint32_t generation = m_generation;
    for (size_t i = m_children.size(); i-- > 0;)
    {
        CUIElement* child = m_children[i];
        if (child->IsRemoved())
        {
            continue;
        }
        // Children are held as CUIElement, so this cast across to the other base finds the
        // composites and gives null for plain widgets.
        if (CUIParent* container = dynamic_cast<CUIParent*>(child))
        {
            container->TransitionTo(name, durationMs, easing, 0, true);
            // A child whose tween ends at once re-sends its pointer position, and a handler run by
            // that may clear this container.
            if (generation != m_generation)
            {
                return;
            }
        }
    }
}

void CUIParent::StartTween(const vect2f& target, int durationMs, int easing, int delayMs, bool blockInput)
{
    // Done while the old tween's counters still stand, so replacing a blocking tween with a
    // non-blocking one does not let the re-sent move through early.
    SetBlockInputWhileTweening(blockInput);
    // A tween that replaces a running one starts from wherever the container is now, so it does
    // not jump.
    m_tweenFrom = m_offset;
    m_tweenTo = target;
    m_tweenDelay = m_tweenDelayRemaining = delayMs;
    m_tweenDuration = m_tweenRemaining = durationMs;
    m_easing = easing;
    // A target closer than one unit is reached at once, even when a delay was asked for.
    if ((m_tweenDuration == 0 && m_tweenDelay == 0) || FastDistance(m_offset, target) < kArrivalDistance)
    {
        FinishTween();
    }
}

void CUIParent::FinishTween()
{
    m_offset = m_tweenTo;
    // Both counters must be 0 before blocking is turned off: that call re-sends the pointer while
    // the flag is still set, and DispatchMouseMove would drop it if the tween still counted as
    // running.
    m_tweenRemaining = 0;
    m_tweenDelayRemaining = 0;
    SetBlockInputWhileTweening(false);
}

bool CUIParent::AnyChildTweening() const
{
    for (const CUIElement* child : m_children)
    {
        if (child->IsRemoved())
        {
            continue;
        }
        const CUIParent* container = dynamic_cast<const CUIParent*>(child);
        if (container != nullptr && container->IsTweening())
        {
            return true;
        }
    }
    return false;
}

void CUIParent::SetBlockInputWhileTweening(bool block)
{
    // Sent before the flag changes: a blocking tween still running (a new
    // tween replacing it) keeps the move from the children.
    if (m_blockInputWhileTweening && !block)
    {
        DispatchMouseMove(m_lastMousePos);
    }
    m_blockInputWhileTweening = block;
}

void CUIParent::UpdateTween(int dt)
{
    if (!IsTweening())
    {
        return;
    }
    // One update runs down either the delay or the duration. The update that ends the delay
    // therefore still has the full duration left and p at 0.
    if (m_tweenDelayRemaining != 0)
    {
        m_tweenDelayRemaining = RunDown(m_tweenDelayRemaining, m_tweenDelay, dt);
    }
    else
    {
        m_tweenRemaining = RunDown(m_tweenRemaining, m_tweenDuration, dt);
    }
    float p = 0.0f;
    if (m_tweenDelayRemaining == 0)
    {
        // A tween of no length (reached after a delay) is complete rather
        // than 0 / 0.
        p = m_tweenDuration != 0 ? 1.0f - float(m_tweenRemaining) / float(m_tweenDuration) : 1.0f;
    }
    // With 125 of 500 ms left, p is 0.75. Going from 0 to 100, EASE_LINEAR then gives 75 and
    // EASE_QUAD_OUT gives 93.75. An unknown easing leaves the offset alone until the time is up,
    // then FinishTween jumps to the target.
    if (IsKnownEasing(m_easing))
    {
        const float f = Ease(m_easing, p);
        m_offset = m_tweenFrom * (1.0f - f) + m_tweenTo * f;
    }
    // Coming within one unit of the target ends the tween even with time left, which cuts off the
    // slow tail of the OUT curves.
    if (IsTweening() && FastDistance(m_offset, m_tweenTo) >= kArrivalDistance)
    {
        return;
    }
    FinishTween();
}

void CUIParent::Update(int dt)
{
    CPassGuard guard(*this);
    const uint32_t generation = m_generation;
    UpdateTween(dt);
    // A tween that just finished may have sent a mouse move whose handler cleared the container.
    if (generation != m_generation)
    {
        return;
    }
    // Removed children go; the rest close up and are updated in list order.
    // Children added meanwhile wait in m_addedDuringPass, so the list only
    // shrinks while it is walked.
    size_t kept = 0;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CUIElement* child = m_children[i];
        if (child->IsRemoved())
        {
            // The deletion waits for the end of the pass, so the name, hover and capture
            // references go now; GetChild must not hand out a child that is on its way out.
            Forget(child);
            Discard(child);
            continue;
        }
        // With A, B and C where B is removed, C moves into slot 1 and the final resize cuts the
        // list to 2.
        m_children[kept++] = child;
        child->Update(dt);
        if (generation != m_generation)
        {
            // A handler cleared the container; its children are already on
            // their way out and the list is a new one.
            return;
        }
    }
    m_children.resize(kept);
}

void CUIParent::DrawChildren()
{
    // Translating before scaling makes OpenGL scale a point first, matching PointToOuter: local 5
    // at scale 2 and offset 10 lands at 20.
    glPushMatrix();
    glTranslatef(m_offset.x, m_offset.y, 0.0f);
    glScalef(m_scale, m_scale, 0.0f);
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CUIElement* child = m_children[i];
        if (!child->IsRemoved())
        {
            child->Draw();
        }
    }
    glPopMatrix();
}

void CUIParent::StoreCapture(int button, bool pressed, CUIElement* taker)
{
    // A press remembers the child that took it and a taken release forgets it. Buttons other than
    // 0 and 1 have no capture.
    if (button == 0)
    {
        m_captureLeft = pressed ? taker : nullptr;
    }
    else if (button == 1)
    {
        m_captureRight = pressed ? taker : nullptr;
    }
}

bool CUIParent::DispatchMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsTweening() && m_blockInputWhileTweening)
    {
        return false;
    }
    CPassGuard guard(*this);
    const uint32_t generation = m_generation;
    const vect2f local = PointToLocal(point);

    CUIElement* told = nullptr;
    if (!pressed)
    {
        // The child that took the press hears of the release first, wherever the pointer is now,
        // so it can end its pressed state. Its answer is ignored: the other children are still
        // offered the release, and told keeps it from hearing twice.
        CUIElement* capture = GetCaptureChild(button);
        if (capture != nullptr && !capture->IsRemoved())
        {
            told = capture;
            capture->OnMouseButton(button, local, false);
            if (generation != m_generation)
            {
                // The handler replaced the screen: the release belongs to
                // widgets that no longer exist.
                return true;
            }
        }
    }

    for (size_t i = m_children.size(); i-- > 0;)
    {
        // A handler may have shortened the list since the loop began, so the index is checked
        // again before use.
        if (i >= m_children.size())
        {
            continue;
        }
        CUIElement* child = m_children[i];
        if (child->IsRemoved() || child == told)
        {
            continue;
        }
        if (!child->OnMouseButton(button, local, pressed))
        {
            if (generation != m_generation)
            {
                return false;
            }
            continue;
        }
        // After a Clear the child is waiting for deletion and must not be kept as capture.
        if (generation == m_generation)
        {
            StoreCapture(button, pressed, child);
        }
        return true;
    }
    return false;
}

bool CUIParent::DispatchMouseMove(const vect2f& point)
{
    // Stored even when input is blocked, so that the move re-sent at the end of the tween carries
    // the newest position.
    m_lastMousePos = point;
    const vect2f local = PointToLocal(point);
    if (IsTweening() && m_blockInputWhileTweening)
    {
        return false;
    }
    CPassGuard guard(*this);
    const uint32_t generation = m_generation;
    for (size_t i = m_children.size(); i-- > 0;)
    {
        if (i >= m_children.size())
        {
            continue;
        }
        CUIElement* child = m_children[i];
        if (child->IsRemoved())
        {
            continue;
        }
        if (!child->OnMouseMove(local))
        {
            if (generation != m_generation)
            {
                return false;
            }
            continue;
        }
        if (generation != m_generation)
        {
            return true;
        }
        CUIElement* previous = m_hoverChild;
        // The walk stops at the child that takes the move, so a hover child below it would not
        // learn that it lost the pointer. A point far outside tells it so.
        if (previous != nullptr && previous != child && !previous->IsRemoved())
        {
            previous->OnMouseMove(vect2f(kFarAway, kFarAway));
            if (generation != m_generation)
            {
                return true;
            }
        }
        m_hoverChild = child;
        return true;
    }
    return false;
}

rectf CUIParent::GetBounds() const
{
    rectf bounds;
    bool any = false;
    for (const CUIElement* child : m_children)
    {
        if (child->IsRemoved())
        {
            continue;
        }
        const rectf b = child->GetBounds();
        // The first child's bounds stand alone; a union with the initial rectangle would pull the
        // result toward it.
        bounds = any ? bounds.Union(b) : b;
        any = true;
    }
    return RectToOuter(bounds);
}

vect2f CUIParent::PointToLocal(const vect2f& p) const
{
    // Undoes PointToOuter in reverse order: with offset (10, 0) and scale 2, the point (30, 40)
    // becomes (10, 20). At scale 0 only the offset is taken off.
    const vect2f moved = p - m_offset;
    return m_scale != 0.0f ? moved / m_scale : moved;
}

rectf CUIParent::RectToLocal(const rectf& r) const
{
    const float s = m_scale != 0.0f ? m_scale : 1.0f;
    return rectf((r.minX - m_offset.x) / s, (r.maxX - m_offset.x) / s, (r.minY - m_offset.y) / s,
                 (r.maxY - m_offset.y) / s);
}

rectf CUIParent::RectToOuter(const rectf& r) const
{
    return rectf(r.minX * m_scale + m_offset.x, r.maxX * m_scale + m_offset.x, r.minY * m_scale + m_offset.y,
                 r.maxY * m_scale + m_offset.y);
}
