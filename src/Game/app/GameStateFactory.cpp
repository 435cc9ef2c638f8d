#include "app/GameStateFactory.h"

#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "frontend/ResourceLoadPlaceholderState.h"

std::unique_ptr<CGameState> CreateGameStateOfKind(IGameStateHost* host, int kind, const CParamMap& params)
{
    switch (kind)
    {
    case GS_RESOURCE_LOADING:
        // Until the real resource loader exists the run starts on this.
        return std::make_unique<CResourceLoadPlaceholderState>(host, params);
    default:
        break;
    }
    if (kind < 0 || kind >= GS_KIND_COUNT)
        CLog::GetInstance().Printf("CreateState: there is no game-state kind %d", kind);
    else
        CLog::GetInstance().Printf("CreateState: game-state kind %d is not in the game yet", kind);
    return nullptr;
}
