#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/EffectSpawner.h"

#include <string>

// A one-shot animation effect as its caller sets it up: the animation, its
// tint (a colour name) and angle in degrees, and what the effect's setters
// take. The names must outlive the call (string literals); the request
// copies them.
struct AnimationEffectLook
{
    vect2f position;
    float angle = 0.0f;
    const char* animation = "";
    const char* colour = "";
    float scale = 1.0f;
    // The playing speed: 1 is as drawn.
    float timeGrading = 1.0f;
    // Degrees per second.
    float angularVelocity = 0.0f;
    // Units per second.
    vect2f velocity;
    // Below 0: the effect's own layer.
    int drawLayer = -1;
};

enum FlashKind
{
    FK_MUZZLE_FLASH,
    FK_RICOCHET,
    FK_MELEE_SWIPE,
    FK_ANIMATION,
    FK_SCRIPT_ANIMATION,
    FK_PHYSICAL_EXPLOSION,
    FK_CAPTURE_WAVE,
    FK_INFO_WAVE,
    FK_WARNING_WAVE,
};

// A short-lived flash, animation or ring at a place, asked for with
// IEffectSpawner::Flash. Angles in degrees.
struct FlashRequest
{
    FlashKind kind = FK_ANIMATION;
    vect2f position;
    float angle = 0.0f;
    std::string animation;
    // A name from the colour table.
    std::string colour;
    float scale = 1.0f;
    // The playing speed: 1 is as drawn.
    float timeGrading = 1.0f;
    // Degrees per second.
    float angularVelocity = 0.0f;
    // Units per second.
    vect2f velocity;
    // Below 0: the effect's own layer.
    int drawLayer = -1;
    // A ring's final radius and how long it spreads and fades.
    float radius = 0.0f;
    int durationMs = 0;

    // A one-shot flash in front of a muzzle. A new entity not yet in the
    // world, or null.
    static FlashRequest MuzzleFlash(const vect2f& position, float angle, const std::string& animation)
    {
        return Shaped(FK_MUZZLE_FLASH, position, angle, animation);
    }
    // The flash of a bullet glancing off a shield or a hardened target. A new
    // entity not yet in the world, or null.
    static FlashRequest Ricochet(const vect2f& position, float angle, const std::string& animation)
    {
        return Shaped(FK_RICOCHET, position, angle, animation);
    }
    // The swipe arc of a melee strike. A new entity not yet in the world, or
    // null.
    static FlashRequest MeleeSwipe(const vect2f& position, float angle, const char* animation)
    {
        return Shaped(FK_MELEE_SWIPE, position, angle, animation ? animation : "");
    }
    // A one-shot animation (a blood or dust puff), added to the world with
    // everything the caller chose for it already drawn; returns null.
    static FlashRequest Animation(const AnimationEffectLook& look)
    {
        FlashRequest r =
            Shaped(FK_ANIMATION, look.position, look.angle, look.animation ? look.animation : "");
        r.colour = look.colour ? look.colour : "";
        r.scale = look.scale;
        r.timeGrading = look.timeGrading;
        r.angularVelocity = look.angularVelocity;
        r.velocity = look.velocity;
        r.drawLayer = look.drawLayer;
        return r;
    }
    // A one-shot animation in the named colour, already added to the world,
    // for level scripts to adjust with its setters; null when none can be
    // made.
    static FlashRequest ScriptAnimation(const vect2f& position, float angle, const std::string& animation,
                                        const std::string& colour)
    {
        FlashRequest r = Shaped(FK_SCRIPT_ANIMATION, position, angle, animation);
        r.colour = colour;
        return r;
    }
    // The flash where a spawner puts a new unit or structure; no damage.
    // Added to the world; returns null.
    static FlashRequest PhysicalExplosion(const vect2f& position, float scale)
    {
        FlashRequest r = Shaped(FK_PHYSICAL_EXPLOSION, position, 0.0f, std::string());
        r.scale = scale;
        return r;
    }
    // A ring that spreads from the position to the radius over the duration
    // and fades. Added to the world; returns null.
    static FlashRequest CaptureWave(const vect2f& position, float radius, int durationMs)
    {
        return Ring(FK_CAPTURE_WAVE, position, radius, durationMs);
    }
    // A notice ring (a tremor) in the named colour that spreads to the
    // radius and fades over the duration. Added to the world; returns null.
    static FlashRequest InfoWave(const vect2f& position, int durationMs, float radius,
                                 const std::string& colour)
    {
        FlashRequest r = Ring(FK_INFO_WAVE, position, radius, durationMs);
        r.colour = colour;
        return r;
    }
    // The 300 ms tremor flash an alien mine throws as it arms. A new entity
    // not yet in the world, or null.
    static FlashRequest WarningWave(const vect2f& position)
    {
        return Shaped(FK_WARNING_WAVE, position, 0.0f, std::string());
    }

private:
    static FlashRequest Shaped(FlashKind kind, const vect2f& position, float angle,
                               const std::string& animation)
    {
        FlashRequest r;
        r.kind = kind;
        r.position = position;
        r.angle = angle;
        r.animation = animation;
        return r;
    }
    static FlashRequest Ring(FlashKind kind, const vect2f& position, float radius, int durationMs)
    {
        FlashRequest r = Shaped(kind, position, 0.0f, std::string());
        r.radius = radius;
        r.durationMs = durationMs;
        return r;
    }
};
