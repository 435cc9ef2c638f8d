/*
 * Keeps a set of pointers tied to world entities and shows each beside its entity, or at the
 * pane's edge when the entity lies outside. Update does the moving: it locates the entity, places
 * the pointer, then settles its state, fade, lifetime and flashing. Removal only marks a pointer
 * PS_LEAVING; Update erases it once it has faded out. Draw and HitTest work on the positions
 * Update left behind, and HitTest sets the hover flag that labels, highlighting and clicks depend
 * on.
 */
#include "ui/UIPointerPane.h"

#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "ui/PointerPaneWorld.h"
#include "ui/UIImageWave.h"
#include "ui/UIParent.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kLabelFont = "Notices";
const char* const kBackSprite = "NoticePtrBack";
const char* const kArrowSprite = "NoticePtrArrow";
const char* const kTrainingArrowSprite = "NoticeTrainArrow";
// The ring an alarm pointer sends out.
constexpr float kWaveScale = 15.0f;
constexpr float kWaveRadius = 15.0f;
// The label stands this far beside the pointer.
constexpr float kLabelGap = 10.0f;

// HasSprite is asked before GetSprite, so an unknown or empty name gives null; the drawing code
// skips a part that is null.
CSprite* SpriteOrNull(const std::string& name)
{
    CTextureManager& textures = CTextureManager::GetInstance();
    return !name.empty() && textures.HasSprite(name) ? textures.GetSprite(name) : nullptr;
}

// A zero vector stays zero instead of dividing by 0, as happens when a target lies exactly on the
// pane's centre.
vect2f Normalised(const vect2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? vect2f(v.x / length, v.y / length) : vect2f(0.0f, 0.0f);
}

bool Inside(const rectf& rect, const vect2f& p)
{
    return p.x >= rect.minX && p.x <= rect.maxX && p.y >= rect.minY && p.y <= rect.maxY;
}

// Red, green and blue shrink along with alpha, so a fading part also darkens.
CColour Scaled(const CColour& colour, float factor)
{
    return CColour(colour.r * factor, colour.g * factor, colour.b * factor, colour.a * factor);
}
} // namespace

CUIPointerPane::CUIPointerPane(CUIParent* parent, const rectf& rect) : CUIElement(parent), m_rect(rect) {}

CUIPointerPane::~CUIPointerPane() = default;

// A kind without a text gives an empty label; AddPointer then makes no text mesh and hovering
// shows nothing.
const char* CUIPointerPane::LabelOf(int kind)
{
    switch (kind)
    {
    case 2:
    case 3:
    case 11:
        return "ATTENTION";
    case 4:
        return "IDLE MARINE";
    case 5:
        return "IDLE BUILDING";
    case 6:
        return "POINT CAPTURE";
    case 7:
        return "DEAD BUILDING";
    case 8:
        return "DAMAGED BUILDING";
    case 9:
        return "FINISHED BUILDING";
    case 10:
        return "DANGER";
    case 12:
        return "WARNING";
    case 13:
        return "DEAD MARINE";
    default:
        return "";
    }
}

// Returns the new pointer's id, or 0 when there is no world or no entity key. An onScreenMs of 0
// means the pointer does not hide while its entity is in view, and a lifetimeMs of 0 means it does
// not expire.
int CUIPointerPane::AddPointer(int entityKey, int kind, const std::string& iconSprite,
                               const std::string& colourName, int onScreenMs, int lifetimeMs, bool flash)
{
    const int key = m_world != nullptr ? entityKey : 0;
    if (key == 0)
    {
        return 0;
    }
    auto pointer = std::make_unique<AnchoredPointer>();
    pointer->id = GetNextId();
    pointer->kind = kind;
    pointer->entityKey = key;
    pointer->icon = SpriteOrNull(iconSprite);
    pointer->back = SpriteOrNull(kBackSprite);
    pointer->arrow = SpriteOrNull(kArrowSprite);
    pointer->colour = CColourManager::GetInstance().GetColour(colourName);
    // Half as bright again with alpha unchanged: 0.6 becomes 0.9, and components above two thirds
    // pass 1.
    pointer->brightColour = CColour(pointer->colour.r * 1.5f, pointer->colour.g * 1.5f,
                                    pointer->colour.b * 1.5f, pointer->colour.a);
    pointer->onScreenTime = onScreenMs;
    pointer->lifetime = lifetimeMs;
    pointer->lifeLeft = lifetimeMs;
    // A period of 0 switches flashing off, since Flash returns at once for it.
    pointer->flashPeriod = flash ? kFlashHalfPeriodMs : 0;
    pointer->flashTimer = pointer->flashPeriod;
    pointer->label = LabelOf(kind);
    if (!pointer->label.empty())
    {
        pointer->labelMesh = std::make_unique<CTextMesh>(kLabelFont, pointer->label, 0);
    }
    // Gives the pointer a first anchor and radius. The result is not tested here because Update
    // asks again and starts the fade-out if the entity cannot be located.
    m_world->LocateEntity(key, pointer->anchor, pointer->radius);
    // Read before the move, which leaves the local pointer empty.
    const int id = pointer->id;
    m_pointers.push_back(std::move(pointer));
    return id;
}

// The style's firstMs becomes the time in view before hiding, secondMs the lifetime, and alarm the
// flashing.
int CUIPointerPane::AddNotice(int entityKey, int kind, const PointerNoticeStyle& style)
{
    return AddPointer(entityKey, kind, style.icon, style.colour, style.firstMs, style.secondMs, style.alarm);
}

// Made like any other pointer and then stripped to a bare arrow. Without a back plate HitTest
// passes over it, so it takes no clicks and shows no label.
int CUIPointerPane::AddTrainingArrow(int entityKey)
{
    const int id = AddPointer(entityKey, kTrainingArrowKind, std::string(), std::string(), 0, 0, false);
    if (AnchoredPointer* pointer = Find(id))
    {
        pointer->back = nullptr;
        pointer->icon = nullptr;
        pointer->arrow = SpriteOrNull(kTrainingArrowSprite);
        pointer->colour = CColour(1.0f, 1.0f, 1.0f, 1.0f);
        pointer->brightColour = CColour(1.5f, 1.5f, 1.5f, 1.0f);
    }
    return id;
}

// Marks every match, not just the first, and leaves the erasing to Update so that the pointers
// fade out. Without a world the key becomes 0 and nothing matches.
void CUIPointerPane::RemoveEntityPointers(int entityKey, int kind)
{
    const int key = m_world != nullptr ? entityKey : 0;
    for (auto& pointer : m_pointers)
    {
        if (key != 0 && pointer->entityKey == key && pointer->kind == kind)
        {
            pointer->state = PS_LEAVING;
        }
    }
}

void CUIPointerPane::RemoveEntityPointers(int entityKey)
{
    const int key = m_world != nullptr ? entityKey : 0;
    for (auto& pointer : m_pointers)
    {
        if (key != 0 && pointer->entityKey == key)
        {
            pointer->state = PS_LEAVING;
        }
    }
}

// The pointer stays owned by m_pointers. Adding others does not move it, as the list holds
// unique_ptrs, but it must not be kept across an Update, which may erase it.
CUIPointerPane::AnchoredPointer* CUIPointerPane::Find(int id)
{
    for (auto& pointer : m_pointers)
    {
        if (pointer->id == id)
        {
            return pointer.get();
        }
    }
    return nullptr;
}

void CUIPointerPane::ReleasePointer(int id)
{
    if (AnchoredPointer* pointer = Find(id))
    {
        pointer->state = PS_LEAVING;
    }
}

// Restarts the lifetime only. A pointer already leaving keeps its state and still fades out.
void CUIPointerPane::RefreshPointer(int id)
{
    if (AnchoredPointer* pointer = Find(id))
    {
        pointer->lifeLeft = pointer->lifetime;
    }
}

// Goes from world to screen and from there to the parent's coordinates, the space m_rect and the
// pointer positions are compared in.
vect2f CUIPointerPane::TargetOf(const AnchoredPointer& pointer) const
{
    const vect2f screen = m_world != nullptr ? m_world->WorldToScreen(pointer.anchor) : pointer.anchor;
    const CUIParent* parent = GetParent();
    return parent != nullptr ? parent->PointToLocal(screen) : screen;
}

// kEntityMargin is added in screen pixels before the conversion to local units, so it scales
// together with the projected radius.
float CUIPointerPane::MarginOf(const AnchoredPointer& pointer) const
{
    const float pixels =
        (m_world != nullptr ? m_world->WorldToScreenLength(pointer.radius) : pointer.radius) + kEntityMargin;
    const CUIParent* parent = GetParent();
    return parent != nullptr ? parent->LengthToLocal(pixels) : pixels;
}

// d is the direction from the pane's centre to the target, r the distance to keep from it, w the
// arrow's length and h half the plate. The arrow's tip belongs at a, and the plate's centre sits w
// behind it.
void CUIPointerPane::Place(AnchoredPointer& pointer, int dt)
{
    const float h = pointer.back != nullptr ? pointer.back->GetRawWidth() / 2.0f : 0.0f;
    const float w = pointer.arrow != nullptr ? pointer.arrow->GetRawWidth() : h;
    const vect2f centre = m_rect.GetCentre();
    const vect2f target = TargetOf(pointer);
    vect2f d = Normalised(target - centre);
    const float r = MarginOf(pointer);

    // With the centre at (400,300), a target at (600,300) and r 20, the tip is at (580,300), on
    // the side facing the centre.
    vect2f a = target - d * r;
    if (Inside(m_rect, a))
    {
        // On screen: the outer side when the whole pointer fits there.
        if (Inside(m_rect, target + d * (r + w + h)))
        {
            // Turning d round puts the pointer beyond the target, still pointing at it. In the
            // example above, with w 30 and h 16, the far end at 666 fits in a pane 800 wide, so
            // the tip moves to 620 and the plate to 650.
            d = d * -1.0f;
            a = target - d * r;
        }
        // Counts down while the entity is in view; leaving the pane refills it below, so a hidden
        // pointer returns when its entity goes out of sight.
        pointer.onScreenLeft = std::max(0, pointer.onScreenLeft - dt);
    }
    else
    {
        // Off screen: where the ray from the centre leaves the pane.
        const vect2f along = a - centre;
        // Each ratio says how far along the ray that pair of edges is met, and the smaller one is
        // met first. In an 800x600 pane a ray of (800,300) gives 0.5 and 1, so the point is
        // (400,150) from the centre, on the right edge. INFINITY keeps an axis without movement
        // from deciding.
        const float sx = along.x != 0.0f ? (m_rect.GetWidth() / 2.0f) / std::fabs(along.x) : INFINITY;
        const float sy = along.y != 0.0f ? (m_rect.GetHeight() / 2.0f) / std::fabs(along.y) : INFINITY;
        const float s = std::min(sx, sy);
        if (std::isfinite(s))
        {
            a = centre + along * s;
        }
        pointer.onScreenLeft = pointer.onScreenTime;
    }

    const vect2f place = a - d * w;
    // A new pointer is put straight in its place; gliding would make it start from a position that
    // means nothing.
    if (pointer.state == PS_NEW)
    {
        pointer.pos = place;
        pointer.state = PS_SHOWN;
    }
    else
    {
        // Covers a share of the remaining way, so the movement slows towards the end. The cap at 1
        // makes a long frame land on the place instead of overshooting it.
        const float step = std::min(1.0f, static_cast<float>(dt) / kGlideMs);
        pointer.pos = pointer.pos + (place - pointer.pos) * step;
    }
}

void CUIPointerPane::Flash(AnchoredPointer& pointer, int dt)
{
    if (pointer.flashPeriod <= 0)
    {
        return;
    }
    pointer.flashTimer -= dt;
    if (pointer.flashTimer > 0)
    {
        return;
    }
    // Restarts with the full period, so a very long frame causes one change and not several.
    pointer.flashTimer = pointer.flashPeriod;
    pointer.flashOn = !pointer.flashOn;
    CUIParent* parent = GetParent();
    // The timers are equal after Place has refilled them for an entity off the pane, so a pointer
    // with a time limit sends no ring while it counts down in view.
    if (pointer.flashOn && pointer.state == PS_SHOWN && pointer.onScreenLeft == pointer.onScreenTime &&
        parent != nullptr)
    {
        auto* wave = new CUIImageWave(parent);
        wave->SetColour(pointer.brightColour);
        wave->SetScale(kWaveScale);
        wave->SetRadius(kWaveRadius);
        wave->SetPosition(pointer.pos);
        wave->SetTarget(this);
        wave->SetVisible(true);
        // The ring is added to the parent, beside this pane and not inside it, and uses the same
        // coordinates as pointer.pos.
        parent->AddChild(wave, std::string());
    }
}

void CUIPointerPane::Update(int dt)
{
    for (size_t i = 0; i < m_pointers.size();)
    {
        AnchoredPointer& pointer = *m_pointers[i];
        // Checked before anything else, so a pointer that faded to 0 in the last Update goes now.
        // The index stays put after an erase because the next pointer has moved into this slot.
        if (pointer.state == PS_LEAVING && pointer.fade <= 0.0f)
        {
            m_pointers.erase(m_pointers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;

        // A lost entity does not remove the pointer at once: it goes on being placed by its last
        // anchor while it fades.
        if (m_world == nullptr || !m_world->LocateEntity(pointer.entityKey, pointer.anchor, pointer.radius))
        {
            pointer.state = PS_LEAVING;
        }
        Place(pointer, dt);

        // Runs after Place, which turns PS_NEW into PS_SHOWN. PS_LEAVING is left out so that a
        // leaving pointer cannot come back.
        if (pointer.onScreenTime > 0 && (pointer.state == PS_SHOWN || pointer.state == PS_HIDDEN))
        {
            pointer.state = pointer.onScreenLeft == 0 ? PS_HIDDEN : PS_SHOWN;
        }
        const float goal = pointer.state == PS_HIDDEN || pointer.state == PS_LEAVING ? 0.0f : 1.0f;
        const float step = kFadeRate * static_cast<float>(dt) / 1000.0f;
        // Moves towards the goal from either side, and min and max stop it exactly there; the
        // erase test above relies on reaching 0.
        pointer.fade =
            pointer.fade < goal ? std::min(goal, pointer.fade + step) : std::max(goal, pointer.fade - step);

        // The lifetime stands still while the world is halted, whereas gliding, fading and
        // flashing go on.
        if (pointer.lifetime > 0 && m_world != nullptr && !m_world->IsHalted())
        {
            pointer.lifeLeft = std::max(0, pointer.lifeLeft - dt);
            if (pointer.lifeLeft == 0)
            {
                pointer.state = PS_LEAVING;
            }
        }
        Flash(pointer, dt);
    }
}

void CUIPointerPane::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    for (const auto& owned : m_pointers)
    {
        const AnchoredPointer& pointer = *owned;
        // Taken from the current position and not from the final place, so the arrow keeps facing
        // its target during a glide.
        const vect2f u = Normalised(TargetOf(pointer) - pointer.pos);
        glPushMatrix();
        glTranslatef(pointer.pos.x, pointer.pos.y, 0.0f);
        if (pointer.arrow != nullptr)
        {
            glPushMatrix();
            // glRotatef takes degrees: a target straight up, (0,1), gives 90.
            glRotatef(std::atan2(u.y, u.x) * 180.0f / static_cast<float>(M_PI), 0.0f, 0.0f, 1.0f);
            Scaled(pointer.colour, pointer.fade).ApplyGL();
            // Shifted out by half its length, so the arrow runs from the plate's centre towards
            // the target.
            pointer.arrow->DrawAt(pointer.arrow->GetRawWidth() / 2.0f, 0.0f);
            glPopMatrix();
        }
        if (pointer.back != nullptr)
        {
            Scaled(pointer.hover || pointer.flashOn ? pointer.brightColour : pointer.colour, pointer.fade)
                .ApplyGL();
            pointer.back->DrawPixelAligned();
        }
        if (pointer.icon != nullptr)
        {
            // Equal components leave the icon untinted, with only the fade applied.
            CColour(pointer.fade, pointer.fade, pointer.fade, pointer.fade).ApplyGL();
            pointer.icon->DrawPixelAligned();
        }
        glPopMatrix();
    }
    // A second pass, so that a label lies over all pointers and not just those drawn before its
    // own.
    for (const auto& pointer : m_pointers)
    {
        if (pointer->hover)
        {
            DrawLabel(*pointer);
        }
    }
}

void CUIPointerPane::DrawLabel(const AnchoredPointer& pointer)
{
    if (!pointer.labelMesh)
    {
        return;
    }
    const rectf bounds = pointer.labelMesh->GetBounds();
    const float tw = bounds.GetWidth();
    const float th = bounds.GetHeight();
    // The label stands on the side that faces the middle of the pane.
    const float side = m_rect.GetCentre().x < pointer.pos.x ? -1.0f : 1.0f;
    glPushMatrix();
    glTranslatef(pointer.pos.x, pointer.pos.y, 0.0f);
    pointer.brightColour.ApplyGL();
    glPushMatrix();
    glTranslatef(side * kLabelGap, th / 2.0f, 0.0f);
    if (side < 0.0f)
    {
        // On the left the text is moved back by its own width, so that the gap lies between its
        // right end and the pointer.
        glTranslatef(-tw, 0.0f, 0.0f);
    }
    if (pointer.back != nullptr)
    {
        // Adds half the plate, so the gap counts from the plate's edge. A text 80 wide beside a
        // plate 40 wide, on the left, is moved by 10 + 80 + 20 = 110.
        glTranslatef(side * pointer.back->GetWidth() / 2.0f, th / 2.0f, 0.0f);
    }
    pointer.labelMesh->Draw();
    glPopMatrix();
    glPopMatrix();
}

// Goes from last to first because later pointers are drawn on top, so the topmost plate wins. The
// loop does not stop at a hit: it still has to clear the hover flag of the others, which leaves at
// most one set. Pointers faded to half or less do not react.
bool CUIPointerPane::HitTest(const vect2f& point)
{
    bool found = false;
    for (size_t i = m_pointers.size(); i-- > 0;)
    {
        AnchoredPointer& pointer = *m_pointers[i];
        pointer.hover = false;
        if (found || pointer.back == nullptr || pointer.fade <= 0.5f)
        {
            continue;
        }
        const float hw = pointer.back->GetRawWidth() / 2.0f;
        const float hh = pointer.back->GetRawHeight() / 2.0f;
        const rectf plate(pointer.pos.x - hw, pointer.pos.x + hw, pointer.pos.y - hh, pointer.pos.y + hh);
        if (Inside(plate, point))
        {
            pointer.hover = true;
            found = true;
        }
    }
    return found;
}

bool CUIPointerPane::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return HitTest(point);
}

bool CUIPointerPane::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    // HitTest comes last, so it only runs for an unblocked press of button 0, and it refreshes the
    // hover flags the loop below reads.
    if (IsInputBlocked() || button != 0 || !pressed || !HitTest(point))
    {
        return false;
    }
    for (auto& pointer : m_pointers)
    {
        if (pointer->hover)
        {
            if (m_world != nullptr)
            {
                // Passes the last located anchor along with the key.
                m_world->FocusOn(pointer->entityKey, pointer->anchor);
            }
            CAudioEngine::GetInstance().PlaySoundEvent("NoticeActivate");
            break;
        }
    }
    return true;
}

// Returns copies in list order, leaving pointers included, so the caller's views do not change
// with later updates.
std::vector<CUIPointerPane::PointerView> CUIPointerPane::GetPointers() const
{
    std::vector<PointerView> views;
    for (const auto& p : m_pointers)
    {
        views.push_back(
            PointerView{p->id, p->kind, p->state, p->pos, p->fade, p->hover, p->flashOn, p->label});
    }
    return views;
}
