/*
 * Keeps two maps from class key to creator function, one for leaves and one for groups, both
 * filled while the single instance is constructed. A leaf takes two steps: ResolveLeafClass picks
 * its key, then CreateLeaf runs the creator stored under it. Resolving comes first because it may
 * also set a flag on the leaf that the text creator reads.
 */
#include "ui/UIWidgetFactory.h"

#include "ui/UISvgLeaf.h"

CUIWidgetFactory& CUIWidgetFactory::GetInstance()
{
    static CUIWidgetFactory instance;
    return instance;
}

CUIWidgetFactory::CUIWidgetFactory()
{
    // The order matters when two of these calls use the same key, since the last registration
    // wins.
    RegisterCoreWidgetClasses(*this);
    RegisterDisplayWidgetClasses(*this);
    RegisterBuildWidgetClasses(*this);
    RegisterHudWidgetClasses(*this);
}

void CUIWidgetFactory::RegisterLeaf(const std::string& classKey, LeafCreator creator)
{
    m_leaves[classKey] = std::move(creator);
}

void CUIWidgetFactory::RegisterGroup(const std::string& classKey, GroupCreator creator)
{
    m_groups[classKey] = std::move(creator);
}

std::string CUIWidgetFactory::ResolveLeafClass(CUISvgLeaf& leaf)
{
    std::string key = leaf.Desc("class");
    if (key.empty())
    {
        key = leaf.Desc("");
    }
    if (!key.empty())
    {
        return key;
    }
    const std::string& kind = leaf.kind;
    if (kind == "text" || kind == "svg:text")
    {
        return "textrect";
    }
    if (kind == "flowRoot" || kind == "svg:flowRoot")
    {
        // Reached only when no class was named; a flowRoot with a named class has returned above
        // with the flag untouched.
        leaf.flowGeometry = true;
        return "textrect";
    }
    if (kind == "image" || kind == "svg:image")
    {
        return "background";
    }
    if (kind == "rect" || kind == "svg:rect")
    {
        return "CUIRectangle";
    }
    if (kind == "path" || kind == "svg:path")
    {
        return "CUIPolygon";
    }
    return std::string();
}

CUIElement* CUIWidgetFactory::CreateLeaf(const std::string& classKey, CUIParent* parent,
                                         const CUISvgLeaf& leaf) const
{
    // Unlike operator[], find adds no empty creator for an unknown key and works on a const map.
    auto it = m_leaves.find(classKey);
    return it == m_leaves.end() ? nullptr : it->second(parent, leaf);
}

CUIElement* CUIWidgetFactory::CreateGroup(const std::string& classKey, CUIParent* parent,
                                          const std::map<std::string, std::string>& desc) const
{
    auto it = m_groups.find(classKey);
    return it == m_groups.end() ? nullptr : it->second(parent, desc);
}
