#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

class IStatTrackerReader;

// One line of the HUD's objectives box, drawn from "ObjectiveLineWidgetFile":
// an open check box "CBOpen" or a ticked one "CBClosed", and the objective's
// "Text". With a tracker the text is followed by its progress, " (3/5)", or
// " (3)" while the tracker has no finite threshold, refreshed every update.
class CUIObjectiveLine : public CUIOffsetComposite
{
public:
    explicit CUIObjectiveLine(CUIParent* parent);

    void Update(int dt) override;
    // The parts' bounds moved by the offset.
    rectf GetBounds() const override { return GetOffsetPartBounds(); }
    CUIObjectiveLine* ToCUIObjectiveLine() override { return this; }
    void OnUIEvent(std::string /*text*/, CUIElement* /*sender*/) override {}

    // The objective's own text, shown at once.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    // What "Text" shows now.
    void SetDisplayText(const std::string& text);
    // Recolours even when the flag is unchanged.
    void SetCompleted(bool completed);
    bool IsCompleted() const { return m_completed; }
    // The reader is not owned; an empty name or a null reader shows no
    // progress. Both numbers are divided by the resolution; a resolution of 0
    // or less counts as 1.
    void SetTracker(const IStatTrackerReader* trackers, const std::string& name, float resolution);
    // The text with the tracker's progress, as the next update shows it.
    std::string ComposeText() const;
    void UpdateState();

private:
    bool m_completed = false;
    const IStatTrackerReader* m_trackers = nullptr;
    std::string m_trackerName;
    float m_resolution = 1.0f;
    std::string m_text;
};
