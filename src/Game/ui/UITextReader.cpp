#include "ui/UITextReader.h"

#include "engine/Log.h"
#include "render/Font.h"
#include "ui/UIBitmap.h"
#include "ui/UISvgLeaf.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

#include <algorithm>
#include <cmath>

CUITextReader::CUITextReader(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "TextReaderWidgetFile");
    ResetPage();
}

CUIElement* CUITextReader::CreateFromLeaf(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* reader = new CUITextReader(parent);
    reader->SetPosition(leaf.BottomLeft());
    return reader;
}

void CUITextReader::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "Hide")
    {
        SetVisible(false);
    }
    else if (text == "NextPage")
    {
        if (m_currentPage + 1 < GetPageCount())
        {
            ShowPage(m_currentPage + 1);
        }
    }
    else if (text == "PrevPage")
    {
        if (m_currentPage > 0)
        {
            ShowPage(m_currentPage - 1);
        }
    }
}

void CUITextReader::ClearPages()
{
    m_pages.clear();
    ResetPage();
}

void CUITextReader::AddPage(const std::string& text)
{
    CUITextRect* label = GetChild("PageText")->ToCUITextRect();
    const int lines = label ? LinesPerPage(*label) : 0;
    if (lines <= 0)
    {
        m_pages.push_back(text);
        ShowPage(m_currentPage);
        return;
    }
    // A text longer than the page drew on below the reader, over the HUD:
    // it is turned into as many pages as it fills, each cut where a line of
    // the page's own layout begins.
    size_t at = 0;
    do
    {
        if (static_cast<int>(m_pages.size()) >= kMaxPages)
        {
            CLog::GetInstance().Printf(
                "CUITextReader: a text of %zu bytes fills more than %d pages; the rest "
                "is not shown",
                text.size(), kMaxPages);
            break;
        }
        label->SetText(text.substr(at, kPageProbeBytes));
        const std::vector<int>& starts = label->GetTextMesh().GetLineStarts();
        const size_t length = starts.size() > static_cast<size_t>(lines)
                                  ? static_cast<size_t>(starts[lines])
                                  : std::min(kPageProbeBytes, text.size() - at);
        std::string page = text.substr(at, length);
        // The break that ends the page is the page turn.
        if (!page.empty() && page.back() == '\n' && at + length < text.size())
            page.pop_back();
        m_pages.push_back(page);
        at += length;
    } while (at < text.size());
    ShowPage(m_currentPage);
}

int CUITextReader::LinesPerPage(const CUITextRect& label)
{
    const CFont* font = label.GetTextMesh().GetFont();
    const int lineHeight = font ? font->GetLineHeight() : 0;
    if (lineHeight <= 0)
        return 0;
    // A text placed at a point has no box to keep to: 0, never paged.
    const rectf box = label.GetRect();
    return static_cast<int>(std::fabs(box.maxY - box.minY)) / lineHeight;
}

void CUITextReader::ShowPage(int index)
{
    if (index < 0 || index >= GetPageCount())
    {
        ResetPage();
        return;
    }
    SetPartText("PageText", m_pages[index]);
    SetPartText("PageCount", "Page " + std::to_string(index + 1) + "/" + std::to_string(GetPageCount()));
    m_currentPage = index;
}

void CUITextReader::SetPortrait(const std::string& spriteName)
{
    const bool shown = !spriteName.empty();
    CUIElement* portrait = GetChild("Portrait");
    portrait->SetVisible(shown);
    GetChild("PortraitBackground")->SetVisible(shown);
    if (!shown)
    {
        return;
    }
    if (CUIBitmap* bitmap = portrait->ToCUIBitmap())
    {
        bitmap->SetSprite(spriteName, true);
    }
}

void CUITextReader::FlashBackground()
{
    CUIElement* background = GetChild("PageBackground");
    background->SetColour(GetSwatchColour("BgHilite"));
    background->FadeColourTo(GetSwatchColour("BgNormal"), kFlashMs);
}

void CUITextReader::ResetPage()
{
    SetPartText("PageText", std::string());
    SetPartText("PageCount", "Page 0/0");
    m_currentPage = 0;
}

void CUITextReader::SetPartText(const char* part, const std::string& text)
{
    if (CUITextRect* label = GetChild(part)->ToCUITextRect())
    {
        label->SetText(text);
    }
}
