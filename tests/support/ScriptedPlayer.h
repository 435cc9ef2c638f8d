#pragma once

#include "engine/Vect2f.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CCapturePoint;
class CEntity;
class CGameState;
class CGameWorld;

// The centre of the given marines; the origin for none.
vect2f CentreOf(const std::vector<CEntity*>& marines);

// Whether the plans print what they see and do (KRELVANE_PLAN_TRACE set).
bool PlanTraced();

// Of the entities the test keeps, the one nearest the place and closer
// than the reach; null when there is none. Ties go to the first.
CEntity* NearestOf(const std::vector<CEntity*>& entities, const vect2f& place, float reach,
                   const std::function<bool(const CEntity&)>& keep);

// A player of ours for the tests that play a whole level: it looks at the
// level as the screen shows it and acts only through the world's input slots
// (pointer, buttons, the screen edges that scroll the view), as a person
// does. Each step is one frame of a fixed length.
class CScriptedPlayer
{
public:
    CScriptedPlayer(CGameState& state, CGameWorld& world, int stepMs = 16);

    int GetStepMs() const { return m_stepMs; }
    // The steps taken so far, each of the step's length.
    long GetSteps() const { return m_steps; }
    void Step(int count = 1);
    // Called after every step the player takes, whoever asked for it (a
    // plan's hand steps the world too): a test hashes each frame through it.
    void SetAfterStep(std::function<void()> afterStep) { m_afterStep = std::move(afterStep); }
    // Steps until the condition holds, for at most the ms; whether it held.
    bool StepUntil(const std::function<bool()>& condition, int ms);

    // --- the player's hands ----------------------------------------------------------
    vect2f OnScreen(const vect2f& p) const;
    void PointAt(vect2f p);
    void Button(int button, bool pressed, vect2f p);
    // A box drawn with the left button round everything between the corners.
    void Select(vect2f from, vect2f to);
    // A left click on one unit: it alone is selected.
    void Pick(const CEntity* unit);
    // A right click: an attack on the alien under the pointer, else a move.
    void Order(vect2f at);
    // The assault key, then a left click on the place: the selected marines
    // walk there and stop to fight whatever they meet on the way (on a plain
    // move they do not shoot).
    void Assault(vect2f at);
    // Holds the pointer at the screen's edge towards the place until the view
    // has it well inside (or the ms run out); the pointer then rests mid-screen.
    bool LookAt(vect2f p, int ms = 20000);
    // Looks at the marines, boxes them and right-clicks the goal, or the leg
    // of the way to it that the view shows.
    void SendTo(const std::vector<CEntity*>& marines, vect2f goal);
    // The whole squad picked by its key, then the view scrolled until the
    // place lies well inside it and the place right-clicked there: a place
    // near the screen's edge may lie under the HUD (the marines' cards along
    // the bottom), which takes the pointer, so a click meant as an attack on
    // what stands there would walk the marines into it instead; and a box
    // drawn round marines standing on their landing point picks the point.
    void OrderSquadInView(vect2f at);
    // Scrolls as LookAt does until the place shows near a spot of the screen
    // given as shares of its width and height ((0.3, 0.5): left of the
    // centre, clear of the build menus on the right); false when the view
    // cannot get there (the map's edge) within the ms.
    bool ShowAt(vect2f p, vect2f screenShare, int ms = 10000);
    // A left click on the map at the place (a building placed, a grenade's
    // paint ended); the pointer stays there.
    void Click(vect2f at);
    // A key pressed and released (an SDL key code), read through the game's
    // own key bindings as a keyboard's is.
    void PressKey(int32_t key);
    // A left click on the named button of a HUD build menu ("armouryMenu",
    // "Place:Turret"), at the place the HUD draws it. False when the menu
    // shows no such button (closed, or the entry has none).
    bool ClickMenuButton(const std::string& menu, const std::string& button);
    // The place the length along the way from one place to another, round
    // the walls (the goal itself when the way is shorter).
    vect2f AlongTheWay(const vect2f& from, const vect2f& goal, float length) const;
    // How long the way from one place to another is round the walls, as a
    // player who sees them reckons it; FLT_MAX when there is none.
    float WayLength(const vect2f& from, const vect2f& goal) const;

    // --- what the screen shows --------------------------------------------------------
    // The lessons pick every click from these alone: what is drawn in the
    // view and what the HUD's training arrows point at, never a thing the
    // level keeps out of sight (its ids, its markers' places off screen).
    // Whether the place is drawn in the view, the margin (pixels) clear of
    // its edges.
    bool InView(const vect2f& p, float margin = 0.0f) const;
    // The place in the middle of the view.
    vect2f ViewCentre() const;
    // The live entities drawn in the view that the test keeps (a person
    // tells a crate, a marine, an alien apart by their look), nearest the
    // place first.
    std::vector<CEntity*> Seen(const vect2f& near, const std::function<bool(const CEntity&)>& keep) const;
    // What the training arrows point at in the view: for each arrow that
    // stands beside its entity, the drawn entity at its tip.
    std::vector<CEntity*> Pointed() const;
    // What every arrow points at among the kept things alone (see
    // PointedAtAmong), those near the screen's edge too: a thing at the
    // map's end stays near the edge however far the view scrolls, and its
    // arrow beside it.
    std::vector<CEntity*> PointedAmong(const std::function<bool(const CEntity&)>& keep) const;
    // Whether a training arrow stands at the screen's edge (what it points
    // at lies beyond the view).
    bool ArrowOffScreen() const;
    // Whether an arrow for a thing at the place would stand beside it: the
    // place lies inside the arrows' pane, clear of the band along its edge
    // where the arrows for things beyond the view (or under a panel) stand.
    bool InArrowsReach(const vect2f& p) const;
    // How many training arrows the HUD shows, in the view or at its edge.
    int ArrowCount() const { return static_cast<int>(TrainingArrows().size()); }
    // Holds the pointer at the screen's edge the way an arrow there points
    // until what it points at shows, for at most the ms; false when no arrow
    // points beyond the view.
    bool FollowArrow(int ms = 20000);
    // The same for the which-th arrow at the edge (in the order the HUD
    // lists them), to look where each leads in turn.
    bool FollowArrowAt(int which, int ms = 20000);
    // How many arrows stand at the screen's edge now.
    int ArrowsOffScreen() const;
    // The first thing an arrow points at that the test keeps, the arrow
    // followed first when none shows in the view; null when no arrow leads
    // to one.
    CEntity* PointedAt(const std::function<bool(const CEntity&)>& keep);
    // As PointedAt, but each arrow is read among the kept things alone: two
    // things on one line from the screen's middle each have an arrow beyond
    // them, and the arrow of the nearer one may stand closer to the farther
    // one, as a person sees when the arrow's tip turns away from it.
    CEntity* PointedAtAmong(const std::function<bool(const CEntity&)>& keep);
    // Whether the entity is a marine of the squad (by his card in the panel).
    bool IsSquadMarine(const CEntity* entity) const;

    // --- what the player sees --------------------------------------------------------
    std::vector<CEntity*> Squad() const;
    // The first marine of the squad whose panel shows that weapon (a
    // WeaponType), or null.
    CEntity* MarineWith(int weaponType) const;
    // The nearest live alien of any kind within the reach of the squad, or
    // null. Most aliens that walk are not targetable (a right click on one
    // is a move), so NearestAlien leaves them out.
    CEntity* NearestAnyAlien(float reach) const;
    void SelectSquad();
    vect2f SquadCentre() const;
    CCapturePoint* Point(const std::string& id) const;
    // Whether the HUD shows the element of that name (a menu open).
    bool IsHudShown(const std::string& element) const;
    // Whether the objectives list shows a line holding these words: a
    // lesson's next order is read off the list as a person reads it.
    bool ObjectiveShown(const std::string& words) const;
    // The build points the HUD shows.
    int BuildPoints() const;
    // The nearest point the marines do not hold, or null.
    CCapturePoint* NearestNest() const;
    // The live entity of that id (a level's named target), or null.
    CEntity* Entity(const std::string& id) const;
    // The live entities within the reach of a place (what the view shows
    // there: buildings going up, crates, aliens).
    std::vector<CEntity*> EntitiesNear(const vect2f& p, float reach) const;
    // The nearest live hive of any point, or null.
    CEntity* NearestHive() const;
    // The nearest live, targetable alien within the reach of the squad, or null.
    CEntity* NearestAlien(float reach) const;
    // The same around a place, leaving out the capture points (the aliens'
    // ground, not something to shoot).
    CEntity* NearestAlienTo(const vect2f& at, float reach) const;
    // As NearestAlienTo, with the aliens a click cannot single out (the
    // common ones, which the marines shoot unasked) counted too.
    CEntity* NearestAnyAlienTo(const vect2f& at, float reach) const;
    // The entity of that id among those in the world (a marker, a
    // structure the map shows), or null.
    CEntity* Find(const std::string& id) const;
    // The point the marines hold nearest the squad's centre, or null.
    CEntity* NearestHeldPoint() const;

    // --- orders a mission's plan gives ----------------------------------------------------
    // The whole squad boxed and sent towards the place, a leg of the map's
    // way there at a time when it lies beyond the view (a straight leg could
    // end inside a wall, where no order lands); a right click on an alien
    // there attacks it.
    void SendSquad(vect2f goal);
    // The same for the chosen marines only (the rest keep their orders).
    void SendAlongWay(const std::vector<CEntity*>& marines, vect2f goal);
    // The grenade order as a player gives it: the marines boxed, G, then a
    // click on the place paints what stands there. Each marine in throwing
    // range and off its cooldown throws one.
    void ThrowGrenade(const std::vector<CEntity*>& marines, vect2f at);
    // The same as an assault: the marines fight what they meet on the leg.
    void AssaultAlongWay(const std::vector<CEntity*>& marines, vect2f goal);
    // The point not yet held nearest the place by the way there, or null.
    CCapturePoint* NearestNestByWay(const vect2f& from) const;
    // The point not yet held nearest the marines by the way there (through
    // the walls a nest may look near and be the farthest of all): its hive
    // attacked, then its point stood on. False when every point is held.
    bool TakeNearestNest(const std::vector<CEntity*>& marines);
    // The goal, or a leg of the map's way to it from the place that the view
    // shows.
    vect2f AlongWayWithinView(const vect2f& from, const vect2f& goal) const;

    // --- a whole game --------------------------------------------------------------------
    // One decision of the runner's plain tactic, taken every few seconds,
    // the whole squad together: a held point the aliens are taking (the last
    // one, or one close by) is stood on again first; then a hive, tower or
    // infested building in reach, or the hive of the point it goes for once
    // near, is shot at; walking aliens at its heels are met by an assault; a
    // squad strung out gathers; build points left over buy a turret on the
    // held point it stands at; then it assaults its way to the nearest point
    // it does not hold and stands on it once the hive is down. With no point
    // left to take it hunts the nearest alien, else holds, selected.
    void PlayTurn();

    // The goal, or a leg of the way there from the place that the view shows.
    vect2f WithinView(const vect2f& from, const vect2f& goal) const;

private:
    // Holds the pointer at the screen's edges the way says (each axis -1,
    // 0 or 1, asked afresh every step) until done holds, the view stops at
    // every side pushed (the map's end) or the ms run out; the pointer then
    // rests mid-screen. Whether done holds.
    bool ScrollUntil(const std::function<vect2f()>& towards, const std::function<bool()>& done, int ms);
    bool OnScreenWithin(const vect2f& p, float margin) const;
    // Whether a panel of the HUD covers the place on the screen.
    bool UnderHud(const vect2f& p) const;
    // The pointer on the place; where a HUD panel lies over it there, the
    // view is first scrolled to show the place in its middle.
    void Aim(vect2f at);
    // The training arrows the HUD shows now, in its pixels; their pane's
    // rectangle in rect (none without a pane).
    struct Arrow
    {
        vect2f pos;
        bool atEdge;
    };
    std::vector<Arrow> TrainingArrows() const;
    // The drawn entity the arrow at that place points at, or null; with a
    // keep, the nearest kept one on its line.
    CEntity* PointedBy(const vect2f& arrow, const std::function<bool(const CEntity&)>& keep = nullptr) const;
    // Looks at the marines and boxes them; the place of the marine nearest
    // their centre (where a way from them starts: the centre itself may lie
    // in the wall they stand round).
    vect2f LookAndBox(const std::vector<CEntity*>& marines);
    // A turret bought beside the held point when the build points pay for
    // one and none stands there yet; whether one was placed.
    bool BuildAtHeldPoint(const vect2f& point);
    // The nearest live alien round the place of those wanted.
    CEntity* NearestAlienOf(const vect2f& at, float reach,
                            const std::function<bool(const CEntity&)>& wanted) const;
    // With KRELVANE_PLAN_TRACE set, one line per decision of the plain tactic.
    void Trace(const char* decision, const vect2f& at) const;

    CGameState& m_state;
    CGameWorld& m_world;
    int m_stepMs;
    long m_steps = 0;
    std::function<void()> m_afterStep;
    // Cleared once the armoury offers no turret.
    bool m_canBuildTurrets = true;
    // Build sites tried so far, so a refused one is not clicked again.
    int m_buildTries = 0;
};
