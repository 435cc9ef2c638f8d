#pragma once

// The sides of a level. A new entity belongs to nobody until its class says so.
enum Entity_TeamId : int
{
    TEAM_BLUE = 0, // the player's marines and buildings
    TEAM_RED = 1,  // the aliens
    TEAM_NONE = 2,
};

// Damage types: one bit per hit (CEntity::Damage).
enum DamageType
{
    DT_NORMAL = 1,         // bullets and most weapons
    DT_BURN = 2,           // burning, the flamethrower
    DT_GRENADE = 4,        // the standard grenade
    DT_POISON = 8,         // fills the poison pool instead of hurting at once
    DT_POISON_TICK = 16,   // the poison pool being dealt, step by step
    DT_EXPLOSIVE = 32,     // capped above the explosive threshold, 1 point below it
    DT_HEAL = 64,          // dealt with a negative amount
    DT_STICKY = 128,       // the sticky bombs' blast and proton fire
    DT_SNIPER = 256,       // nothing while invulnerable
    DT_STASIS = 512,       // the stasis projector and scripts' DamageKill
    DT_SQUAD_SHARE = 1024, // damage spread over the squad; poison once past invulnerability
};

// Behaviour bits of CEntity's flag word.
enum EntityFlag
{
    EF_SHOOTABLE = 1,       // bullets, projectiles, flames, fire and gas reach it
    EF_GRENADE_CONTACT = 2, // grenades burst on it; sniper shots hit it
    EF_PUSH_SAME_TEAM = 4,  // team-mates push apart from it
    EF_PUSH_OTHER_TEAM = 8, // other teams push apart from it
    EF_WALL_COLLIDE = 16,   // collides with the map walls (either of these two bits)
    EF_WALL_COLLIDE_ALT = 32,
    EF_IN_GRID = 64, // kept inside the map and entered in the spatial grid
};

// The flag word of a new entity, and of the alien creatures.
constexpr int kDefaultEntityFlags = EF_IN_GRID;
constexpr int kAlienCreatureFlags =
    EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_PUSH_OTHER_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT;

// Which death notice CEntity::Kill posts.
enum DeathNoticeKind
{
    DNK_NONE = 0,
    DNK_OTHER = 1, // "DNT_OTHER"
    DNK_HIVE = 2,  // "DNT_HIVE"
};

// Kill categories: which kill statistics a kill counts for.
enum KillCategory
{
    KC_FUSION = 0,
    KC_FLAMER = 1,
    KC_SNIPER = 2,
    KC_MINIGUN = 3,
    KC_DEFAULT = 5,
    KC_HIVE = 6,
    KC_TOWER = 7,
    KC_GUARDIAN = 8,
    KC_MOBILE = 9,
    KC_CLONE = 10,
    KC_BULWARK = 11,
    KC_COUNT = 12,
};
