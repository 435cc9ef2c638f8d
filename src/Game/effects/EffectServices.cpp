#include "effects/EffectServices.h"

CEffectServices::CEffectServices(IEntityWorld& world) : m_world(world) {}

void CEffectServices::SpawnCaptureWave(const vect2f&, float, int) {}

CEntity* CEffectServices::CreatePathLights(const std::vector<vect2f>&, const std::string&, const std::string&)
{
    return nullptr;
}

CEntity* CEffectServices::CreateAfterImage(CEntity*)
{
    return nullptr;
}

bool CEffectServices::HasStaticSparks(const CEntity*) const
{
    return false;
}
