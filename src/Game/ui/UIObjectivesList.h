#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "ui/UIOffsetComposite.h"

#include <string>

class CUIObjectiveLine;
class IStatTrackerReader;

// The HUD's objectives box, drawn from "ObjectivesListWidgetFile": a
// "Background" rectangle that grows around the lines, kept the template's
// margins away from them (the distance between "Background" and "InnerRect"),
// and a "SpacerRect" whose height is the gap between lines. The objective
// manager adds one line per objective, child "#Obj:<id>", and changes it by
// that id; lines stack downward and are never removed during a level.
class CUIObjectivesList : public CUIOffsetComposite
{
public:
    explicit CUIObjectivesList(CUIParent* parent);

    // The lines' own updates, then the box follows them.
    void Update(int dt) override;
    CUIObjectivesList* ToCUIObjectivesList() override { return this; }
    void OnUIEvent(std::string /*text*/, CUIElement* /*sender*/) override {}

    // Handed to the lines' trackers; not owned.
    void SetStatManager(const IStatTrackerReader* trackers) { m_trackers = trackers; }

    void AddObjectiveLine(const std::string& id, const std::string& text, bool completed);
    // An unknown id changes nothing.
    void SetObjectiveComplete(const std::string& id, bool completed);
    void SetObjectiveText(const std::string& id, const std::string& text);
    void SetObjectiveTracker(const std::string& id, const std::string& trackerName, float resolution);
    CUIObjectiveLine* FindLine(const std::string& id);

    vect2f GetNextLinePosition() const { return m_nextLinePosition; }
    const rectf& GetContentRect() const { return m_contentRect; }

private:
    // The union of the rectangles, started afresh while it has no area.
    void Cover(const rectf& bounds);
    void FitBackground();

    const IStatTrackerReader* m_trackers = nullptr;
    vect2f m_nextLinePosition;
    rectf m_contentRect;
    float m_marginMinX = 0.0f;
    float m_marginMaxX = 0.0f;
    float m_marginMinY = 0.0f;
    float m_marginMaxY = 0.0f;
};
