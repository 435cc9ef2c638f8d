#pragma once

#include "frontend/SpeechPage.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// A conversation read from XML: pages ("Page" elements) of spoken lines
// ("Speech" elements, the speaker in "name"), shown one page at a time.
//
//   <Conversation>
//     <Page><Speech name="Sergeant">Move out.</Speech><Speech>...</Speech></Page>
//   </Conversation>
class SpeechPageSet
{
public:
    // Appends a page per "Page" child of the element, in document order.
    void Load(const TiXmlElement& element);
    // The pages of a conversation file (aliased name) under its root element.
    // A file that cannot be read or is not XML adds nothing and is logged
    // with its name and the reason; false then.
    bool LoadFile(const std::string& aliased);
    void AddPage(std::unique_ptr<SpeechPage> page) { m_pages.push_back(std::move(page)); }
    // No pages, the first one current.
    void Clear();

    // The current page; nothing once the pages are done (or there are none).
    void Draw(int width, int height) const;

    // Any index may be set; one at or past the end draws nothing.
    void SetCurrentPage(int index) { m_currentPage = index; }
    int GetCurrentPage() const { return m_currentPage; }
    const std::vector<std::unique_ptr<SpeechPage>>& GetPages() const { return m_pages; }

private:
    int m_currentPage = 0;
    std::vector<std::unique_ptr<SpeechPage>> m_pages;
};
