/*
 * Fills a speaker and text from XML and draws both as one string, so the returned height includes
 * any speaker's row.
 */
#include "frontend/SpeechLine.h"

#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"

#include <tinyxml.h>

void SpeechLine::Load(const TiXmlElement& element)
{
    if (const char* name = element.Attribute("name"))
        m_speaker = name;
    const char* text = element.GetText();
    // GetText is null for an empty element, and a std::string cannot take null.
    m_text = text ? text : "";
}

std::string SpeechLine::GetDrawnText() const
{
    return m_speaker.empty() ? m_text : m_speaker + ":\n" + m_text;
}

int SpeechLine::Draw(int wrapWidth) const
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return CFontManager::GetInstance().GetFont("SystemFont")->DrawText(GetDrawnText().c_str(), wrapWidth);
}
