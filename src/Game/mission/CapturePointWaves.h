#pragma once

#include "engine/ClampedCounter.h"
#include "engine/Vect2f.h"
#include "map/Path.h"

class CCapturePoint;

// The aliens a capture point sends: how many are left of the running order,
// which kind, how fast (a rate that ramps from its start to its end), and the
// path each of them gets a copy of. Owned by its point, which it reads for
// the level's switches, the world and its own place. Main thread; its random
// draws come from the simulation generator.
class CCapturePointWaves
{
public:
    explicit CCapturePointWaves(CCapturePoint& point) : m_point(point) {}
    CCapturePointWaves(const CCapturePointWaves&) = delete;
    CCapturePointWaves& operator=(const CCapturePointWaves&) = delete;

    // A new order: amount aliens at rate a second, the rate ramping over
    // rampMs; defensive picks the defenders' mutations for the kind. A rate
    // at or below zero (or not a number) sends nothing.
    void SetOrder(int amount, float rate, int rampMs, bool defensive);
    // The aliens' path from the point there; sent to the point itself they
    // stay without one.
    void SetDestination(const vect2f& destination);
    // One alien when the countdown runs out, unless held (the point is under
    // attack or locked).
    void Update(int dt, bool held);

    int GetAmount() const { return m_amount; }
    void ClearAmount() { m_amount = 0; }
    float GetEndRate() const { return m_endRate; }
    const vect2f& GetDestination() const { return m_destination; }
    // The kind of alien the running order sends (0 basic, 1 spitter, 2 brute,
    // 3 sand king, 4 enraged) and the ms between two of them.
    int GetKind() const { return m_kind; }
    int GetPeriod() const { return m_period; }
    // The path every alien sent gets a copy of; empty while they stay here.
    const CPath& GetPath() const { return m_path; }

private:
    CCapturePoint& m_point;
    float m_startRate = 1.0f;
    float m_endRate = 1.0f;
    int m_amount = 0;
    int m_period = 1000;
    int m_countdown = 0;
    CClampedCounter m_ramp{0, 0};
    vect2f m_destination;
    CPath m_path;
    int m_kind = 0;
};
