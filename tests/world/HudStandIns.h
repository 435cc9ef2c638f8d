#pragma once

// While one of these lives, screens build fakes in place of the HUD's build
// menus, the chopper's build button and the pointer pane, so that a test sees
// what the world asks of them. Afterwards the build widgets and the pointer
// pane are the real ones again.

#include "ui/UIParent.h"
#include "ui/UISvgLeaf.h"
#include "ui/UIWidgetFactory.h"

#include "OrderFakes.h"
#include "support/fakes/FakePointerPane.h"

#include <set>
#include <vector>

// A pointer pane widget that notes whether it still lives and what reached
// it; it shows nothing, so every id it hands out is 0.
class CFakePointerPaneWidget : public CUIElement, public CFakePointerPane
{
public:
    explicit CFakePointerPaneWidget(CUIParent* parent) : CUIElement(parent), CFakePointerPane(PPI_NONE)
    {
        Live().insert(this);
    }
    ~CFakePointerPaneWidget() override { Live().erase(this); }
    static std::set<const CFakePointerPaneWidget*>& Live()
    {
        static std::set<const CFakePointerPaneWidget*> live;
        return live;
    }
};

class CCompositeStandIns
{
public:
    CCompositeStandIns()
    {
        CUIWidgetFactory& factory = CUIWidgetFactory::GetInstance();
        factory.RegisterLeaf("CUIBuildMenu",
                             [this](CUIParent* parent, const CUISvgLeaf&)
                             {
                                 auto* menu = new CFakeBuildMenu(parent);
                                 menus.push_back(menu);
                                 return menu;
                             });
        factory.RegisterLeaf("CUIBuildButton", [](CUIParent* parent, const CUISvgLeaf&)
                             { return new CFakeBuildButton(parent); });
        factory.RegisterLeaf("CUIPointerPane", [](CUIParent* parent, const CUISvgLeaf&)
                             { return new CFakePointerPaneWidget(parent); });
    }
    ~CCompositeStandIns()
    {
        CUIWidgetFactory& factory = CUIWidgetFactory::GetInstance();
        RegisterBuildWidgetClasses(factory);
        RegisterHudWidgetClasses(factory);
    }
    // The build menu of that name among those built last; null when none.
    CFakeBuildMenu* Menu(const std::string& name) const
    {
        for (auto it = menus.rbegin(); it != menus.rend(); ++it)
            if ((*it)->GetName() == name)
                return *it;
        return nullptr;
    }
    std::vector<CFakeBuildMenu*> menus;
};
