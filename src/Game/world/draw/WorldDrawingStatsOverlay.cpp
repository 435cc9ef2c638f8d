#include "world/draw/WorldDrawing.h"

#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/StatNames.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr float kFirstColumnX = 10.0f;
constexpr float kSecondColumnX = 200.0f;
// Both columns start this far below the window's top edge.
constexpr int kTopOffset = 130;
// A column that would reach closer to the window's bottom edge goes on in a
// further column to its right: the frame rate, last of its list, stays on
// screen in a window too low for all the statistics.
constexpr int kBottomMargin = 8;
constexpr float kColumnGap = 16.0f;

std::string FormatLine(const char* name, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, "%-25s = %.2f", name, value);
    return text;
}

// Draws the lines down from (x, top), wrapping into further columns; returns
// the left edge of the column after the last one used.
float DrawColumns(const CFont& font, const std::vector<std::string>& lines, float x, float top)
{
    const int step = font.GetLineHeight() + 2;
    float width = 0.0f;
    for (const std::string& line : lines)
        width = std::max(width, static_cast<float>(font.MeasureWidth(line.c_str())));
    float y = top;
    for (const std::string& line : lines)
    {
        y -= static_cast<float>(step);
        if (y - static_cast<float>(font.GetLineHeight()) < kBottomMargin && y + step < top)
        {
            x += width + kColumnGap;
            y = top - static_cast<float>(step);
        }
        glLoadIdentity();
        glTranslatef(x, y, 0.0f);
        font.DrawText(line.c_str(), 0);
    }
    return lines.empty() ? x : x + width + kColumnGap;
}
} // namespace

void CWorldDrawing::DrawStatsOverlay()
{
    const CFont* font = CFontManager::GetInstance().GetFont("SystemFontSmall");
    if (!font->IsValid())
        return;
    const float top = static_cast<float>(m_level.camera.GetScreenHeight() - kTopOffset);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<std::string> statistics;
    for (int statistic = 0; statistic < kStatCount; ++statistic)
        statistics.push_back(FormatLine(GetStatName(statistic), m_level.world.GetStat(statistic)));
    const IGameStateHost* host = m_level.state.GetApplication();
    statistics.push_back(FormatLine("AvgFPS", host ? host->GetFramesPerSecond() : 0.0f));
    const float next = DrawColumns(*font, statistics, kFirstColumnX, top);

    std::vector<std::string> scores;
    if (const IMutationManager* mutations = m_level.world.GetServices().Find<IMutationManager>())
        for (const auto& score : mutations->GetMutationScores())
            scores.push_back(FormatLine(score.first.c_str(), score.second));
    DrawColumns(*font, scores, std::max(kSecondColumnX, next), top);
    glPopMatrix();
}
