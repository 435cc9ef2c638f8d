#pragma once

#include "frontend/SpeechPage.h"

#include <cstddef>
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
    // A conversation is a few pages of lines; the parse tree of a file costs
    // many times its bytes, so a larger file is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    // The pages of a conversation file (aliased name) under its root element.
    // A file that cannot be read, is longer than kMaxFileBytes or is not XML
    // adds nothing and is logged with its name and the reason; false then.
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
