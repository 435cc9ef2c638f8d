#include "SquadRoute.h"

#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <utility>

CSquadRoute::CSquadRoute(std::string anchorId, const vect2f& anchorInDrawing, std::vector<vect2f> turns,
                         float arrive)
    : m_anchorId(std::move(anchorId)), m_anchorInDrawing(anchorInDrawing), m_turns(std::move(turns)),
      m_arrive(arrive)
{
}

vect2f CSquadRoute::InWorld(CScriptedPlayer& player, const vect2f& drawing) const
{
    const CEntity* anchor = player.Find(m_anchorId);
    return anchor ? anchor->GetPos() + (drawing - m_anchorInDrawing) : drawing;
}

bool CSquadRoute::Walk(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    if (marines.empty())
        return !Done();
    const vect2f centre = CentreOf(marines);
    while (!Done() && (InWorld(player, m_turns[m_next]) - centre).Length() < m_arrive)
        ++m_next;
    if (Done())
        return false;
    if (CEntity* alien = player.NearestAlienTo(centre, kFightReach))
        player.SendTo(marines, alien->GetPos());
    else
        player.SendTo(marines, InWorld(player, m_turns[m_next]));
    return true;
}

vect2f CentreOf(const std::vector<CEntity*>& marines)
{
    vect2f sum;
    for (CEntity* marine : marines)
        sum = sum + marine->GetPos();
    return marines.empty() ? sum : sum * (1.0f / static_cast<float>(marines.size()));
}
