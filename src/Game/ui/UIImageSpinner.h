#pragma once

#include "engine/Vect2f.h"
#include "render/AnimationPlayer.h"
#include "ui/UIElement.h"

#include <string>

// A sprite animation played in place (a busy indicator, a turning emblem).
// Takes no input.
class CUIImageSpinner : public CUIElement
{
public:
    explicit CUIImageSpinner(CUIParent* parent);
    CUIImageSpinner(CUIParent* parent, const vect2f& centre, const std::string& animationName);

    // Plays the animation; it replaces the colour fade.
    void Update(int dt) override;
    void Draw() override;

    void SetPosition(const vect2f& centre) { m_position = centre; }
    // Starts the named animation from its first frame; an unknown name shows nothing.
    void SetAnimation(const std::string& animationName);
    const CAnimationPlayer& GetPlayer() const { return m_animation; }

private:
    vect2f m_position;
    CAnimationPlayer m_animation;
};
