/*
 * Shows one page at a time from a list of texts and turns button events into page changes.
 * ShowPage and ResetPage write the text, the counter and the current index together, which keeps
 * them in step. The template has to be loaded before either runs, because they find the parts to
 * fill by label.
 */
#include "ui/UITextReader.h"

#include "ui/UIBitmap.h"
#include "ui/UISvgLeaf.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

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
        // Makes the button do nothing on the last page; ShowPage would answer an index past the
        // end with the empty page.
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
    m_pages.push_back(text);
    // The page in view stays while the counter grows, for example from "Page 1/2" to "Page 1/3".
    // The first text added to an empty reader appears at once, since the current index is then 0.
    ShowPage(m_currentPage);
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
    // The highlight is set before the fade begins, so that the fade starts from it.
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
    // A part that is not a text widget is left alone.
    if (CUITextRect* label = GetChild(part)->ToCUITextRect())
    {
        label->SetText(text);
    }
}
