#pragma once

#include "engine/ClampedCounter.h"
#include "frontend/FrontEndState.h"

// The pages shown once the campaign is won: full-screen elements "Page1",
// "Page2", ... of the screen file under the element "Cover". The cover fades
// out to reveal a page, a click or key fades it back in, the next page takes
// the old one's place, and after the last page the state pops itself.
// Input during a fade is ignored. Main thread.
class CEndgameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "EndgameUIFile"
    static constexpr int kCoverInMs = 1000;
    static constexpr int kCoverOutMs = 500;
    // The fade's first maximum; the first update ends it at once.
    static constexpr int kStartMaximum = 5000;

    enum Phase
    {
        PHASE_SHOWING = 0,  // a page waits for a click or key
        PHASE_COVERING = 1, // the cover fades in over the page
        PHASE_REVEALING = 2 // the cover fades out from the next page
    };

    CEndgameState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    // Clears the stencil buffer only, then draws the screen.
    bool Draw(int elapsedMs) override;
    // Any button or key, pressed or released, turns a shown page.
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;

    int GetPhase() const { return m_phase; }
    int GetPage() const { return m_page; }
    const CClampedCounter& GetFade() const { return m_fade; }

private:
    void Advance();
    // The swatch "Cover" scaled by the factor (premultiplied: a fade).
    void ColourCover(float factor);
    // Hides the page shown, shows the next; false when there is no next.
    bool TurnPage();

    int m_phase = PHASE_COVERING;
    CClampedCounter m_fade{kStartMaximum, 0};
    int m_page = 0;
};
