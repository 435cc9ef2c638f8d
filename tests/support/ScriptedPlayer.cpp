#include "support/ScriptedPlayer.h"

#include "engine/GameState.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "alien/MimicEgg.h"
#include "mission/CapturePoint.h"
#include "support/HeadlessWorld.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIElement.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "ui/UIPointerPane.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/RoleIndex.h"
#include "world/contracts/SquadSlot.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/contracts/HumanBuilding.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
// The room a way the player reads off the map keeps from the walls: about
// a marine's.
constexpr float kWayClearance = 2.0f;

// The drag that boxes the marines, with a margin round the outermost.
struct MarineBox
{
    vect2f low, high;
};
MarineBox BoxOf(const std::vector<CEntity*>& marines)
{
    vect2f low(FLT_MAX, FLT_MAX);
    vect2f high(-FLT_MAX, -FLT_MAX);
    for (CEntity* marine : marines)
    {
        low = vect2f(std::min(low.x, marine->GetPos().x), std::min(low.y, marine->GetPos().y));
        high = vect2f(std::max(high.x, marine->GetPos().x), std::max(high.y, marine->GetPos().y));
    }
    return {low - vect2f(3.0f, 3.0f), high + vect2f(3.0f, 3.0f)};
}

// Screen coordinates travel as 16-bit unsigned numbers: a place off the
// screen must not wrap round to the far side.
uint16_t ToPixel(float v)
{
    return static_cast<uint16_t>(std::lround(std::min(std::max(v, 0.0f), 65535.0f)));
}

// How near the squad a threat is fought before anything else: beyond a
// tower's reach (30.5), so the squad turns on one before it stands under its
// fire, and well beyond a rifle's (25).
constexpr float kThreatReach = 40.0f;
// The hive of the point the squad goes for is laid siege to from this near:
// its aliens stream at the squad from there on, and only its fall stops them.
constexpr float kSiegeReach = 60.0f;
// Walking aliens this close to the marines, with nothing that breeds them
// in reach, are fought before the squad walks on.
constexpr float kBiteReach = 18.0f;
// A marine farther than this from the squad's centre has strayed: the squad
// gathers before it goes on.
constexpr float kGatherReach = 22.0f;
// A held point the aliens are taking this near the squad is gone back to.
constexpr float kDefendReach = 80.0f;
// With no point left to take, aliens this near are hunted down.
constexpr float kHuntReach = 60.0f;
// The squad counts as standing at a held point within this of it.
constexpr float kAtPointReach = 15.0f;
// The turret's price on its button of the armoury menu.
constexpr int kTurretBuildPoints = 8;
// A turret this near a point already guards it.
constexpr float kTurretGuardReach = 20.0f;
// How far out from a point a turret is placed: clear of the point's circle,
// within the rifles' reach of the marines standing on it.
constexpr float kTurretOffset = 8.0f;
// The turn round the point from one refused site to the next (radians).
constexpr float kTurretTryTurn = 1.2f;

// Where a build site is shown before it is clicked: left of the build menus,
// which open on the screen's right.
const vect2f kClearOfMenus(0.3f, 0.5f);

// The place of the marine nearest the marines' centre: where a way from them
// starts (the centre itself may lie in the wall they stand round).
vect2f StandingPlace(const std::vector<CEntity*>& marines)
{
    const vect2f centre = CentreOf(marines);
    vect2f from = centre;
    float best = FLT_MAX;
    for (const CEntity* marine : marines)
    {
        const float distance = (marine->GetPos() - centre).Length();
        if (distance < best)
        {
            best = distance;
            from = marine->GetPos();
        }
    }
    return from;
}
// An arrow stands its own length and a margin beyond its entity's outline
// (pixels, with room for its glide).
constexpr float kArrowReachPixels = 60.0f;
// An arrow this near the screen's edge (pixels) stands there for a thing
// beyond the view (the arrow's own length inside the edge, and a margin).
constexpr float kArrowEdgeBandPixels = 80.0f;
// How far off an arrow's line and reach a drawn entity may be and still be
// what it points at (pixels).
constexpr float kArrowMissPixels = 24.0f;
// The key bound to picking every marine of the squad.
constexpr int32_t kSelectSquadKey = SDLK_BACKQUOTE;
} // namespace

vect2f CentreOf(const std::vector<CEntity*>& marines)
{
    vect2f sum;
    for (const CEntity* marine : marines)
        sum = sum + marine->GetPos();
    return marines.empty() ? sum : sum * (1.0f / static_cast<float>(marines.size()));
}

bool PlanTraced()
{
    return std::getenv("KRELVANE_PLAN_TRACE") != nullptr;
}

CEntity* NearestOf(const std::vector<CEntity*>& entities, const vect2f& place, float reach,
                   const std::function<bool(const CEntity&)>& keep)
{
    CEntity* nearest = nullptr;
    float best = reach;
    for (CEntity* entity : entities)
    {
        if (!entity || !keep(*entity))
            continue;
        const float distance = (entity->GetPos() - place).Length();
        if (distance < best)
        {
            best = distance;
            nearest = entity;
        }
    }
    return nearest;
}

CScriptedPlayer::CScriptedPlayer(CGameState& state, CGameWorld& world, int stepMs)
    : m_state(state), m_world(world), m_stepMs(stepMs)
{
}

void CScriptedPlayer::Step(int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Once the level is over the stack below puts the scoreboard in its
        // place at the next step, and the world goes with it: a hand still
        // moving when the end came (a scroll, a click) must not step on.
        if (EntitiesOf(m_world).GetIsGameOver())
            return;
        StepWorld(m_world, m_stepMs);
        ++m_steps;
        if (m_afterStep)
            m_afterStep();
    }
}

bool CScriptedPlayer::StepUntil(const std::function<bool()>& condition, int ms)
{
    for (int t = 0; t < ms; t += m_stepMs)
    {
        if (condition())
            return true;
        Step();
    }
    return condition();
}

vect2f CScriptedPlayer::OnScreen(const vect2f& p) const
{
    return CameraOf(m_world).WorldToScreen(p);
}

bool CScriptedPlayer::UnderHud(const vect2f& p) const
{
    const CUIParent* root = HudLinkOf(m_world).GetRoot();
    if (!root)
        return false;
    const vect2f screen = OnScreen(p);
    for (const CUIElement* child : root->GetChildren())
        if (!child->IsRemoved() && !child->IsInputBlocked() && child->GetBounds().Contains(screen))
            return true;
    return false;
}

bool CScriptedPlayer::OnScreenWithin(const vect2f& p, float margin) const
{
    const CWorldCamera& camera = CameraOf(m_world);
    const vect2f s = OnScreen(p);
    return s.x >= margin && s.y >= margin && s.x <= camera.GetScreenWidth() - margin &&
           s.y <= camera.GetScreenHeight() - margin;
}

void CScriptedPlayer::PointAt(vect2f p)
{
    const vect2f screen = OnScreen(p);
    m_state.OnMouseMove(ToPixel(screen.x), ToPixel(screen.y));
    Step();
}

void CScriptedPlayer::Button(int button, bool pressed, vect2f p)
{
    const vect2f screen = OnScreen(p);
    m_state.OnMouseButton(button, pressed, ToPixel(screen.x), ToPixel(screen.y));
    Step();
}

void CScriptedPlayer::Select(vect2f from, vect2f to)
{
    // A drag begun on a HUD panel draws no box: where the first corner lies
    // under one (the view stopped at the map's edge), the box is dragged
    // from its other corner, as a person starts where the floor shows.
    if (UnderHud(from) && !UnderHud(to))
        std::swap(from, to);
    PointAt(from);
    Button(1, true, from);
    PointAt(to);
    Button(1, false, to);
}

void CScriptedPlayer::Pick(const CEntity* unit)
{
    // Each press steps the world, and the unit may die in the step: the
    // place is taken once.
    const vect2f at = unit->GetPos();
    PointAt(at);
    Button(1, true, at);
    Button(1, false, at);
}

void CScriptedPlayer::Aim(vect2f at)
{
    PointAt(at);
    if (!DrawingOf(m_world).GetPointerOverUI())
        return;
    // The place lies under a panel of the HUD, which would take the click:
    // the view is brought round until it shows in the middle, as a person
    // scrolls what he means out from under a panel.
    ShowAt(at, vect2f(0.5f, 0.5f));
    PointAt(at);
}

void CScriptedPlayer::Order(vect2f at)
{
    Aim(at);
    Button(3, true, at);
    Button(3, false, at);
}

bool CScriptedPlayer::ScrollUntil(const std::function<vect2f()>& towards, const std::function<bool()>& done,
                                  int ms)
{
    const CWorldCamera& camera = CameraOf(m_world);
    const float width = static_cast<float>(camera.GetScreenWidth());
    const float height = static_cast<float>(camera.GetScreenHeight());
    // A side the view has stopped at (the map's end) is pushed no further:
    // a person sees the view halt and lets go of that edge, so how long a
    // look takes depends on where the view can go, not on a wait.
    // The pointer's move reaches the view a step or two after the hand
    // makes it, so only a view still for a few steps has stopped.
    constexpr int kStillSteps = 4;
    int stillX = 0;
    int stillY = 0;
    const CVectorMap& map = EntitiesOf(m_world).GetVectorMap();
    for (int t = 0; t < ms && !done(); t += m_stepMs)
    {
        vect2f way = towards();
        if (stillX >= kStillSteps)
            way.x = 0.0f;
        if (stillY >= kStillSteps)
            way.y = 0.0f;
        if (way.x == 0.0f && way.y == 0.0f)
            break;
        // The pointer on the edge (or corner) on that side scrolls.
        const float x = way.x < 0.0f ? 0.0f : way.x > 0.0f ? width - 1.0f : width * 0.5f;
        const float y = way.y < 0.0f ? 0.0f : way.y > 0.0f ? height - 1.0f : height * 0.5f;
        const vect2f before = camera.GetPos();
        m_state.OnMouseMove(ToPixel(x), ToPixel(y));
        Step();
        const vect2f after = camera.GetPos();
        // Still, and showing the map's end on the side pushed: a view held
        // by the lesson (a glide it runs) is waited out instead.
        const rectf view = camera.GetViewRect();
        const bool endX = way.x < 0.0f ? view.minX <= 0.0f : view.maxX >= map.GetWidth();
        const bool endY = way.y < 0.0f ? view.minY <= 0.0f : view.maxY >= map.GetHeight();
        stillX = way.x != 0.0f && after.x == before.x && endX ? stillX + 1 : 0;
        stillY = way.y != 0.0f && after.y == before.y && endY ? stillY + 1 : 0;
    }
    m_state.OnMouseMove(ToPixel(width * 0.5f), ToPixel(height * 0.5f));
    return done();
}

bool CScriptedPlayer::LookAt(vect2f p, int ms)
{
    const CWorldCamera& camera = CameraOf(m_world);
    const float width = static_cast<float>(camera.GetScreenWidth());
    const float height = static_cast<float>(camera.GetScreenHeight());
    // A quarter of the screen's height from its edges: room for the box
    // round the squad and for the place it is sent to.
    const float margin = height * 0.25f;
    return ScrollUntil(
        [&]
        {
            const vect2f s = OnScreen(p);
            return vect2f(s.x < margin           ? -1.0f
                          : s.x > width - margin ? 1.0f
                                                 : 0.0f,
                          s.y < margin            ? -1.0f
                          : s.y > height - margin ? 1.0f
                                                  : 0.0f);
        },
        [&] { return OnScreenWithin(p, margin); }, ms);
}

void CScriptedPlayer::SendTo(const std::vector<CEntity*>& marines, vect2f goal)
{
    if (marines.empty())
        return;
    LookAndBox(marines);
    Order(WithinView(CentreOf(marines), goal));
}

void CScriptedPlayer::OrderSquadInView(vect2f at)
{
    if (Squad().empty())
        return;
    PressKey(kSelectSquadKey);
    LookAt(at);
    Order(at);
}

bool CScriptedPlayer::ShowAt(vect2f p, vect2f screenShare, int ms)
{
    const CWorldCamera& camera = CameraOf(m_world);
    const float width = static_cast<float>(camera.GetScreenWidth());
    const float height = static_cast<float>(camera.GetScreenHeight());
    const vect2f spot(width * screenShare.x, height * screenShare.y);
    // Near enough: a tenth of the screen's height either way.
    const float tolerance = height * 0.1f;
    auto offset = [&] { return OnScreen(p) - spot; };
    auto near = [&]
    {
        const vect2f d = offset();
        return std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance;
    };
    return ScrollUntil(
        [&]
        {
            const vect2f d = offset();
            return vect2f(d.x < -tolerance  ? -1.0f
                          : d.x > tolerance ? 1.0f
                                            : 0.0f,
                          d.y < -tolerance  ? -1.0f
                          : d.y > tolerance ? 1.0f
                                            : 0.0f);
        },
        near, ms);
}

void CScriptedPlayer::Click(vect2f at)
{
    Aim(at);
    Button(1, true, at);
    Button(1, false, at);
}

void CScriptedPlayer::PressKey(int32_t key)
{
    m_state.OnKey(key, 0, true, false);
    Step();
    m_state.OnKey(key, 0, false, false);
    Step();
}

bool CScriptedPlayer::ClickMenuButton(const std::string& menu, const std::string& button)
{
    CUIParent* root = HudLinkOf(m_world).GetRoot();
    CUIElement* element = root ? root->GetChild(menu) : nullptr;
    CUIBuildMenu* buildMenu = element && !root->IsPlaceholder(element) ? element->ToCUIBuildMenu() : nullptr;
    rectf bounds;
    if (!buildMenu || !buildMenu->IsVisible() || !buildMenu->GetButtonBounds(button, bounds))
        return false;
    // HUD places are the pointer's screen pixels: the pointer goes over the
    // button first, as a hand's would, then presses it.
    const vect2f centre = bounds.GetCentre();
    m_state.OnMouseMove(ToPixel(centre.x), ToPixel(centre.y));
    Step();
    m_state.OnMouseButton(1, true, ToPixel(centre.x), ToPixel(centre.y));
    Step();
    m_state.OnMouseButton(1, false, ToPixel(centre.x), ToPixel(centre.y));
    Step();
    return true;
}

bool CScriptedPlayer::InView(const vect2f& p, float margin) const
{
    return OnScreenWithin(p, margin);
}

vect2f CScriptedPlayer::ViewCentre() const
{
    return CameraOf(m_world).GetPos();
}

std::vector<CEntity*> CScriptedPlayer::Seen(const vect2f& near,
                                            const std::function<bool(const CEntity&)>& keep) const
{
    std::vector<CEntity*> seen;
    for (CEntity* entity : EntityListOf(m_world))
        if (!entity->GetIsDead() && OnScreenWithin(entity->GetPos(), 0.0f) && keep(*entity))
            seen.push_back(entity);
    std::stable_sort(seen.begin(), seen.end(),
                     [&](const CEntity* a, const CEntity* b)
                     { return (a->GetPos() - near).LengthSq() < (b->GetPos() - near).LengthSq(); });
    return seen;
}

bool CScriptedPlayer::InArrowsReach(const vect2f& p) const
{
    CUIParent* root = HudLinkOf(m_world).GetRoot();
    CUIElement* element = root ? root->GetChild("pointer_pane") : nullptr;
    CUIPointerPane* pane = element && !root->IsPlaceholder(element) ? element->ToCUIPointerPane() : nullptr;
    if (!pane)
        return false;
    const rectf& edge = pane->GetRect();
    const vect2f s = OnScreen(p);
    return s.x > edge.minX + kArrowEdgeBandPixels && s.x < edge.maxX - kArrowEdgeBandPixels &&
           s.y > edge.minY + kArrowEdgeBandPixels && s.y < edge.maxY - kArrowEdgeBandPixels;
}

std::vector<CScriptedPlayer::Arrow> CScriptedPlayer::TrainingArrows() const
{
    std::vector<Arrow> arrows;
    CUIParent* root = HudLinkOf(m_world).GetRoot();
    CUIElement* element = root ? root->GetChild("pointer_pane") : nullptr;
    CUIPointerPane* pane = element && !root->IsPlaceholder(element) ? element->ToCUIPointerPane() : nullptr;
    if (!pane)
        return arrows;
    // An arrow whose thing lies beyond the view stands at the pane's edge;
    // one beside a thing in the view stands clear of it.
    const rectf& edge = pane->GetRect();
    for (const CUIPointerPane::PointerView& pointer : pane->GetPointers())
    {
        if (pointer.kind != CUIPointerPane::kTrainingArrowKind || pointer.state == CUIPointerPane::PS_LEAVING)
            continue;
        const float fromEdge = std::min(std::min(pointer.pos.x - edge.minX, edge.maxX - pointer.pos.x),
                                        std::min(pointer.pos.y - edge.minY, edge.maxY - pointer.pos.y));
        arrows.push_back({pointer.pos, fromEdge < kArrowEdgeBandPixels});
    }
    return arrows;
}

CEntity* CScriptedPlayer::PointedBy(const vect2f& arrow,
                                    const std::function<bool(const CEntity&)>& keep) const
{
    // An arrow beside its entity stands on the line from the screen's
    // centre through the entity, just beyond the entity's outline, its tip
    // towards it. What is drawn there is what it points at.
    const CWorldCamera& camera = CameraOf(m_world);
    const vect2f centre(camera.GetScreenWidth() * 0.5f, camera.GetScreenHeight() * 0.5f);
    const vect2f along = arrow - centre;
    const float length = along.Length();
    const vect2f unit = length > 0.0f ? along * (1.0f / length) : vect2f(1.0f, 0.0f);
    CEntity* best = nullptr;
    float bestMiss = kArrowMissPixels;
    for (CEntity* entity : EntityListOf(m_world))
    {
        if (entity->GetIsDead() || !OnScreenWithin(entity->GetPos(), 0.0f) || (keep && !keep(*entity)))
            continue;
        const vect2f offset = OnScreen(entity->GetPos()) - arrow;
        const float outline = camera.WorldToScreenLength(entity->GetSelectionRadius());
        // Off the arrow's line, and nearer or farther than its outline
        // and the arrow's own length allow.
        const float across = std::fabs(offset.x * unit.y - offset.y * unit.x);
        const float beyond = std::max(0.0f, offset.Length() - outline - kArrowReachPixels);
        const float miss = across + beyond;
        if (miss < bestMiss)
        {
            bestMiss = miss;
            best = entity;
        }
    }
    return best;
}

std::vector<CEntity*> CScriptedPlayer::Pointed() const
{
    std::vector<CEntity*> pointed;
    for (const Arrow& arrow : TrainingArrows())
        if (!arrow.atEdge)
            if (CEntity* entity = PointedBy(arrow.pos))
                pointed.push_back(entity);
    return pointed;
}

std::vector<CEntity*> CScriptedPlayer::PointedAmong(const std::function<bool(const CEntity&)>& keep) const
{
    std::vector<CEntity*> pointed;
    for (const Arrow& arrow : TrainingArrows())
        if (CEntity* entity = PointedBy(arrow.pos, keep))
            pointed.push_back(entity);
    return pointed;
}

bool CScriptedPlayer::ArrowOffScreen() const
{
    for (const Arrow& arrow : TrainingArrows())
        if (arrow.atEdge)
            return true;
    return false;
}

int CScriptedPlayer::ArrowsOffScreen() const
{
    int count = 0;
    for (const Arrow& arrow : TrainingArrows())
        count += arrow.atEdge ? 1 : 0;
    return count;
}

bool CScriptedPlayer::FollowArrow(int ms)
{
    return FollowArrowAt(0, ms);
}

bool CScriptedPlayer::FollowArrowAt(int which, int ms)
{
    const CWorldCamera& camera = CameraOf(m_world);
    const float width = static_cast<float>(camera.GetScreenWidth());
    const float height = static_cast<float>(camera.GetScreenHeight());
    const vect2f centre(width * 0.5f, height * 0.5f);
    // The arrow is told from the others by its place once chosen: the
    // nearest one at the edge to where it last stood.
    vect2f at;
    int seen = 0;
    bool found = false;
    for (const Arrow& arrow : TrainingArrows())
        if (arrow.atEdge && seen++ == which)
        {
            at = arrow.pos;
            found = true;
            break;
        }
    if (!found)
        return false;
    // An arrow at the edge glides along it as the view scrolls, a few
    // pixels a step; one further from where the followed arrow stood is
    // another arrow.
    constexpr float kGlidePixels = 60.0f;
    auto offScreen = [&](vect2f& last)
    {
        float best = kGlidePixels;
        bool any = false;
        for (const Arrow& arrow : TrainingArrows())
            if (arrow.atEdge && (arrow.pos - last).Length() < best)
            {
                best = (arrow.pos - last).Length();
                at = arrow.pos;
                any = true;
            }
        return any;
    };
    // The pointer on the edge the arrow stands at scrolls that way.
    return ScrollUntil(
        [&]
        {
            const vect2f d = at - centre;
            return vect2f(d.x < -width * 0.25f  ? -1.0f
                          : d.x > width * 0.25f ? 1.0f
                                                : 0.0f,
                          d.y < -height * 0.25f  ? -1.0f
                          : d.y > height * 0.25f ? 1.0f
                                                 : 0.0f);
        },
        [&] { return !offScreen(at); }, ms);
}

// What the arrows point at now, or else after following one to a place the
// view did not show.
static CEntity* LookThenFollow(CScriptedPlayer& player, const std::function<CEntity*()>& look)
{
    CEntity* found = look();
    if (!found && player.FollowArrow())
        found = look();
    return found;
}

CEntity* CScriptedPlayer::PointedAt(const std::function<bool(const CEntity&)>& keep)
{
    return LookThenFollow(*this,
                          [&]() -> CEntity*
                          {
                              for (CEntity* pointed : Pointed())
                                  if (keep(*pointed))
                                      return pointed;
                              return nullptr;
                          });
}

CEntity* CScriptedPlayer::PointedAtAmong(const std::function<bool(const CEntity&)>& keep)
{
    return LookThenFollow(*this,
                          [&]() -> CEntity*
                          {
                              for (const Arrow& arrow : TrainingArrows())
                                  if (!arrow.atEdge)
                                      if (CEntity* pointed = PointedBy(arrow.pos, keep))
                                          return pointed;
                              return nullptr;
                          });
}

bool CScriptedPlayer::IsSquadMarine(const CEntity* entity) const
{
    const std::vector<CEntity*> squad = Squad();
    return std::find(squad.begin(), squad.end(), entity) != squad.end();
}

bool CScriptedPlayer::IsHudShown(const std::string& element) const
{
    CUIParent* root = HudLinkOf(m_world).GetRoot();
    CUIElement* found = root ? root->GetChild(element) : nullptr;
    return found && !root->IsPlaceholder(found) && found->IsVisible();
}

bool CScriptedPlayer::ObjectiveShown(const std::string& words) const
{
    CUIParent* root = HudLinkOf(m_world).GetRoot();
    CUIElement* element = root ? root->GetChild("Objectives") : nullptr;
    CUIObjectivesList* list =
        element && !root->IsPlaceholder(element) ? element->ToCUIObjectivesList() : nullptr;
    if (!list || !list->IsVisible())
        return false;
    for (CUIElement* child : list->GetChildren())
        if (CUIObjectiveLine* line = child->ToCUIObjectiveLine())
            if (line->GetText().find(words) != std::string::npos)
                return true;
    return false;
}

int CScriptedPlayer::BuildPoints() const
{
    return CountersOf(m_world).GetBuildPoints();
}

std::vector<CEntity*> CScriptedPlayer::Squad() const
{
    std::vector<CEntity*> marines;
    for (const SquadSlot& slot : SquadOf(m_world).GetSlots())
        if (CEntity* marine = SquadOf(m_world).GetSquadMarine(slot))
            marines.push_back(marine);
    return marines;
}

CEntity* CScriptedPlayer::MarineWith(int weaponType) const
{
    for (CEntity* marine : Squad())
        if (const IMarine* armed = AsMarine(marine); armed && armed->GetWeaponType() == weaponType)
            return marine;
    return nullptr;
}

CEntity* CScriptedPlayer::NearestAnyAlien(float reach) const
{
    const CRoleIndex& roles = EntitiesOf(m_world).GetRoles();
    return NearestOf(EntityListOf(m_world), SquadCentre(), reach,
                     [&](const CEntity& entity) {
                         return entity.GetTeam() == TEAM_RED && !entity.GetIsDead() &&
                                !roles.Has(ER_CAPTURE_POINT, &entity);
                     });
}

void CScriptedPlayer::SelectSquad()
{
    const MarineBox box = BoxOf(Squad());
    Select(box.low, box.high);
}

vect2f CScriptedPlayer::SquadCentre() const
{
    return CentreOf(Squad());
}

CCapturePoint* CScriptedPlayer::Point(const std::string& id) const
{
    return dynamic_cast<CCapturePoint*>(EntitiesOf(m_world).GetEntityById(id));
}

CEntity* CScriptedPlayer::Entity(const std::string& id) const
{
    CEntity* entity = EntitiesOf(m_world).GetEntityById(id);
    return entity && !entity->GetIsDead() ? entity : nullptr;
}

std::vector<CEntity*> CScriptedPlayer::EntitiesNear(const vect2f& p, float reach) const
{
    std::vector<CEntity*> near;
    for (CEntity* entity : EntityListOf(m_world))
        if (!entity->GetIsDead() && (entity->GetPos() - p).Length() < reach)
            near.push_back(entity);
    return near;
}

CEntity* CScriptedPlayer::NearestHive() const
{
    CEntity* nearest = nullptr;
    float best = FLT_MAX;
    const vect2f centre = SquadCentre();
    for (CEntity* entity : EntitiesOf(m_world).GetRoles().GetEntities(ER_CAPTURE_POINT))
    {
        auto* point = dynamic_cast<CCapturePoint*>(entity);
        CEntity* hive = point ? point->GetHive() : nullptr;
        if (!hive || hive->GetIsDead())
            continue;
        const float distance = (hive->GetPos() - centre).Length();
        if (distance < best)
        {
            best = distance;
            nearest = hive;
        }
    }
    return nearest;
}

CCapturePoint* CScriptedPlayer::NearestNest() const
{
    CCapturePoint* nearest = nullptr;
    float best = FLT_MAX;
    const vect2f centre = SquadCentre();
    for (CEntity* entity : EntitiesOf(m_world).GetRoles().GetEntities(ER_CAPTURE_POINT))
    {
        auto* point = dynamic_cast<CCapturePoint*>(entity);
        const float distance = (entity->GetPos() - centre).Length();
        if (point && !point->IsLocked() && distance < best)
        {
            best = distance;
            nearest = point;
        }
    }
    return nearest;
}

CEntity* CScriptedPlayer::NearestHeldPoint() const
{
    return NearestOf(EntitiesOf(m_world).GetRoles().GetEntities(ER_HELD_POINT), SquadCentre(), FLT_MAX,
                     [](const CEntity&) { return true; });
}

CEntity* CScriptedPlayer::NearestAlien(float reach) const
{
    return NearestAlienTo(SquadCentre(), reach);
}

CEntity* CScriptedPlayer::NearestAlienTo(const vect2f& at, float reach) const
{
    return NearestAlienOf(at, reach, [](const CEntity& alien) { return alien.GetIsTargetable(); });
}

CEntity* CScriptedPlayer::NearestAnyAlienTo(const vect2f& at, float reach) const
{
    return NearestAlienOf(at, reach, [](const CEntity&) { return true; });
}

CEntity* CScriptedPlayer::NearestAlienOf(const vect2f& at, float reach,
                                         const std::function<bool(const CEntity&)>& wanted) const
{
    // Points stand on the aliens' team whoever holds them; they are ground
    // to take, not aliens to shoot.
    return NearestOf(EntityListOf(m_world), at, reach,
                     [&](const CEntity& entity)
                     {
                         return entity.GetTeam() == TEAM_RED && !entity.GetIsDead() &&
                                !dynamic_cast<const CCapturePoint*>(&entity) && wanted(entity);
                     });
}

vect2f CScriptedPlayer::AlongTheWay(const vect2f& from, const vect2f& goal, float length) const
{
    // Along the map's way round the walls, as a player who sees them
    // clicks: a place straight at the goal may lie inside rock, and an order
    // there leaves the squad standing.
    const CPath path = EntitiesOf(m_world).GetVectorMap().FindPathWithRadius(from, goal, kWayClearance);
    if (path.IsEmpty())
    {
        const vect2f way = goal - from;
        return from + way * (length / std::max(way.Length(), length));
    }
    // Walked from its end nearer the squad, whichever way it is stored.
    const int count = path.GetPointCount();
    const bool forward = (path.GetPoint(0) - from).Length() <= (path.GetPoint(count - 1) - from).Length();
    vect2f at = from;
    float left = length;
    for (int k = 0; k < count; ++k)
    {
        const vect2f next = path.GetPoint(forward ? k : count - 1 - k);
        const float step = (next - at).Length();
        if (step >= left)
            return at + (next - at) * (left / step);
        left -= step;
        at = next;
    }
    return at;
}

float CScriptedPlayer::WayLength(const vect2f& from, const vect2f& goal) const
{
    const CPath way = EntitiesOf(m_world).GetVectorMap().FindPathWithRadius(from, goal, kWayClearance);
    return way.IsEmpty() ? FLT_MAX : way.GetLength();
}

CEntity* CScriptedPlayer::Find(const std::string& id) const
{
    return EntitiesOf(m_world).GetEntityById(id);
}

void CScriptedPlayer::SendSquad(vect2f goal)
{
    SendAlongWay(Squad(), goal);
}

void CScriptedPlayer::SendAlongWay(const std::vector<CEntity*>& marines, vect2f goal)
{
    if (marines.empty())
        return;
    const vect2f from = LookAndBox(marines);
    Order(AlongWayWithinView(from, goal));
}

void CScriptedPlayer::AssaultAlongWay(const std::vector<CEntity*>& marines, vect2f goal)
{
    if (marines.empty())
        return;
    const vect2f from = LookAndBox(marines);
    Assault(AlongWayWithinView(from, goal));
}

vect2f CScriptedPlayer::LookAndBox(const std::vector<CEntity*>& marines)
{
    // Taken before the look steps the world.
    const MarineBox box = BoxOf(marines);
    const vect2f from = StandingPlace(marines);
    LookAt(CentreOf(marines));
    Select(box.low, box.high);
    return from;
}

void CScriptedPlayer::ThrowGrenade(const std::vector<CEntity*>& marines, vect2f at)
{
    if (marines.empty())
        return;
    const MarineBox box = BoxOf(marines);
    // Both the marines and the target in view: the box and the paint.
    LookAt((CentreOf(marines) + at) * 0.5f);
    Select(box.low, box.high);
    PressKey(SDLK_g);
    Click(at);
}

CCapturePoint* CScriptedPlayer::NearestNestByWay(const vect2f& from) const
{
    // Nearest by the way there: through the walls a nest may look near and
    // be the farthest of all.
    CVectorMap& map = EntitiesOf(m_world).GetVectorMap();
    CCapturePoint* nest = nullptr;
    float best = FLT_MAX;
    for (CEntity* entity : EntitiesOf(m_world).GetRoles().GetEntities(ER_CAPTURE_POINT))
    {
        auto* point = dynamic_cast<CCapturePoint*>(entity);
        if (!point || point->IsLocked() || point->GetIsDead())
            continue;
        const CPath way = map.FindPathWithRadius(from, point->GetPos(), kWayClearance);
        // A point with no way to it is tried last.
        const float length = way.IsEmpty() ? FLT_MAX / 2.0f : way.GetLength();
        if (length < best)
        {
            best = length;
            nest = point;
        }
    }
    return nest;
}

bool CScriptedPlayer::TakeNearestNest(const std::vector<CEntity*>& marines)
{
    if (marines.empty())
        return false;
    CCapturePoint* nest = NearestNestByWay(marines.front()->GetPos());
    if (!nest)
        return false;
    SendAlongWay(marines, nest->GetHive() ? nest->GetHive()->GetPos() : nest->GetPos() + vect2f(1.0f, 1.0f));
    return true;
}

void CScriptedPlayer::Assault(vect2f at)
{
    PressKey(SDLK_a);
    Click(at);
}

bool CScriptedPlayer::BuildAtHeldPoint(const vect2f& at)
{
    if (!m_canBuildTurrets || BuildPoints() < kTurretBuildPoints)
        return false;
    for (CEntity* entity : EntitiesNear(at, kTurretGuardReach))
        if (auto* building = dynamic_cast<IHumanBuilding*>(entity))
            if (building->GetNoteName() == "Turret")
                return false;
    // Towards the nearest nest, where the raids come from; a spot a wall
    // refuses is followed by the next one round the point.
    vect2f toward(1.0f, 0.0f);
    if (const CCapturePoint* nest = NearestNest())
        toward = nest->GetPos() - at;
    const float angle = std::atan2(toward.y, toward.x) + static_cast<float>(m_buildTries) * kTurretTryTurn;
    ++m_buildTries;
    const vect2f site = at + vect2f(std::cos(angle), std::sin(angle)) * kTurretOffset;
    ShowAt(site, kClearOfMenus);
    if (!IsHudShown("armouryMenu"))
        ClickMenuButton("constructionMenu", "Toggle:Armoury");
    if (!ClickMenuButton("armouryMenu", "Place:Turret"))
    {
        // The level offers no turrets: the player stops looking for them.
        m_canBuildTurrets = false;
        return false;
    }
    Click(site);
    return true;
}

void CScriptedPlayer::PlayTurn()
{
    const std::vector<CEntity*> squad = Squad();
    if (squad.empty())
        return;
    const vect2f centre = CentreOf(squad);
    const vect2f from = StandingPlace(squad);

    // A held point the aliens are taking, the squad's last or one close by,
    // is stood on again first: with the last point goes the level, and a
    // point is only kept by marines standing on it.
    {
        const auto& held = EntitiesOf(m_world).GetRoles().GetEntities(ER_HELD_POINT);
        for (CEntity* entity : held)
        {
            const auto* point = dynamic_cast<const CCapturePoint*>(entity);
            if (!point || !point->GetIsBeingCaptured() ||
                (held.size() > 1 && (point->GetPos() - centre).Length() > kDefendReach))
                continue;
            const vect2f at = point->GetPos();
            Trace("defend", at);
            SendAlongWay(squad, at + vect2f(1.0f, 1.0f));
            return;
        }
    }

    // What stands and breeds or shoots near the squad, a hive, tower or
    // infested building, is shot at first with a right click, however many
    // aliens it still sends: they come for as long as it stands, and the
    // marines, built to take bites, outlast them once it falls. Only what
    // the marines can shoot counts (a young hive cannot be yet); an egg is
    // left alone: it takes no harm until it hatches, and what it hatches is
    // fought then.
    const CCapturePoint* nest = NearestNestByWay(from);
    const CEntity* nestHive = nest ? nest->GetHive() : nullptr;
    const CEntity* spawner = NearestAlienOf(centre, kThreatReach,
                                            [](const CEntity& alien) {
                                                return alien.GetNotable() && alien.GetIsTargetable() &&
                                                       !dynamic_cast<const CMimicEgg*>(&alien);
                                            });
    if (!spawner && nestHive && !nestHive->GetIsDead() && nestHive->GetNotable() &&
        (nestHive->GetPos() - centre).Length() < kSiegeReach)
        spawner = nestHive;
    if (spawner)
    {
        const vect2f at = spawner->GetPos();
        Trace("shoot", at);
        LookAndBox(squad);
        LookAt(at);
        Order(at);
        return;
    }
    // Walking aliens at the marines' heels are met by an assault, which
    // stops to fight whatever it finds (on a move the rifles keep quiet).
    if (const CEntity* biter = NearestAlienOf(centre, kBiteReach,
                                              [](const CEntity& alien)
                                              { return alien.GetNotable() && !alien.GetIsTargetable(); }))
    {
        const vect2f at = biter->GetPos();
        Trace("biter", at);
        LookAndBox(squad);
        Assault(WithinView(from, at));
        return;
    }

    // A marine strayed from the rest (held up by a wall, left behind on a
    // point): the squad gathers round the one in its middle.
    for (CEntity* marine : squad)
        if ((marine->GetPos() - centre).Length() > kGatherReach)
        {
            Trace("gather", from);
            LookAndBox(squad);
            Assault(from);
            return;
        }

    // Build points left over buy a turret where the squad stands.
    if (const CEntity* held = NearestHeldPoint(); held && (held->GetPos() - centre).Length() < kAtPointReach)
    {
        const vect2f point = held->GetPos();
        if (BuildAtHeldPoint(point))
        {
            Trace("turret", point);
            return;
        }
    }

    if (nest)
    {
        const CEntity* hive = nest->GetHive();
        if (hive && !hive->GetIsDead())
        {
            Trace("hive", hive->GetPos());
            AssaultAlongWay(squad, hive->GetPos());
        }
        else
        {
            // On the point itself the marines must stand: a move, not an
            // assault that stops short to fight.
            Trace("point", nest->GetPos());
            SendAlongWay(squad, nest->GetPos() + vect2f(1.0f, 1.0f));
        }
        return;
    }
    if (CEntity* alien = NearestAnyAlien(kHuntReach))
    {
        Trace("hunt", alien->GetPos());
        AssaultAlongWay(squad, alien->GetPos());
    }
    else
    {
        // Nothing to do: the squad held still, in view and selected, as a
        // player keeps it ready for the next order (a lesson may wait for
        // just that).
        Trace("hold", centre);
        LookAndBox(squad);
    }
}

void CScriptedPlayer::Trace(const char* decision, const vect2f& at) const
{
    if (!PlanTraced())
        return;
    const std::vector<CEntity*> squad = Squad();
    float health = 0.0f;
    for (CEntity* marine : squad)
        health += marine->GetHPFraction();
    const vect2f centre = CentreOf(squad);
    // The health of the hive the squad goes for and the walking aliens
    // round the squad: what a stalled siege is up against.
    const CCapturePoint* nest = NearestNest();
    const CEntity* hive = nest ? nest->GetHive() : nullptr;
    int aliens = 0;
    for (const CEntity* entity : EntitiesNear(centre, kThreatReach))
        aliens += entity->GetTeam() == TEAM_RED && !entity->GetIsTargetable() ? 1 : 0;
    std::printf(
        "turn t=%.0f s squad %zu health %.2f at (%.0f, %.0f) bp %d: %s (%.0f, %.0f); hive %.2f, %d aliens "
        "near\n",
        m_steps * m_stepMs / 1000.0, squad.size(), health, centre.x, centre.y, BuildPoints(), decision, at.x,
        at.y, hive && !hive->GetIsDead() ? hive->GetHPFraction() : 0.0f, aliens);
}

vect2f CScriptedPlayer::AlongWayWithinView(const vect2f& from, const vect2f& goal) const
{
    if (OnScreenWithin(goal, 2.0f))
        return goal;
    // The clearance marines keep from walls, so the leg's end is a place
    // they can stand.
    constexpr float kClearance = 2.0f;
    CVectorMap& map = EntitiesOf(m_world).GetVectorMap();
    CPath way = map.FindPathWithRadius(from, goal, kClearance);
    // A goal that is itself an obstacle (a hive, a tower) has no way onto
    // it: the way to a place beside it does as well.
    constexpr float kBeside = 6.0f;
    const vect2f sides[] = {vect2f(kBeside, 0.0f), vect2f(-kBeside, 0.0f), vect2f(0.0f, kBeside),
                            vect2f(0.0f, -kBeside)};
    for (const vect2f& side : sides)
        if (way.IsEmpty())
            way = map.FindPathWithRadius(from, goal + side, kClearance);
    if (way.IsEmpty())
        return WithinView(from, goal);
    const CWorldCamera& camera = CameraOf(m_world);
    float left = camera.ScreenToWorldLength(static_cast<float>(camera.GetScreenHeight()) * 0.25f);
    vect2f at = from;
    for (int i = 0; i < way.GetPointCount(); ++i)
    {
        const vect2f next = way.GetPoint(i);
        const float length = (next - at).Length();
        if (length >= left)
            return at + (next - at) * (left / length);
        left -= length;
        at = next;
    }
    return at;
}

vect2f CScriptedPlayer::WithinView(const vect2f& from, const vect2f& goal) const
{
    // A goal beyond the view is walked towards in legs the view can show.
    if (OnScreenWithin(goal, 2.0f))
        return goal;
    const CWorldCamera& camera = CameraOf(m_world);
    const float leg = camera.ScreenToWorldLength(static_cast<float>(camera.GetScreenHeight()) * 0.25f);
    // The leg follows the way round the walls, as a player who sees them
    // clicks: a leg straight at the goal may end inside rock, and an order
    // there leaves the squad standing.
    const CPath path = EntitiesOf(m_world).GetVectorMap().FindPathWithRadius(from, goal, kWayClearance);
    if (!path.IsEmpty())
    {
        // Walked from its end nearer the squad, whichever way it is stored.
        const int count = path.GetPointCount();
        const bool forward = (path.GetPoint(0) - from).Length() <= (path.GetPoint(count - 1) - from).Length();
        vect2f at = from;
        float left = leg;
        for (int k = 0; k < count; ++k)
        {
            const vect2f next = path.GetPoint(forward ? k : count - 1 - k);
            const float step = (next - at).Length();
            if (step >= left)
                return at + (next - at) * (left / step);
            left -= step;
            at = next;
        }
        return at;
    }
    const vect2f way = goal - from;
    return from + way * (leg / std::max(way.Length(), leg));
}
