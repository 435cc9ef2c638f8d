#pragma once

#include "ui/UIOffsetComposite.h"

#include <memory>
#include <string>
#include <vector>

class CUIBuildButton;
struct rectf;

// One research offer of the shop; the name is the research item's id.
struct CResearchOption
{
    std::string m_name;
    std::string m_title;
    std::string m_icon;
    std::string m_description;
    int m_price = 0;
};

// The campaign's research shop: a row of research buttons (the template's
// build buttons, filled in child order), the details of the chosen option
// with its price coloured by whether the player can pay it, the player's
// money, an outline around the chosen button, and buttons to buy and to
// close. Its look is the template named by "ResearchDialogWidgetFile",
// scaled down to the rectangle it is given. A purchase is only asked for
// ("PurchaseResearch:" + id to the owner); the campaign decides it and then
// removes the option. Main thread.
class CUIPurchaseDialog : public CUIOffsetComposite
{
public:
    static const char* const kTemplateConstant; // "ResearchDialogWidgetFile"

    CUIPurchaseDialog(CUIParent* parent, const rectf& area);

    rectf GetBounds() const override { return GetOffsetPartBounds(); }
    CUIPurchaseDialog* ToCUIPurchaseDialog() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // Hides every research button and forgets every option.
    void ClearOptions();
    // The first option gets the first free button and is chosen at once; an
    // option without a free button stays unseen.
    void AddOption(const std::string& name, const std::string& title, const std::string& icon,
                   const std::string& description, int price);
    // Hides the option's button; the option keeps its place so the other
    // buttons keep their ids.
    void RemoveOption(const std::string& name);
    // The price colour follows at the next choice, not now.
    void SetCurrency(int currency);
    void SelectOption(CResearchOption* option);
    void SelectByName(const std::string& name);

    const CResearchOption* GetSelected() const { return m_selected; }
    const std::vector<std::unique_ptr<CResearchOption>>& GetOptions() const { return m_options; }
    int GetCurrency() const { return m_currency; }

private:
    void ResetDetails();
    int IndexOf(const std::string& name) const;
    CUIBuildButton* ButtonOf(const std::string& name);

    int m_currency = 0;
    std::vector<std::unique_ptr<CResearchOption>> m_options;
    CResearchOption* m_selected = nullptr;
    CUIBuildButton* m_selectedButton = nullptr;
};
