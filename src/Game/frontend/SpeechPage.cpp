/*
 * Collects spoken lines from XML or AddLine and draws them staggered over a dark panel. Each
 * line's place depends on the heights reported by the ones before it.
 */
#include "frontend/SpeechPage.h"

#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "render/GLDraw.h"

#include <tinyxml.h>

const char* const SpeechPage::kPrompt = "Press Any Key to Continue";

void SpeechPage::Load(const TiXmlElement& element)
{
    for (const TiXmlElement* speech = element.FirstChildElement("Speech"); speech;
         speech = speech->NextSiblingElement("Speech"))
    {
        auto line = std::make_unique<SpeechLine>();
        line->Load(*speech);
        m_lines.push_back(std::move(line));
    }
}

void SpeechPage::Draw(int width, int height) const
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    DrawRect(rectf(kMargin, w - kMargin, kMargin, h - kMargin), true);

    glPushMatrix();
    glTranslatef(static_cast<float>(kFirstLineX), h - kFirstLineDrop, 0.0f);
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        const int drawn = m_lines[i]->Draw(width - kWrapInset);
        const float sideways = (i % 2 == 0) ? kIndent : -kIndent;
        glTranslatef(sideways, static_cast<float>(-drawn - kLineGap), 0.0f);
    }
    // Drops the piled-up offsets so that the prompt is placed from the window's corner.
    glPopMatrix();

    const CFont* font = CFontManager::GetInstance().GetFont("SystemFont");
    glPushMatrix();
    glTranslatef(static_cast<float>((width - font->MeasureWidth(kPrompt)) / 2), static_cast<float>(kPromptY),
                 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    font->DrawText(kPrompt, 0);
    glPopMatrix();
}
