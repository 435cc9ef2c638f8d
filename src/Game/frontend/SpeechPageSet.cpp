/*
 * Reads a conversation into pages and draws the one at the current index. Loading appends and
 * leaves that index alone, so a set used again needs Clear first or the old pages stay in front.
 */
#include "frontend/SpeechPageSet.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"

#include <tinyxml.h>

void SpeechPageSet::Load(const TiXmlElement& element)
{
    for (const TiXmlElement* page = element.FirstChildElement("Page"); page;
         page = page->NextSiblingElement("Page"))
    {
        auto loaded = std::make_unique<SpeechPage>();
        loaded->Load(*page);
        m_pages.push_back(std::move(loaded));
    }
}

bool SpeechPageSet::LoadFile(const std::string& aliased)
{
    TiXmlDocument document;
    const bool read = LoadXmlDataFile(aliased, document, kMaxFileBytes);
    const TiXmlElement* root = document.RootElement();
    if (!read || !root)
    {
        CLog::GetInstance().Printf("Speech pages: cannot read \"%s\" (%s); no pages shown", aliased.c_str(),
                                   read ? "no root element" : document.ErrorDesc());
        return false;
    }
    // Load copies the text into strings, so the pages outlive the parse tree, which dies with
    // document on return.
    Load(*root);
    return true;
}

void SpeechPageSet::Clear()
{
    m_pages.clear();
    m_currentPage = 0;
}

void SpeechPageSet::Draw(int width, int height) const
{
    // The cast keeps the comparison signed; a negative index draws nothing.
    if (m_currentPage >= 0 && m_currentPage < static_cast<int>(m_pages.size()))
        m_pages[m_currentPage]->Draw(width, height);
}
