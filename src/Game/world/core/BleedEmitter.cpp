#include "world/core/BleedEmitter.h"

#include "engine/MathUtil.h"
#include "engine/Preferences.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Jets start on a circle round the owner's centre, this far out at most.
constexpr float kWoundDistance = 7.0f;
// The boss's jets set to bleed spurt at full speed.
constexpr float kForcedTopSpeed = 3.0f;
} // namespace

CBleedEmitter::CBleedEmitter(CEntity* owner, int maximum) : m_owner(owner), m_maximum(maximum) {}

int CBleedEmitter::TargetJets(int maximum, float wound, float detail, int minimum)
{
    const float w = Clamp(wound, 0.0f, 1.0f);
    const int byWound = static_cast<int>(maximum * std::pow(w, 1.5f));
    const int target = static_cast<int>(byWound * (0.5f + 0.5f * detail));
    return std::max(target, minimum);
}

void CBleedEmitter::Update(int dt)
{
    m_countdown = ClampInt(m_countdown - dt, 0, kPeriodMs);
    if (m_countdown == 0 && m_minimum == 0)
        return;

    // Jets that have ended leave the list; its order does not matter.
    for (size_t i = 0; i < m_jets.size();)
    {
        if (m_jets[i].GetIsValid())
            ++i;
        else
        {
            m_jets[i] = m_jets.back();
            m_jets.pop_back();
        }
    }

    IEntityWorld* world = m_owner->GetWorld();
    IEffectSpawner* effects = world ? world->GetServices().Find<IEffectSpawner>() : nullptr;
    if (!effects)
        return;
    const float wound = 1.0f - m_owner->GetHPFraction();
    const float detail = Preferences::ClampDetail(Preferences::GetInstance().GetParticlesDetail());
    const int target = TargetJets(m_maximum, wound, detail, m_minimum);
    const float topSpeed = m_minimum > 0 ? kForcedTopSpeed : 0.7f + 0.8f * Clamp(wound, 0.0f, 1.0f);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    while (static_cast<int>(m_jets.size()) < target)
    {
        vect2f direction = MakePolar(1.0f, random.GetRange(0.0f, TWO_PI));
        const float r = random.GetRange(0.5f, 0.9f);
        const int life = random.GetRangeInt(2500, 3500);
        const float speed = random.GetRange(0.7f, topSpeed);
        const float turn = random.GetRangeBell(2, -1.0f, 1.0f) * 0.5f;
        direction = direction.Rotate(turn);
        CEntity* jet = effects->Spill(
            SpillRequest::BloodJet(m_owner->GetPos() + direction * (r * kWoundDistance), direction, speed,
                                   life, m_owner->GetHandleKey(), m_minimum > 0));
        // Effects that make no jet: stop asking this step, or this would never end.
        if (!jet)
            break;
        m_jets.push_back(EHandle<>(jet));
    }
}
