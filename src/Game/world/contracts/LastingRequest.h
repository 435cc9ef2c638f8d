#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"
#include "render/AnimationPlayer.h"
#include "world/contracts/EffectSpawner.h"

#include <string>
#include <vector>

// How a beam between two points is drawn: its width in units and its tint
// (the alpha is where the fade starts).
struct EnergyBeamLook
{
    float width = 3.0f;
    CColour colour{1.0f, 0.3f, 0.3f, 0.5f};
};

enum LastingKind
{
    LE_PATH_LIGHTS,
    LE_AFTER_IMAGE,
    LE_SILHOUETTE,
    LE_STATIC_SPARKS,
    LE_TELE_WEAKNESS,
    LE_MEDIC_TRAIL,
    LE_FEEDING_TENTACLE,
    LE_GROUND_DECAL,
    LE_ENERGY_BEAM,
    LE_GAS_CLOUD,
    LE_WARNING_MARKER,
    LE_GROUP_WARNING_MARKER,
};

// An effect that lasts with an entity or a place, asked for with
// IEffectSpawner::Make. Each returns a new entity not yet in the world, or
// null (always null without the entity it belongs to).
struct LastingRequest
{
    LastingKind kind = LE_SILHOUETTE;
    // The entity the effect belongs to (the unit a silhouette copies, the
    // bot a trail follows, the building a tentacle feeds on ...).
    CEntity* of = nullptr;
    // Where a tentacle reaches from (a capture point).
    CEntity* source = nullptr;
    vect2f position;
    // A beam's ends.
    vect2f start;
    vect2f end;
    EnergyBeamLook look;
    // A path's points, from its goal back to its start.
    std::vector<vect2f> points;
    std::string sprite;
    std::string animation;
    // A name from the colour table.
    std::string colour;
    // A colour the caller worked out (a blend of named ones), used in
    // place of the named one when tinted is set.
    CColour tint;
    bool tinted = false;
    int durationMs = 0;
    // How a silhouette fades: 1 evenly, 2 fast at first and slowly at the end.
    float fadeExponent = 1.0f;
    // A silhouette of a part drawn apart from its entity (a gun's head)
    // freezes this frame rather than the entity's own.
    CAnimationPlayer part;
    bool ofPart = false;
    float radius = 0.0f;
    // A marker's edge pointer (PointerTypes.h) or notice kind.
    int markerKind = 0;
    // A decal shown without its fade-in, and kept after its owner.
    bool showFully = false;
    bool detached = false;

    // Marker lights that run along a path on the floor, each the named sprite
    // in the named colour. The points run from the path's goal back to its
    // start, as the map's path search stores them; null (and one log line)
    // for a path of fewer than two points.
    static LastingRequest PathLights(const std::vector<vect2f>& points, const std::string& sprite,
                                     const std::string& colour)
    {
        LastingRequest r = Of(LE_PATH_LIGHTS, nullptr);
        r.points = points;
        r.sprite = sprite;
        r.colour = colour;
        return r;
    }
    // A 1000 ms after-image of a marine called back from the squad.
    static LastingRequest AfterImage(CEntity* marine) { return Of(LE_AFTER_IMAGE, marine); }
    // A tinted after-image of the entity that fades over the duration by the
    // exponent.
    static LastingRequest Silhouette(CEntity* of, int durationMs, const std::string& colour,
                                     float fadeExponent = 1.0f)
    {
        LastingRequest r = Of(LE_SILHOUETTE, of);
        r.durationMs = durationMs;
        r.colour = colour;
        r.fadeExponent = fadeExponent;
        return r;
    }
    // The same of a part of the entity that it draws apart (a gun's head),
    // frozen at the frame the part shows now.
    static LastingRequest PartSilhouette(CEntity* of, const CAnimationPlayer& part, int durationMs,
                                         const std::string& colour, float fadeExponent)
    {
        LastingRequest r = Silhouette(of, durationMs, colour, fadeExponent);
        r.part = part;
        r.ofPart = true;
        return r;
    }
    // The same in a colour of the caller's own.
    static LastingRequest Silhouette(CEntity* of, int durationMs, const CColour& tint)
    {
        LastingRequest r = Of(LE_SILHOUETTE, of);
        r.durationMs = durationMs;
        r.tint = tint;
        r.tinted = true;
        return r;
    }
    // Sparks stuck to the entity for the lifetime (so that it refuses
    // invulnerability meanwhile); null also when it carries sparks already.
    static LastingRequest StaticSparks(CEntity* on, int lifetimeMs)
    {
        LastingRequest r = Of(LE_STATIC_SPARKS, on);
        r.durationMs = lifetimeMs;
        return r;
    }
    // The 30-second limit of a unit a teleport beacon brought in: a pulsing
    // disc under it, then the unit vanishes.
    static LastingRequest TeleWeakness(CEntity* target) { return Of(LE_TELE_WEAKNESS, target); }
    // The sparkling trail behind a heal bot, following it.
    static LastingRequest MedicTrail(CEntity* bot, const std::string& colour)
    {
        LastingRequest r = Of(LE_MEDIC_TRAIL, bot);
        r.colour = colour;
        return r;
    }
    // A tentacle from the capture point to a building the aliens cut off; it
    // destroys the building, if still unfinished, once the point is lost or
    // gone, and ends with the building.
    static LastingRequest FeedingTentacle(CEntity* capturePoint, CEntity* building)
    {
        LastingRequest r = Of(LE_FEEDING_TENTACLE, building);
        r.source = capturePoint;
        return r;
    }
    // The patch of the animation under the owner: it fades in over two
    // seconds and out once the owner is gone. showFully skips the fade-in;
    // detached keeps it after the owner until EffectUpdate::FadeOutDecal.
    static LastingRequest GroundDecal(const std::string& animation, CEntity* owner, bool showFully,
                                      bool detached)
    {
        LastingRequest r = Of(LE_GROUND_DECAL, owner);
        r.animation = animation;
        r.showFully = showFully;
        r.detached = detached;
        return r;
    }
    // A beam drawn from start to end that fades over two seconds.
    static LastingRequest EnergyBeam(const vect2f& start, const vect2f& end, const EnergyBeamLook& look)
    {
        LastingRequest r = Of(LE_ENERGY_BEAM, nullptr);
        r.start = start;
        r.end = end;
        r.look = look;
        return r;
    }
    // A poison cloud of the radius that poisons everyone in it (it has no
    // side) for the life.
    static LastingRequest GasCloud(const vect2f& position, float radius, int lifeMs)
    {
        LastingRequest r = At(LE_GAS_CLOUD, position, 0);
        r.radius = radius;
        r.durationMs = lifeMs;
        return r;
    }
    // An invisible stand for an edge pointer of that kind where something
    // was lost (a fallen marine), living as long as the pointer.
    static LastingRequest WarningMarker(const vect2f& position, int pointerKind)
    {
        return At(LE_WARNING_MARKER, position, pointerKind);
    }
    // A marker with a HUD edge pointer of the notice kind that follows the
    // centre of its members and goes with the last of them.
    static LastingRequest GroupWarningMarker(const vect2f& position, int noticeKind)
    {
        return At(LE_GROUP_WARNING_MARKER, position, noticeKind);
    }

private:
    static LastingRequest Of(LastingKind kind, CEntity* of)
    {
        LastingRequest r;
        r.kind = kind;
        r.of = of;
        return r;
    }
    static LastingRequest At(LastingKind kind, const vect2f& position, int markerKind)
    {
        LastingRequest r = Of(kind, nullptr);
        r.position = position;
        r.markerKind = markerKind;
        return r;
    }
};

enum EffectUpdateKind
{
    EU_REFRESH_BEAM,
    EU_FADE_OUT_DECAL,
    EU_ADD_GROUP_MEMBER,
};

// A change to a lasting effect made before, asked for with
// IEffectSpawner::Update; an effect of another kind is left alone.
struct EffectUpdate
{
    EffectUpdateKind kind = EU_FADE_OUT_DECAL;
    CEntity* effect = nullptr;
    vect2f start;
    vect2f end;
    float width = 0.0f;
    CEntity* member = nullptr;

    // Moves a beam onto new ends with a new width and brings it back to full
    // strength, for a beam that keeps following its ends (a tow beam).
    static EffectUpdate RefreshBeam(CEntity* beam, const vect2f& start, const vect2f& end, float width)
    {
        EffectUpdate u = On(EU_REFRESH_BEAM, beam);
        u.start = start;
        u.end = end;
        u.width = width;
        return u;
    }
    // Starts the fade-out of a ground decal.
    static EffectUpdate FadeOutDecal(CEntity* decal) { return On(EU_FADE_OUT_DECAL, decal); }
    // Adds a member to a group warning marker.
    static EffectUpdate AddGroupMember(CEntity* marker, CEntity* member)
    {
        EffectUpdate u = On(EU_ADD_GROUP_MEMBER, marker);
        u.member = member;
        return u;
    }

private:
    static EffectUpdate On(EffectUpdateKind kind, CEntity* effect)
    {
        EffectUpdate u;
        u.kind = kind;
        u.effect = effect;
        return u;
    }
};
