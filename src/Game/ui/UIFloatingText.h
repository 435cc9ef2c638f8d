#pragma once

#include "engine/Vect2f.h"
#include "render/TextMesh.h"
#include "ui/UIElement.h"

#include <cstdint>
#include <functional>
#include <string>

// A text pinned to a place in the level that rises and fades out over five
// seconds, then removes itself (ammunition, build points, pick-ups). It sits
// on layer 0, beneath the other HUD widgets. The caller sets its colour.
class CUIFloatingText : public CUIElement
{
public:
    // Where a point of the level is on the screen this frame: the world's
    // camera, asked again at every draw since the camera moves.
    using WorldToScreen = std::function<vect2f(const vect2f& worldPoint)>;

    // Without a WorldToScreen the text is never drawn.
    CUIFloatingText(CUIParent* parent, WorldToScreen worldToScreen, const vect2f& worldPosition,
                    const std::string& fontId, const std::string& text);

    // Rises and counts down; it replaces the colour fade.
    void Update(int dt) override;
    void Draw() override;

    // How far it has risen, in pixels.
    vect2f GetOffset() const { return m_offset; }
    int GetRemaining() const { return m_remaining; }
    // The factor on the colour: nearly opaque for most of the life, fading
    // quickly at the end.
    float GetAlpha() const;
    // Where the text's lower-left corner is drawn this frame.
    vect2f GetScreenPosition() const;

private:
    WorldToScreen m_worldToScreen;
    vect2f m_offset;
    vect2f m_worldPosition;
    CTextMesh m_textMesh;
    int32_t m_duration = 5000;
    int32_t m_remaining = 5000;
};
