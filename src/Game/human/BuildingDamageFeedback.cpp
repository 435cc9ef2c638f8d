/*
 * Answers each hit on a building with a notice, debris and a sound, each under its own condition.
 * Show is the entry: a short cooldown limits the notice, a running damage total decides when
 * SprayDebris runs, and the damage type picks the sound. The cooldown runs down only through
 * Update, so the owner must keep calling it.
 */
#include "human/BuildingDamageFeedback.h"

#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "human/BuildingServices.h"
#include "human/HumanBuilding.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
} // namespace

void CBuildingDamageFeedback::Show(int amount, int type, const vect2f& direction)
{
    if (m_noticeCooldown.IsZero())
    {
        m_noticeCooldown.SetValue(kNoticeCooldownMs);
        // Even when no notice may appear, as for a stasis hit, the cooldown has restarted and the
        // idle reminder is still reset below.
        if (!m_owner->GetIsInfested() && !m_owner->GetRuinNotice().IsValid() && type != DT_STASIS)
        {
            if (m_notice.IsValid())
                m_notice.Refresh();
            else
                m_notice = m_owner->GetWorld()->AddPointerNotice(m_owner, PNT_DAMAGED_BUILDING);
        }
        m_owner->GetOrders().ResetIdleNotice();
    }

    // Add comes first in the test, so damage is counted for a dead building too, though it sprays
    // nothing.
    if (m_debrisDamage.Add(amount) && !m_owner->GetIsDead())
        SprayDebris(type, direction);

    const vect2f& pos = m_owner->GetPos();
    if (type == DT_POISON_TICK)
        CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDamageDrain", pos);
    else if (type != DT_STASIS && type != DT_SQUAD_SHARE)
        CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDamageDirect", pos);
}

void CBuildingDamageFeedback::SprayDebris(int type, const vect2f& direction)
{
    // Thrown back along the hit, within an eighth of a turn of it.
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const vect2f& pos = m_owner->GetPos();
    vect2f offset = direction;
    offset.Normalize();
    offset = offset * (m_owner->GetRadius() * random.GetRange(0.7f, 1.0f));
    const float turn = random.GetRange(-1.0f, 1.0f) * kPi / 4.0f;
    // A plain rotation by turn: an offset of (10, 0) turned by a quarter of pi becomes about
    // (7.07, 7.07).
    offset = vect2f(offset.x * std::cos(turn) - offset.y * std::sin(turn),
                    offset.x * std::sin(turn) + offset.y * std::cos(turn));
    // Starting again from zero drops whatever the last hit added beyond the threshold.
    m_debrisDamage.SetValue(0);
    if (IEffectSpawner* effects = BuildingServices::Effects(m_owner->GetWorld()))
    {
        effects->Spill(SpillRequest::Debris("StructDebris", pos + offset, 1.0f, m_owner->GetIsBurning()));
        AnimationEffectLook puff;
        puff.position = pos + offset;
        puff.angle = random.GetRange(0.0f, 360.0f);
        puff.animation = "BWPuff";
        puff.colour = type == DT_BURN ? "FlamePuff" : "DustPuff";
        effects->Flash(FlashRequest::Animation(puff));
    }
}
