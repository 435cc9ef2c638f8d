/*
 * Stacks objective lines downward and fits a background around them. The constructor measures the
 * template's margins, AddObjectiveLine places a line at the running position and moves that
 * position below it, and later calls reach the line through its prefixed child name. Cover gathers
 * the lines' bounds into the content rectangle, which FitBackground widens by the margins; Update
 * repeats this, so the box follows lines whose bounds change.
 */
#include "ui/UIObjectivesList.h"

#include "ui/UIObjectiveLine.h"
#include "ui/UIRectangle.h"
#include "ui/UIWidgetTemplate.h"

#include <cmath>

namespace
{
const char* const kLinePrefix = "#Obj:";
} // namespace

CUIObjectivesList::CUIObjectivesList(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "ObjectivesListWidgetFile");
    const CUIRectangle* background = GetChild("Background")->ToCUIRectangle();
    const CUIRectangle* inner = GetChild("InnerRect")->ToCUIRectangle();
    if (background != nullptr && inner != nullptr)
    {
        const rectf outer = background->GetRect();
        const rectf in = inner->GetRect();
        // An outer span of 0 to 100 around an inner one of 10 to 95 gives margins of 10 and 5.
        m_marginMinX = in.minX - outer.minX;
        m_marginMaxX = outer.maxX - in.maxX;
        m_marginMinY = in.minY - outer.minY;
        m_marginMaxY = outer.maxY - in.maxY;
        m_nextLinePosition.x = in.minX;
    }
}

void CUIObjectivesList::Cover(const rectf& bounds)
{
    const float area =
        std::fabs(m_contentRect.maxX - m_contentRect.minX) * (m_contentRect.maxY - m_contentRect.minY);
    // Joining the first line with an empty rectangle would stretch the box to wherever that
    // rectangle lies.
    m_contentRect = area > 0.0f ? m_contentRect.Union(bounds) : bounds;
}

void CUIObjectivesList::FitBackground()
{
    if (CUIRectangle* background = GetChild("Background")->ToCUIRectangle())
    {
        background->SetRect(rectf(m_contentRect.minX - m_marginMinX, m_contentRect.maxX + m_marginMaxX,
                                  m_contentRect.minY - m_marginMinY, m_contentRect.maxY + m_marginMaxY));
    }
}

void CUIObjectivesList::AddObjectiveLine(const std::string& id, const std::string& text, bool completed)
{
    auto* line = new CUIObjectiveLine(this);
    line->SetPosition(m_nextLinePosition);
    line->SetText(text);
    line->SetCompleted(completed);
    AddChild(line, kLinePrefix + id);

    const rectf bounds = line->GetBounds();
    Cover(bounds);
    FitBackground();
    m_nextLinePosition.y -= std::fabs(bounds.maxY - bounds.minY);
    const rectf spacer = GetChild("SpacerRect")->GetBounds();
    m_nextLinePosition.y -= std::fabs(spacer.maxY - spacer.minY);
}

CUIObjectiveLine* CUIObjectivesList::FindLine(const std::string& id)
{
    return GetChild(kLinePrefix + id)->ToCUIObjectiveLine();
}

void CUIObjectivesList::SetObjectiveComplete(const std::string& id, bool completed)
{
    if (CUIObjectiveLine* line = FindLine(id))
    {
        line->SetCompleted(completed);
    }
}

void CUIObjectivesList::SetObjectiveText(const std::string& id, const std::string& text)
{
    if (CUIObjectiveLine* line = FindLine(id))
    {
        line->SetText(text);
    }
}

void CUIObjectivesList::SetObjectiveTracker(const std::string& id, const std::string& trackerName,
                                            float resolution)
{
    if (CUIObjectiveLine* line = FindLine(id))
    {
        // The line keeps the reader held at this moment, so SetStatManager has to come first; a
        // later call does not reach lines already set.
        line->SetTracker(m_trackers, trackerName, resolution);
    }
}

void CUIObjectivesList::Update(int dt)
{
    CUIParent::Update(dt);
    // Started over so that the box can shrink as well as grow.
    m_contentRect = rectf();
    for (CUIElement* child : GetChildren())
    {
        if (!child->IsRemoved() && child->ToCUIObjectiveLine() != nullptr)
        {
            Cover(child->GetBounds());
        }
    }
    FitBackground();
}
