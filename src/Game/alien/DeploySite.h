#pragma once

class CEntity;

// Whether a walking alien may settle into a structure where it stands: it
// is alive, no live, notable alien building of its side has it within that
// building's radius + kBuildingClearance, and (unless capture points are
// ignored) no capture point lies closer than kPointClearance. Shared by the
// necronode and hardpoint spawners. Main thread.
bool CanDeployHere(const CEntity& walker, bool ignoreCapturePoints);

constexpr float kBuildingClearance = 10.0f;
constexpr float kPointClearance = 15.0f;
