#pragma once

// How a class of building, crate or creature takes each damage type, as a
// short table with one row per type it resists or suffers from, and the one
// function that applies it. A type without a row passes unchanged, and so
// does a hit that carries several type bits at once: a row matches one
// type exactly, never a bit of it.
//
//     constexpr DamageFactor kResistance[] = {
//         DamageOver(DT_BURN, 25),     // flame barely singes
//         DamageTimes(DT_GRENADE, 15), // blasts tear it apart
//     };
//     amount = ScaleDamageByType(amount, type, kResistance);
//
// Each row keeps the arithmetic its class has always used, since the whole
// points that come out differ between them (a float factor of 0.7 turns 10
// into 6 in double precision and into 7 in single).

enum DamageScaling
{
    DS_TIMES,           // amount × whole, clamped into int so a huge hit cannot wrap round into a heal
    DS_OVER,            // amount ÷ whole, truncated towards zero (heals are negative)
    DS_TIMES_IN_DOUBLE, // amount × factor in double precision, truncated
    DS_OVER_IN_FLOAT,   // amount ÷ factor in single precision, truncated
};

struct DamageFactor
{
    int type;
    DamageScaling scaling;
    int whole;
    float factor;
};

constexpr DamageFactor DamageTimes(int type, int whole)
{
    return {type, DS_TIMES, whole, 1.0f};
}
constexpr DamageFactor DamageOver(int type, int whole)
{
    return {type, DS_OVER, whole, 1.0f};
}
constexpr DamageFactor DamageTimesInDouble(int type, float factor)
{
    return {type, DS_TIMES_IN_DOUBLE, 1, factor};
}
constexpr DamageFactor DamageOverInFloat(int type, float factor)
{
    return {type, DS_OVER_IN_FLOAT, 1, factor};
}

// The amount after the row for type, or the amount itself when no row
// matches. rows: the table's length.
int ScaleDamageByType(int amount, int type, const DamageFactor* table, int rows);

template <int N> int ScaleDamageByType(int amount, int type, const DamageFactor (&table)[N])
{
    return ScaleDamageByType(amount, type, table, N);
}
