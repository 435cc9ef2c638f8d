#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <string>
#include <vector>

// A row of purchase buttons centred on its anchor, without template or info
// panel: the buttons stand 80 units apart and a row of buttons 64 units wide
// is centred on the anchor. A click reports the button's item name.
class CUIButtonStrip : public CUIElement, public CUIParent, public CUIProxy
{
public:
    explicit CUIButtonStrip(CUIParent* parent);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    // The buttons' bounds moved by the anchor (not by the centring shift).
    rectf GetBounds() const override;
    CUIButtonStrip* ToCUIButtonStrip() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetPosition(const vect2f& position) { m_position = position; }
    vect2f GetPosition() const { return m_position; }
    vect2f GetRowOffset() const { return m_rowOffset; }
    vect2f GetNextPosition() const { return m_nextPosition; }
    const std::string& GetSelectedName() const { return m_selectedName; }

    // Appends a purchase button showing the icon; clicking it reports name.
    void AddButton(const std::string& name, const std::string& icon);
    // Selecting deselects the button selected before.
    void SelectButton(const std::string& name, bool selected);
    // The buttons go at the next update; the row starts afresh at once.
    void ClearButtons();

private:
    vect2f m_position;
    vect2f m_rowOffset;
    vect2f m_nextPosition;
    std::vector<std::string> m_names;
    std::string m_selectedName;
};
