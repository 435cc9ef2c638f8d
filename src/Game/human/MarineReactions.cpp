/*
 * Turns hits, detection and orders into effects, sounds and floating text at the marine's
 * position. Puffs and cries run on separate countdowns, so a hit can be seen without being heard,
 * or the other way round. Infestation, the damage type and who controls the marine decide which
 * effect or sound is picked.
 */
#include "human/MarineReactions.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <string>

namespace
{
// Equals the maximum the header gives m_detectedTimer, so a longer spacing needs both raised.
constexpr int kDetectedTextMs = 5000;
constexpr int kDetectedTextKind = 8;
// A hit that fills the poison pool shows as a grey puff, at half speed.
constexpr float kPoisonPuffTimeGrading = 0.5f;
constexpr int kPoisonPuffLayer = 15;
} // namespace

void CMarineReactions::PlayHitPuff(int amount, int type, const vect2f& direction)
{
    // Null in a world without effects; a hit that would have shown still starts the countdown.
    IEffectSpawner* effects = m_owner->GetWorld()->GetServices().Find<IEffectSpawner>();
    const bool infested = m_owner->GetIsInfested();
    if (!m_puffTimer.IsZero() || type == DT_STASIS)
        return;
    const vect2f at = m_owner->GetPos();
    if (type == DT_POISON || type == DT_POISON_TICK)
    {
        if (!infested && effects)
        {
            AnimationEffectLook look;
            look.position = at;
            look.angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
            look.animation = "BWPuff";
            look.colour = "PoisonPuffWeak";
            look.timeGrading = kPoisonPuffTimeGrading;
            look.drawLayer = kPoisonPuffLayer;
            effects->Flash(FlashRequest::Animation(look));
        }
        // Poison shows nothing on an infested marine, so the countdown stays as it is and a blood
        // puff can follow at once.
        if (!infested)
            m_puffTimer.SetValue(m_puffTimer.GetMaximum());
        return;
    }
    m_puffTimer.SetValue(m_puffTimer.GetMaximum());
    if (!effects)
        return;
    // Blood sprays on the side the hit came from, give or take an eighth
    // of a turn.
    vect2f offset = direction;
    // A zero direction has no length to normalize; it stays zero and the puff lands on the
    // marine's centre.
    if (offset.LengthSq() > 0.0f)
        offset.Normalize();
    // With a radius of 10 the puff lies 7 to 10 units out. Distance is drawn before angle;
    // swapping the two would change the outcome for the same generator state.
    offset = offset * (m_owner->GetRadius() * CRandomGenerator::GetInstance().GetRange(0.7f, 1.0f));
    offset.Rotate(CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f) * PI / 4.0f);
    // With 200 maximum hit points the threshold is 2: a hit of 3 passes 1, a hit of 2 passes 0.
    const float decal = amount > m_owner->GetMaxHitPoints() / 100 ? 1.0f : 0.0f;
    effects->Spill(SpillRequest::BloodPuff(at + offset, 0.5f, decal, infested));
}

void CMarineReactions::PlayHurtSound(int type)
{
    const bool infested = m_owner->GetIsInfested();
    const vect2f at = m_owner->GetPos();
    CAudioEngine& audio = CAudioEngine::GetInstance();
    // Poison ticks neither wait for the countdown nor start it.
    if (type == DT_POISON_TICK)
    {
        if (!infested)
            audio.PlaySoundEventAt("MarineDamageDrain", at);
        return;
    }
    if (type == DT_STASIS || type == DT_SQUAD_SHARE || !m_hurtSoundTimer.IsZero() ||
        m_owner->GetIsInvulnerable())
        return;
    if (!infested)
        audio.PlaySoundEventAt("MarineDamageDirect", at);
    else if (type != DT_POISON)
        audio.PlaySoundEventAt("InfestedMarineDamage", at);
    m_hurtSoundTimer.SetValue(m_hurtSoundTimer.GetMaximum());
}

void CMarineReactions::OnDetected()
{
    if (!m_owner->GetIsInvisible() || !m_detectedTimer.IsZero())
        return;
    m_owner->GetWorld()->AddFloatingText(m_owner->GetPos(), "DETECTED", kDetectedTextKind);
    m_detectedTimer.SetValue(kDetectedTextMs);
}

void CMarineReactions::Acknowledge(const char* sound)
{
    // Infestation is tested first, so an infested marine uses its own version whoever controls it.
    if (sound && m_owner->GetIsInfested())
        CAudioEngine::GetInstance().PlaySoundEventAt(std::string("Infested") + sound, m_owner->GetPos());
    else if (sound && m_owner->GetIsPlayerControlled())
        CAudioEngine::GetInstance().PlaySoundEventAt(sound, m_owner->GetPos());
}
