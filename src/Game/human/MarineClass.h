#pragma once

// What a marine's weapon class makes of the marine beyond its gun: its walk,
// how it searches, how hard it is to hurt and what its kills count towards.
// One row per weapon type from WT_AUTORIFLE to WT_OFFICER; any other type
// reads the "INVALID" row, so a bad number from a level never indexes past
// the table.
struct MarineClass
{
    const char* prefix;    // of the class's animations and its "<prefix>FirePoint"
    const char* className; // shown by the HUD and posted with a finished move
    const char* icon;
    float walkSpeed;   // units per second, unslowed
    float threatBonus; // added to the marine's threat
    float extraSearch; // an assault looks this far beyond the gun's range
    float closeLimit;  // an assault on the untargetable closes to this; 0: no limit
    int resistDivisor; // resistable damage is divided by this
    float mass;
    float limiterRate; // the entity damage limiter's rate
    int poisonPeriod;  // ms over which the poison pool drains
    int searchPeriod;  // ms between target searches
    int killCategory;  // which kill statistics its kills count towards
};

const MarineClass& MarineClassOf(int weaponType);
