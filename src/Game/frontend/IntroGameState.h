#pragma once

#include "engine/GameState.h"

class CSprite;

// The maker's logo between loading and the profile screen: a white screen,
// the logo fading in over it, held, then logo and white fading to black.
// Any click or key ends it at the next step. It draws itself with GL; it has
// no screen file and no widgets.
class CIntroGameState : public CGameState
{
public:
    // Stages count down: 4 white, 3 logo fades in, 2 held, 1 fades out, 0 done.
    static constexpr int kStageCount = 5;
    static const int kStageMs[kStageCount]; // 0, 2000, 3000, 2000, 500
    static constexpr int kFirstStage = 4;

    CIntroGameState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    bool Draw(int elapsedMs) override;
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;

    int GetStage() const { return m_stage; }
    int GetStageTime() const { return m_stageTime; }
    int GetStageLength() const { return m_stageLength; }

private:
    void Skip();

    int m_stage = kFirstStage;
    int m_stageLength;
    int m_stageTime;
    // Looked up at the first draw (the atlases are merged by then) and kept.
    CSprite* m_logo = nullptr;
    // Once the profile screen has been asked for.
    bool m_finished = false;
};
