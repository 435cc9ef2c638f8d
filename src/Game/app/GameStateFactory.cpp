/*
 * Turns a game-state number into a newly built state object through a single switch, passing the
 * host and parameters on unchanged.
 */
#include "app/GameStateFactory.h"

#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "frontend/CampaignGameState.h"
#include "frontend/CreditsGameState.h"
#include "frontend/CustomGameState.h"
#include "frontend/DailyChallengeGameState.h"
#include "frontend/DebugLevelGameState.h"
#include "frontend/EndgameState.h"
#include "frontend/IntroGameState.h"
#include "frontend/LoadingGameState.h"
#include "frontend/MenuGameState.h"
#include "frontend/OptionGameState.h"
#include "frontend/PolyDebugGameState.h"
#include "frontend/ProfileMenuState.h"
#include "frontend/RecLoadGameState.h"
#include "frontend/ScoreboardGameState.h"
#include "frontend/SkirmishMenuGameState.h"
#include "world/level/GameWorldMaker.h"

// The caller owns the state returned and must be ready for null. Most kinds construct their class
// directly, while the level goes through MakeGameWorld.
std::unique_ptr<CGameState> CreateGameStateOfKind(IGameStateHost* host, int kind, const CParamMap& params)
{
    // The kind arrives as a plain int, so the compiler does not point out a missing case. A new
    // kind without one here falls through to the log line and null.
    switch (kind)
    {
    case GS_INTRO:
        return std::make_unique<CIntroGameState>(host, params);
    case GS_CAMPAIGN:
        return std::make_unique<CCampaignGameState>(host, params);
    case GS_CREDITS:
        return std::make_unique<CCreditsGameState>(host, params);
    case GS_LEVEL_LOADING:
        return std::make_unique<CLoadingGameState>(host, params);
    case GS_RESOURCE_LOADING:
        return std::make_unique<CRecLoadGameState>(host, params);
    case GS_PROFILE_MENU:
        return std::make_unique<CProfileMenuState>(host, params);
    case GS_MENU:
        return std::make_unique<CMenuGameState>(host, params);
    case GS_SKIRMISH_MENU:
        return std::make_unique<CSkirmishMenuGameState>(host, params);
    case GS_OPTIONS:
        return std::make_unique<COptionGameState>(host, params);
    case GS_DEBUG_LEVELS:
        return std::make_unique<CDebugLevelGameState>(host, params);
    case GS_CUSTOM_GAME:
        return std::make_unique<CCustomGameState>(host, params);
    case GS_SCOREBOARD:
        return std::make_unique<CScoreboardGameState>(host, params);
    case GS_DAILY_CHALLENGE:
        return std::make_unique<CDailyChallengeGameState>(host, params);
    case GS_POLY_DEBUG:
        return std::make_unique<CPolyDebugGameState>(host, params);
    case GS_ENDGAME:
        return std::make_unique<CEndgameState>(host, params);
    case GS_WORLD:
        // Built here on the calling thread, without the loading screen's
        // progress; the level loader builds its levels on its own thread.
        return MakeGameWorld(host, params, nullptr);
    // Leaves the switch without returning, the one path that reaches the lines below.
    default:
        break;
    }
    // A kind of -1, for example, logs "there is no game-state kind -1" and gives null; nothing is
    // thrown, so the caller decides what happens next.
    CLog::GetInstance().Printf("CreateState: there is no game-state kind %d", kind);
    return nullptr;
}
