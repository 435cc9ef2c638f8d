/*
 * Fills the template's build buttons from a list of research options and keeps track of the chosen
 * one. A button's visibility doubles as its in-use mark, and its id is the option's index in
 * m_options, which is how a click finds its option and an option finds its button. A choice goes
 * through SelectOption, whether it comes from AddOption, SelectByName or an ItemSelected event, so
 * the details, the button and the outline change together. Confirming only reports the chosen name
 * to the owner.
 */
#include "ui/UIPurchaseDialog.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/StringUtil.h"
#include "ui/UIBuildButton.h"
#include "ui/UIPolygon.h"
#include "ui/UITextRect.h"

#include <cmath>

const char* const CUIPurchaseDialog::kTemplateConstant = "ResearchDialogWidgetFile";

namespace
{
const char* const kNoChoiceTitle = "RESEARCH";
const char* const kNoChoiceText = "Pick a research option to see its details.";
const int kCloseMs = 300;
const int kCloseEasing = 2;

void ShowText(CUIParent& parts, const char* name, const std::string& text)
{
    CUIElement* part = parts.GetChild(name);
    // An element of another kind keeps its content and is only shown.
    if (CUITextRect* widget = part->ToCUITextRect())
        widget->SetText(text);
    part->SetVisible(true);
}
} // namespace

CUIPurchaseDialog::CUIPurchaseDialog(CUIParent* parent, const rectf& area) : CUIOffsetComposite(parent)
{
    const std::string file = CConstantManager::GetInstance().GetString(kTemplateConstant, "");
    // A larger drawing is scaled down to the area; a missing one leaves the
    // dialog without parts (the loader logs it).
    LoadSVG(file.empty() ? file : "ROOT:" + file, std::fabs(area.maxX - area.minX), area.maxY - area.minY);
    SetPosition(vect2f(area.minX, area.minY));
    ResetDetails();
}

void CUIPurchaseDialog::ResetDetails()
{
    ShowText(*this, "TipHeader", kNoChoiceTitle);
    ShowText(*this, "TipText", kNoChoiceText);
    ShowText(*this, "Price", "$0");
    GetChild("SelectedOutline")->SetVisible(false);
}

void CUIPurchaseDialog::ClearOptions()
{
    if (m_selectedButton != nullptr)
        m_selectedButton->SetSelected(false);
    // Hiding the buttons also frees them, as AddOption looks for hidden ones.
    for (CUIElement* child : GetChildren())
        if (child->ToCUIBuildButton() != nullptr)
            child->SetVisible(false);
    // m_selected points at an option owned by this list, so it has to be reset along with it.
    m_options.clear();
    m_selected = nullptr;
    m_selectedButton = nullptr;
    ResetDetails();
}

void CUIPurchaseDialog::AddOption(const std::string& name, const std::string& title, const std::string& icon,
                                  const std::string& description, int price)
{
    auto option = std::make_unique<CResearchOption>();
    option->m_name = name;
    option->m_title = title;
    option->m_icon = icon;
    option->m_description = description;
    option->m_price = price;
    m_options.push_back(std::move(option));
    CUIBuildButton* button = nullptr;
    for (CUIElement* child : GetChildren())
        if (!child->IsVisible() && child->ToCUIBuildButton() != nullptr)
        {
            button = child->ToCUIBuildButton();
            break;
        }
    if (button == nullptr)
        return;
    button->SetVisible(true);
    button->SetSelected(false);
    button->SetDisabled(false);
    // The index stays right because options are not taken out singly: with options 0, 1 and 2,
    // removing 1 frees its button, and the next option reuses that button with id 3.
    button->SetId(static_cast<int>(m_options.size()) - 1);
    button->SetIcon(icon);
    // This also holds after the chosen option was removed, so the next option to get a button is
    // then chosen.
    if (m_selected == nullptr)
        SelectOption(m_options.back().get());
}

int CUIPurchaseDialog::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i]->m_name == name)
            return static_cast<int>(i);
    return -1;
}

CUIBuildButton* CUIPurchaseDialog::ButtonOf(const std::string& name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return nullptr;
    for (CUIElement* child : GetChildren())
    {
        CUIBuildButton* button = child->ToCUIBuildButton();
        // Visibility is tested as well, because a button freed by RemoveOption still carries its
        // old id.
        if (button != nullptr && button->IsVisible() && button->GetId() == index)
            return button;
    }
    return nullptr;
}

void CUIPurchaseDialog::SelectOption(CResearchOption* option)
{
    if (option == nullptr)
        return;
    ShowText(*this, "TipHeader", option->m_title);
    ShowText(*this, "TipText", option->m_description);
    ShowText(*this, "Price", option->m_price < 1 ? "FREE" : "$" + FormatWithCommas(option->m_price));
    // Money equal to the price counts as enough.
    GetChild("Price")->SetColour(
        GetSwatchColour(m_currency < option->m_price ? "PriceInvalid" : "PriceValid"));
    // The old button is cleared before the new one is set, so choosing the same option again
    // leaves its button selected.
    if (m_selectedButton != nullptr)
        m_selectedButton->SetSelected(false);
    // Null for an option that got no button or whose button was hidden; its details are still
    // shown, but without the outline.
    m_selectedButton = ButtonOf(option->m_name);
    CUIElement* outline = GetChild("SelectedOutline");
    if (m_selectedButton != nullptr)
    {
        m_selectedButton->SetSelected(true);
        if (CUIPolygon* polygon = outline->ToCUIPolygon())
        {
            // The polygon's bounds include its offset, so it is zeroed before measuring. With the
            // outline's own centre at (20,20) and the button's at (120,50), the offset becomes
            // (100,30); if that offset were still set, choosing the same button again would give
            // (0,0).
            polygon->SetOffset(vect2f(0.0f, 0.0f));
            polygon->SetOffset(m_selectedButton->GetBounds().GetCentre() - polygon->GetBounds().GetCentre());
        }
        outline->SetVisible(true);
    }
    else
    {
        outline->SetVisible(false);
    }
    m_selected = option;
}

void CUIPurchaseDialog::SelectByName(const std::string& name)
{
    const int index = IndexOf(name);
    if (index >= 0)
        SelectOption(m_options[static_cast<size_t>(index)].get());
}

void CUIPurchaseDialog::RemoveOption(const std::string& name)
{
    if (IndexOf(name) < 0)
        return;
    if (CUIBuildButton* button = ButtonOf(name))
        button->SetVisible(false);
    // The hidden button keeps its look: AddOption gives a button it reuses
    // a fresh one.
    if (m_selected != nullptr && m_selected->m_name == name)
    {
        m_selected = nullptr;
        m_selectedButton = nullptr;
        ResetDetails();
    }
}

void CUIPurchaseDialog::SetCurrency(int currency)
{
    m_currency = currency;
    if (CUITextRect* text = GetChild("Currency")->ToCUITextRect())
        text->SetText("$" + FormatWithCommas(currency));
}

void CUIPurchaseDialog::OnUIEvent(std::string text, CUIElement* sender)
{
    CAudioEngine& audio = CAudioEngine::GetInstance();
    if (text == "ConfirmResearch")
    {
        if (m_selected == nullptr)
            return;
        audio.PlaySoundEvent("UIMenuClick");
        ReportText("PurchaseResearch:" + m_selected->m_name);
    }
    else if (text == "CloseDialog")
    {
        audio.PlaySoundEvent("UIMenuClick");
        SetVisible(false);
        TransitionTo("hidden", kCloseMs, kCloseEasing, 0, true);
    }
    else if (text == "TextHoverOver")
    {
        audio.PlaySoundEvent("UIMenuHover");
        if (sender != nullptr)
            sender->SetColour(GetSwatchColour("TextHighlite"));
    }
    else if (text == "TextHoverOut")
    {
        if (sender != nullptr)
            sender->SetColour(GetSwatchColour("TextNormal"));
    }
    else if (text == "ItemSelected")
    {
        audio.PlaySoundEvent("UIMenuClick");
        // A key binding has no sender; the -1 then fails the range check below and nothing is
        // chosen.
        const int id = sender != nullptr ? sender->GetId() : -1;
        if (id >= 0 && id < static_cast<int>(m_options.size()))
            SelectOption(m_options[static_cast<size_t>(id)].get());
    }
}
