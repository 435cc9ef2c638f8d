/*
 * Runs a pod that builds one robot at a time, steers it and can itself be towed. Once the pod is
 * complete, Update goes through a fixed order: tow or coast, turn to the tower, direct the robot,
 * produce the next one, then heal the tower. The tow handle links these steps, since it sets the
 * production speed, the robot's goal and who is healed. The robot is held by handle, and its loss
 * is what lets production run again.
 */
#include "human/RobotPod.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "human/SpiderBot.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"

#include <string>

namespace
{
// The pod's own circle is much smaller than kFootprint, the radius of 2 given to the placement.
constexpr float kRadius = 0.4f;
constexpr float kCoastFactor = 0.95f;
// Where a towed pod sends its robot ahead of the marine, and the circle an
// idle pod keeps it on.
constexpr float kScoutAhead = 25.0f;
constexpr float kGuardOrbit = 3.0f;
const vect2f kBotExit(1.0f, 0.0f);
constexpr float kProductionMinMs = 5000.0f;
constexpr float kProductionMaxMs = 10000.0f;

const BuildingKind kKind = {"RobotPod",  "CRobotPod", "RobotPodBPCost",  CRobotPod::kFootprint,
                            MU_ROBOTPOD, "RobotPod",  CRobotPod::kRange, 0.0f};
} // namespace

CRobotPod::CRobotPod(IEntityWorld* world, const vect2f& position)
    : CTowablePod(world, CConstantManager::GetInstance().GetInt(kKind.priceConstant, 0), kBuildMs, false)
{
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetMaxHitPoints(kHitPoints);
    SetNoteName("RobotPod");
    SetBuildingKey("RobotPod");
    GetLook().SetSpriteName("RobotPod");
    GetOrders().EnableIdleNotice();
    GetLook().SetRange(kRange);
}

CRobotPod::~CRobotPod() = default;

const BuildingKind& CRobotPod::GetKind()
{
    return kKind;
}

void CRobotPod::OnAddedToWorld(IEntityWorld* world)
{
    CHumanBuilding::OnAddedToWorld(world);
    world->GetRoles().Register(ER_TOWABLE, this);
}

void CRobotPod::OnCompleted()
{
    // Completion starts the pod untowed and with the drag ramp full, so the first pull begins
    // gently.
    m_tow.Clear();
    m_dragRamp.SetValue(m_dragRamp.GetMaximum());
    CHumanBuilding::OnCompleted();
}

void CRobotPod::Die(int overkill)
{
    if (CEntity* bot = m_bot.GetPtr())
        bot->Kill();
    m_angle = 0.0f;
    m_tow.Clear();
    CHumanBuilding::Die(overkill);
}

void CRobotPod::Kill()
{
    // Die and Kill both take the robot along, so it does not outlive its pod by either way.
    if (CEntity* bot = m_bot.GetPtr())
        bot->Kill();
    CHumanBuilding::Kill();
}

void CRobotPod::Tow(CEntity* tower, int dt, vect2f& dir, float& dist)
{
    GetOrders().ResetIdleNotice();
    const vect2f towerPos = tower->GetPos();
    dist = CTowTrail::Measure(*this, towerPos, dir);
    // Between 3 and 10 units the pod is pulled; nearer it stands still, and from 10 on the line
    // snaps.
    if (kTowGap < dist && dist < kTowBreak)
    {
        m_trail.Follow(*this, towerPos, dist, kTowGap, kMaxSpeed, dir);
        // The slow grows with the square of the pulling time: 1000 ms of 2000 give 0.3 * 0.25 =
        // 0.075, and the full 0.3 comes after two seconds.
        const float ramp =
            1.0f - static_cast<float>(m_dragRamp.GetValue()) / static_cast<float>(m_dragRamp.GetMaximum());
        CTowTrail::Drag(tower, kDrag * ramp * ramp);
        m_dragRamp.Add(-dt);
    }
    else
    {
        // A snapped pod keeps its velocity, which Update then lets fade; a slack one stops dead.
        if (dist >= kTowBreak)
            m_tow.Clear();
        else
            m_vel = vect2f();
        m_trail.Clear();
    }
}

void CRobotPod::DirectBot()
{
    auto* bot = dynamic_cast<CSpiderBot*>(m_bot.GetPtr());
    if (!bot)
        return;
    const auto* marine = dynamic_cast<const CHuman*>(m_tow.GetPtr());
    if (marine)
    {
        const CEntity* target = marine->GetFocusTarget();
        bot->SetGoal(target
                         ? target->GetPos()
                         : marine->GetPos() + MakePolar(kScoutAhead, marine->GetAngle() * TWO_PI / 360.0f));
        bot->SetOrbitRadius(0.0f);
    }
    else
    {
        bot->SetGoal(m_pos);
        bot->SetOrbitRadius(kGuardOrbit);
    }
}

void CRobotPod::Produce(int dt)
{
    // The countdown stands still while the robot lives.
    if (m_bot.GetIsValid())
        return;
    const int speed = m_tow.GetIsValid() ? kTowedProduction : 1;
    // The counter starts at zero, so the first robot waits for nothing but AP. Later a period of
    // 10000 ms takes 2000 ms under tow.
    m_production.Add(-speed * dt);
    // Short of AP, the robot comes in the first step the pool can pay.
    if (!m_production.IsZero() || GetResources() < kRobotCost)
        return;
    auto* bot = new CSpiderBot(m_world, m_pos + kBotExit);
    m_world->AddEntity(bot, true);
    m_bot.Set(bot);
    m_world->AddFloatingText(m_pos, "-" + std::to_string(kRobotCost) + " AMMO", 0);
    ChangeResources(-kRobotCost);
    CAudioEngine::GetInstance().PlaySoundEventAt("RobotProduced", m_pos);
    GetOrders().ResetIdleNotice();
    const int next =
        static_cast<int>(CRandomGenerator::GetInstance().GetRangeBell(2, kProductionMinMs, kProductionMaxMs));
    m_production = CClampedCounter(next, next);
}

void CRobotPod::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (!GetIsComplete())
    {
        m_vel = vect2f();
        return;
    }

    vect2f dir;
    float dist = 0.0f;
    if (CEntity* tower = m_tow.GetPtr())
    {
        Tow(tower, dt, dir, dist);
    }
    else
    {
        m_vel *= kCoastFactor;
        m_dragRamp.SetValue(m_dragRamp.GetMaximum());
    }
    m_trail.Trim();

    // Fetched again because Tow may just have cleared the handle; a tower that broke loose gets no
    // beam and no healing.
    CEntity* tower = m_tow.GetPtr();
    if (tower)
    {
        // On top of its tower there is no direction: the heading of none is 360.
        m_angle = dir.GetAngle() * 360.0f / TWO_PI;
        if (dist >= GetRadius())
            m_trail.UpdateBeam(*this, tower->GetPos(), dist);
    }

    // Directing comes before producing, so a new robot gets its first goal in the next step.
    DirectBot();
    Produce(dt);
    const int period = m_production.GetMaximum();
    // The share still to wait: it falls from 1 to 0 and stays 0 while a robot lives.
    const float progress = m_bot.GetIsValid() || period <= 0
                               ? 0.0f
                               : static_cast<float>(m_production.GetValue()) / static_cast<float>(period);
    GetLook().SetActivationProgress(progress);

    // Healing is negative damage: a step of 20 ms gives back 300 hit points.
    if (tower && tower->GetHitPoints() < tower->GetMaxHitPoints())
        tower->Damage(-kHealPerMs * dt, DT_HEAL, 0, vect2f());
}
