#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>
#include <vector>

struct CUISvgLeaf;

// The paged text panel of the HUD in which tutorial and briefing texts
// appear: a page of text with its counter ("Page 2/3"), an optional speaker
// portrait and buttons that turn the pages and fold the panel away. Its look
// is the template named by "TextReaderWidgetFile", whose parts it fills by
// label: "PageText" and "PageCount" (texts), "Portrait" (a picture) with its
// "PortraitBackground", and "PageBackground", which flashes from the swatch
// "BgHilite" to "BgNormal" when a new text arrives. The template's buttons
// send "NextPage", "PrevPage" and "Hide". A part the template lacks is the
// container's placeholder, so filling it changes nothing visible.
//
// The dialogue manager finds it as the HUD's "TutorialTextReader"; screen
// files make one from an element whose class is "CUITextReader", its
// template drawn from the element's bottom-left corner. Main thread only.
class CUITextReader : public CUIOffsetComposite
{
public:
    explicit CUITextReader(CUIParent* parent);

    // The screen loader's maker: the reader at the leaf's bottom-left corner.
    static CUIElement* CreateFromLeaf(CUIParent* parent, const CUISvgLeaf& leaf);

    CUITextReader* ToCUITextReader() override { return this; }
    // "Hide", "NextPage" and "PrevPage" from the template's buttons, matched
    // whole; anything else is dropped.
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // --- pages ---------------------------------------------------------------
    // Drops every page and shows the empty page ("Page 0/0").
    void ClearPages();
    // Appends the text as one page and shows the current page again, so the
    // counter counts it.
    void AddPage(const std::string& text);
    // An index outside the pages shows the empty page and goes back to the
    // first, keeping the pages.
    void ShowPage(int index);
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }

    // --- look --------------------------------------------------------------------
    // A sprite name shows the portrait and its background and sizes the
    // picture to the sprite's own size around its centre (an unknown name
    // shows the empty sprite); an empty name hides both.
    void SetPortrait(const std::string& spriteName);
    // The page background lights up in "BgHilite" and fades back to
    // "BgNormal" over kFlashMs.
    void FlashBackground();

    static constexpr int kFlashMs = 350;

private:
    // The empty page: no text, "Page 0/0", the first page current.
    void ResetPage();
    void SetPartText(const char* part, const std::string& text);

    int m_currentPage = 0;
    std::vector<std::string> m_pages;
};
