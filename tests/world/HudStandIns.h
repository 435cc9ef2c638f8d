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
// it; it shows nothing, so every id it hands out is 0. Each is known by the
// number it was made with, not its address: a pane made after another one
// was freed may well take the same memory.
class CFakePointerPaneWidget : public CUIElement, public CFakePointerPane
{
public:
    explicit CFakePointerPaneWidget(CUIParent* parent)
        : CUIElement(parent), CFakePointerPane(PPI_NONE), serial(++Made())
    {
        Live().insert(serial);
    }
    ~CFakePointerPaneWidget() override { Live().erase(serial); }
    static std::set<int>& Live()
    {
        static std::set<int> live;
        return live;
    }

    const int serial;

private:
    static int& Made()
    {
        static int made = 0;
        return made;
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
