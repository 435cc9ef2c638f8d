#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"

#include <cstdint>

// An arrow across the HUD from near the screen's centre to an element the
// player should look at: the tutorial's pointer at a button or counter. It
// may hide itself after a time limit. The caller sets its colour.
class CUIArrowGuide : public CUIElement
{
public:
    explicit CUIArrowGuide(CUIParent* parent);

    void Update(int dt) override;
    void Draw() override;
    CUIArrowGuide* ToCUIArrowGuide() override { return this; }

    // Hides the arrow once ms more have passed; ClearTimeLimit keeps it up.
    void SetTimeLimit(int ms);
    void ClearTimeLimit() { m_timeLeft = -1; }
    bool HasTimeLimit() const { return m_timeLeft >= 0; }
    int GetTimeLeft() const { return m_timeLeft; }
    void SetStart(const vect2f& start) { m_start = start; }
    void SetEnd(const vect2f& end) { m_end = end; }
    const vect2f& GetStart() const { return m_start; }
    const vect2f& GetEnd() const { return m_end; }
    // Drawn only while the target is visible (not owned; null: always).
    void SetTarget(CUIElement* target) { m_target = target; }
    CUIElement* GetTarget() const { return m_target; }

private:
    CUIElement* m_target = nullptr;
    vect2f m_start;
    vect2f m_end;
    int32_t m_timeLeft = -1;
    int32_t m_elapsed = 0;
};
