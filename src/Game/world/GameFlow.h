#pragma once

struct vect2f;

// What follows when a level ends or the ground shakes: the result message,
// the fade to the scoreboard and the camera shake belong to the mission-end
// and feedback rules, which the world reaches through this. Main thread only.
class IGameFlow
{
public:
    virtual ~IGameFlow() = default;
    // The world has just left its playing state as won or lost.
    virtual void OnGameOver(bool won) = 0;
    virtual void ShakeCamera(float strength, int durationMs, const vect2f& position) = 0;
};
