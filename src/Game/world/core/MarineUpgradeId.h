#pragma once

// The marine upgrades by number, as the upgrade table lists them.
enum MarineUpgradeId
{
    MU_MINI_GRENADES = 0,
    MU_DEATHAMMO = 1,
    MU_ENGINEERING = 2,
    MU_DISPERSAL = 3,
    MU_EXTRAMARINE = 4,
    MU_REGENERATION = 5,
    MU_CHOPPER = 6,
    MU_GRENADES = 7,
    MU_TURRET = 8,
    MU_TELEPORT = 9,
    MU_SNIPER = 10,
    MU_FLAMETHROWER = 11,
    MU_FUSIONRIFLES = 12,
    MU_SABOTEUR = 13,
    MU_OFFICER = 14,
    MU_MINIGUN = 15,
    MU_MINES = 16,
    MU_MEDICENTER = 17,
    MU_SIEGEGUN = 18,
    MU_MORTAR = 19,
    MU_ROBOTPOD = 20,
    MU_RECYCLE = 21,
    MU_BUNKERS = 22,
    MU_COUNT,
    MU_NONE = 24, // what a name that matches no upgrade resolves to
};
