#pragma once

// The mutations the aliens' own classes react to, by their index in the
// mutation table (ZU_DEATH_BONES, ZU_REFLECTION). The speed charge uses the
// world's ZU_WALK_SPEED.
constexpr int kDeathBonesMutation = 22;
constexpr int kReflectionMutation = 26;
