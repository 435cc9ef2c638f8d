#pragma once

// The steps of a recorded run and of its playback, hashed the same way, so
// that a playback is compared with its recording frame by frame.

#include "world/replay/FrameHashRecorder.h"
#include "support/HeadlessWorld.h"
#include "world/replay/WorldReplay.h"

#include <gtest/gtest.h>

#include <cstdint>

// One step of the world, then its frame's hash.
inline uint32_t StepAndHash(CGameWorld& world, int step, int dt)
{
    StepWorld(world, dt);
    ReplayOf(world).HashFrameState(static_cast<uint32_t>(step));
    return FrameHashRecorder::GetInstance().GetHistory().back()->hash;
}

// One step of a playback: the replay still plays, and the frame is the one
// the recording had at that step.
inline ::testing::AssertionResult PlaysBackStep(CGameWorld& player, int step, int dt, uint32_t recorded)
{
    const uint32_t hash = StepAndHash(player, step, dt);
    if (ReplayOf(player).GetMode() != RM_PLAYING)
        return ::testing::AssertionFailure() << "step " << step << ": " << ReplayOf(player).GetNotice();
    if (hash != recorded)
        return ::testing::AssertionFailure()
               << "step " << step << ": hash " << hash << ", recorded " << recorded;
    return ::testing::AssertionSuccess();
}
