#pragma once

#include <functional>
#include <map>
#include <string>

class CUIElement;
class CUIParent;
struct CUISvgLeaf;

// Turns the elements of a screen file into widgets, by the class text their
// description names (or their element kind). Widget classes register here,
// so a new class needs no change to the loader or to this registry.
//
// Leaf classes get the prepared leaf; group classes ("CUIGroup",
// "CUIInplaceButton") get the group's description and must create a widget
// that is also a CUIParent, which the loader fills with the group's content.
//
// Filled on the main thread before the first screen loads; read-only after.
class CUIWidgetFactory
{
public:
    using LeafCreator = std::function<CUIElement*(CUIParent* parent, const CUISvgLeaf& leaf)>;
    using GroupCreator =
        std::function<CUIElement*(CUIParent* parent, const std::map<std::string, std::string>& desc)>;

    // Holds the classes of the UI core from the start.
    static CUIWidgetFactory& GetInstance();
    CUIWidgetFactory();
    CUIWidgetFactory(const CUIWidgetFactory&) = delete;
    CUIWidgetFactory& operator=(const CUIWidgetFactory&) = delete;

    // A later registration of the same key replaces the earlier one.
    void RegisterLeaf(const std::string& classKey, LeafCreator creator);
    void RegisterGroup(const std::string& classKey, GroupCreator creator);
    bool HasLeafClass(const std::string& classKey) const { return m_leaves.count(classKey) != 0; }
    bool HasGroupClass(const std::string& classKey) const { return m_groups.count(classKey) != 0; }

    // The class of a leaf: the description's "class", else its bare word, else
    // the element kind's own class ("" for kinds that make nothing). Sets
    // leaf.flowGeometry when a "flowRoot" kind chose the class.
    static std::string ResolveLeafClass(CUISvgLeaf& leaf);

    // Null for a key that is not registered (the caller logs it) or when the
    // class declines the leaf.
    CUIElement* CreateLeaf(const std::string& classKey, CUIParent* parent, const CUISvgLeaf& leaf) const;
    CUIElement* CreateGroup(const std::string& classKey, CUIParent* parent,
                            const std::map<std::string, std::string>& desc) const;

private:
    std::map<std::string, LeafCreator> m_leaves;
    std::map<std::string, GroupCreator> m_groups;
};

// The widget classes of the UI core (bitmaps, sprite buttons, texts,
// rectangles and groups).
void RegisterCoreWidgetClasses(CUIWidgetFactory& factory);

// Value displays, spinners, polygons, scroll bars and the templated list
// item, extender and in-place buttons.
void RegisterDisplayWidgetClasses(CUIWidgetFactory& factory);

// The HUD's build buttons, build menus and button strips.
void RegisterBuildWidgetClasses(CUIWidgetFactory& factory);

// The HUD's marine tabs, mutation row (list, notes, tip), objectives box,
// pointer pane and image buttons.
void RegisterHudWidgetClasses(CUIWidgetFactory& factory);
