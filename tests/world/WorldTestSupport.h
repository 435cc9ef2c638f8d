#pragma once

// Small fakes for the world's tests: a plain entity, and recorders standing in
// for the notification bus, the statistics manager and target filters.

#include "engine/Vect2f.h"
#include "world/Entity.h"
#include "world/EntityFilter.h"
#include "world/NotificationSink.h"
#include "world/StatSink.h"

#include <map>
#include <string>
#include <vector>

// An entity with a circle and hit points, counting what the world did to it.
class CTestEntity : public CEntity
{
public:
    CTestEntity(CGameWorld* world, const vect2f& pos = vect2f(), float radius = 1.0f, int hitPoints = 100)
        : CEntity(world)
    {
        m_pos = pos;
        m_radius = radius;
        SetMaxHitPoints(hitPoints);
    }

    void OnAddedToWorld(CGameWorld* world) override { addedTo = world; }
    void OnMutationActivated(int mutation) override { mutations.push_back(mutation); }
    void OnMutationDeactivated(int mutation) override { mutations.push_back(-mutation); }
    void Die(int overkill) override
    {
        overkills.push_back(overkill);
        CEntity::Die(overkill);
    }
    void SetPoolForTest(int pool) { m_poisonPool = pool; }
    void SetLimiterLevelForTest(float level) { m_damageLimiterLevel = level; }
    void SetBuildingForTest(bool building) { m_building = building; }

    CGameWorld* addedTo = nullptr;
    std::vector<int> mutations;
    std::vector<int> overkills;
};

struct Notice
{
    NotificationType type;
    std::string text;
    bool hasPosition;
    vect2f position;
    std::string text2;
};

class CRecordingNotifications : public INotificationSink
{
public:
    void PostNotification(NotificationType type, const std::string& text, const vect2f* position,
                          const std::string& text2) override
    {
        notices.push_back({type, text, position != nullptr, position ? *position : vect2f(), text2});
    }
    std::vector<Notice> notices;
};

class CRecordingStats : public IStatSink
{
public:
    void ChangeStat(int statistic, float delta) override { values[statistic] += delta; }
    float GetStat(int statistic) const override
    {
        const auto found = values.find(statistic);
        return found != values.end() ? found->second : 0.0f;
    }
    void SetStat(int statistic, float value) override { values[statistic] = value; }
    std::map<int, float> values;
};

// Accepts everything it is offered, or nothing, and remembers the offers.
class CRecordingFilter : public IEntityFilter
{
public:
    explicit CRecordingFilter(bool accept = true) : m_accept(accept) {}
    bool Accept(CEntity* candidate, float distanceSq, float value) override
    {
        offers.push_back({candidate, distanceSq, value});
        return m_accept;
    }
    struct Offer
    {
        CEntity* candidate;
        float distanceSq;
        float value;
    };
    std::vector<Offer> offers;

private:
    bool m_accept;
};
