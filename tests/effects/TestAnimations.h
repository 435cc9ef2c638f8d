#pragma once

// Registers, in the texture manager, a few animations of plain untextured
// frames whose numbers the effects' tests work from; the texture manager is
// emptied again by ClearTestAnimations. Frames are 20 x 10 sprite units about
// their centre, radius 11:
//   "TestTwoFrames"  two frames of 100 ms, played once;
//   "TestLoop"       two frames of 100 ms, looping.
void LoadTestAnimations();
void ClearTestAnimations();

constexpr float kTestFrameWidth = 20.0f;
constexpr float kTestFrameRadius = 11.0f;
constexpr int kTestFrameMs = 100;
