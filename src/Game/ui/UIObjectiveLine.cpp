/*
 * Shows one objective of the HUD list as a check box and a text, with live progress when a tracker
 * is attached. SetText stores the objective's own words and shows them at once; an update with a
 * tracker then replaces only the shown text with what ComposeText builds, so the stored text never
 * gathers old counts. SetCompleted swaps the two boxes and recolours the parts.
 */
#include "ui/UIObjectiveLine.h"

#include "ui/StatTrackerReader.h"
#include "ui/UIWidgetTemplate.h"

#include <cmath>
#include <limits>

namespace
{
// Truncated toward zero; a value no integer holds (a tracker with no finite
// threshold divided out) shows as 0 rather than as an undefined conversion.
long long ShownNumber(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f)
    {
        return 0;
    }
    return static_cast<long long>(value);
}
} // namespace

CUIObjectiveLine::CUIObjectiveLine(CUIParent* parent) : CUIOffsetComposite(parent)
{
    // The template comes first: SetCompleted looks the boxes up by name and would otherwise reach
    // only the placeholder.
    LoadWidgetTemplate(*this, "ObjectiveLineWidgetFile");
    SetCompleted(false);
}

void CUIObjectiveLine::Update(int dt)
{
    CUIParent::Update(dt);
    if (m_trackers != nullptr && !m_trackerName.empty())
    {
        SetDisplayText(ComposeText());
    }
}

void CUIObjectiveLine::SetText(const std::string& text)
{
    m_text = text;
    SetDisplayText(text);
}

void CUIObjectiveLine::SetDisplayText(const std::string& text)
{
    SetTemplateText(*this, text);
}

void CUIObjectiveLine::SetCompleted(bool completed)
{
    m_completed = completed;
    GetChild("CBOpen")->SetVisible(!completed);
    GetChild("CBClosed")->SetVisible(completed);
    UpdateState();
}

void CUIObjectiveLine::SetTracker(const IStatTrackerReader* trackers, const std::string& name,
                                  float resolution)
{
    m_trackers = trackers;
    m_trackerName = name;
    // A resolution of 0 would divide the progress into infinities and NaNs.
    m_resolution = resolution > 0.0f ? resolution : 1.0f;
}

std::string CUIObjectiveLine::ComposeText() const
{
    if (m_trackers == nullptr || m_trackerName.empty())
    {
        return m_text;
    }
    // Progress 7 and threshold 10 at resolution 2 become 3.5 and 5, shown as " (3/5)". An infinite
    // threshold stays infinite after the division, which drops the second number.
    const float progress = m_trackers->GetTrackerProgress(m_trackerName) / m_resolution;
    const float threshold = m_trackers->GetTrackerThreshold(m_trackerName) / m_resolution;
    std::string text = m_text + " (" + std::to_string(ShownNumber(progress));
    if (threshold < std::numeric_limits<float>::infinity())
    {
        text += "/" + std::to_string(ShownNumber(threshold));
    }
    return text + ")";
}

void CUIObjectiveLine::UpdateState()
{
    ColourTemplateParts(*this, m_completed ? "Completed" : "Normal", {"CBOpen", "CBClosed", "Text"});
}
