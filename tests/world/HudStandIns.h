#pragma once

// While one of these lives, screens build fakes in place of the HUD's build
// menus, the chopper's build button and the pointer pane, so that a test sees
// what the world asks of them. Afterwards the build widgets and the pointer
// pane are the real ones again.

#include "ui/UIParent.h"
#include "ui/UISvgLeaf.h"
#include "ui/UIWidgetFactory.h"
#include "ui/PointerPane.h"

#include "OrderFakes.h"

#include <set>
#include <vector>

// A pointer pane that notes whether it still lives and what reached it.
class CFakePointerPane : public CUIElement, public IPointerPane
{
public:
    explicit CFakePointerPane(CUIParent* parent) : CUIElement(parent) { Live().insert(this); }
    ~CFakePointerPane() override { Live().erase(this); }
    int AddNotice(CEntity*, int, const PointerNoticeStyle&) override { return 0; }
    int AddTrainingArrow(CEntity*) override { return 0; }
    void RemoveNotice(CEntity*, int) override {}
    void FadeOutArrows(int id) override { calls.push_back(-id); }
    void RefreshArrows(int id) override { calls.push_back(id); }
    static std::set<const CFakePointerPane*>& Live()
    {
        static std::set<const CFakePointerPane*> live;
        return live;
    }
    std::vector<int> calls;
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
                             { return new CFakePointerPane(parent); });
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
