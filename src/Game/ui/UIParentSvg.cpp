// Screen files: Inkscape drawings read into a container. Drawings use y
// downwards from the top; the base transform flips them into UI coordinates
// (y upwards from the bottom), so an element keeps its distance from the
// window's left and bottom edges unless its description anchors it elsewhere.

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/StringUtil.h"
#include "engine/XmlFile.h"
#include "engine/XmlValue.h"
#include "ui/UIParent.h"
#include "ui/UIInplaceButton.h"
#include "ui/UISvgLeaf.h"
#include "ui/UIWidgetFactory.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
using KeyMap = std::map<std::string, std::string>;

// The file being loaded, for the log lines of the recursive build. Composite
// widgets load their templates while a screen loads, so it is saved and put
// back around each load. Main thread only.
std::string s_currentFile;
// Holds each full log line, file name included, so the same mistake is logged again for another
// screen. Nothing in this code clears it, so a screen loaded twice reports its mistakes once.
std::set<std::string> s_reported;

// Restoring in the destructor covers the early returns of LoadSVG, and a nested load hands the
// outer file's name back when it ends. The old name is kept as a copy because s_currentFile is
// overwritten at once.
class CCurrentFileScope
{
public:
    explicit CCurrentFileScope(const std::string& file) : m_previous(s_currentFile) { s_currentFile = file; }
    ~CCurrentFileScope() { s_currentFile = m_previous; }

private:
    std::string m_previous;
};

// A hand-drawn screen repeats the same mistake on many elements: say it once.
void WarnOnce(const std::string& what)
{
    const std::string line = "Screen " + s_currentFile + ": " + what;
    if (s_reported.insert(line).second)
    {
        CLog::GetInstance().Printf("%s", line.c_str());
    }
}

// A missing key and a key with an empty value both come back as an empty string, so callers cannot
// tell them apart and treat both as "not given".
std::string Value(const KeyMap& values, const std::string& key)
{
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// TinyXML returns null for an attribute that is not there, and a std::string must not be built
// from null.
std::string Attribute(const TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text != nullptr ? std::string(text) : std::string();
}

float NumberAttribute(const TiXmlElement* element, const char* name)
{
    return TextToFloat(element->Attribute(name), 0.0f);
}

std::string DescriptionText(const TiXmlElement* element)
{
    const char* text = XmlChildText(element, "desc");
    return text != nullptr ? std::string(text) : std::string();
}

KeyMap ParseDescription(const std::string& text)
{
    KeyMap items;
    ParseKeyValuePairs(text, items, ' ', '=');
    return items;
}

// The class may also stand under the empty key. RebuildInheritedText has to drop both keys for
// that reason.
std::string ClassOf(const KeyMap& desc)
{
    const std::string key = Value(desc, "class");
    return key.empty() ? Value(desc, "") : key;
}

// TinyXML gives the tag name as written, prefix included, so both spellings have to be tested.
bool IsGroup(const std::string& kind)
{
    return kind == "g" || kind == "svg:g";
}

// Checks a keyword against the values it may take; an unknown one is a typo
// worth one log line.
void CheckKeyword(const KeyMap& desc, const std::string& key, std::initializer_list<const char*> allowed)
{
    // Only reports: the description stays as it is, and the code that reads the key later treats
    // an unknown word like a missing one.
    auto it = desc.find(key);
    if (it == desc.end())
    {
        return;
    }
    for (const char* value : allowed)
    {
        if (it->second == value)
        {
            return;
        }
    }
    WarnOnce("unknown " + key + " value '" + it->second + "' ignored");
}

void CheckAnchorKeywords(const KeyMap& desc)
{
    CheckKeyword(desc, "anchorWidth", {"absolute"});
    CheckKeyword(desc, "anchorHeight", {"absolute"});
    CheckKeyword(desc, "anchorRatio", {"width", "height"});
    // "left" is the default: a caption uses it to undo the anchor its group
    // passes down.
    CheckKeyword(desc, "anchorX", {"left", "right", "center"});
    CheckKeyword(desc, "anchorY", {"top", "center", "bottom"});
    CheckKeyword(desc, "layer", {"UIL_SELECTIONBOX", "UIL_INFO_ARROWS", "UIL_OVERLAY"});
}

// How far an element moves with the window: its corner for "anchorX" and
// "anchorY", a container's named positions for "tposAnchorX" and
// "tposAnchorY". growth is the element's own stretch (zero for groups), so
// "right" keeps the right edge and "bottom" the bottom edge where they were.
vect2f AnchorOffset(const KeyMap& desc, const char* keyX, const char* keyY, float dx, float dy,
                    const vect2f& growth)
{
    // Words that match no branch leave that axis unmoved, which is the default of keeping the
    // distance to the left and bottom.
    vect2f anchor;
    const std::string anchorX = Value(desc, keyX);
    if (anchorX == "right")
    {
        // With dx 200 and an element stretched by the same 200 the shift is 0: its left edge stays
        // and its right edge moves 200 with the window. Without growth the whole element moves
        // 200.
        anchor.x = dx - growth.x;
    }
    else if (anchorX == "center")
    {
        // Moves the middle by half of dx. With dx 200 and growth 50 the shift is 75, and half the
        // growth adds the other 25.
        anchor.x = dx * 0.5f - growth.x * 0.5f;
    }
    // The y of an element is its top edge and its height extends downwards from there. So "top"
    // needs no growth term, while "bottom" must raise the top edge by the growth to hold the lower
    // edge still.
    const std::string anchorY = Value(desc, keyY);
    if (anchorY == "top")
    {
        anchor.y = dy;
    }
    else if (anchorY == "center")
    {
        anchor.y = dy * 0.5f + growth.y * 0.5f;
    }
    else if (anchorY == "bottom")
    {
        anchor.y = growth.y;
    }
    return anchor;
}

// Separate keys let a container be anchored one way and its named positions another, with the same
// arithmetic for both.
vect2f NamedPositionAnchor(const KeyMap& desc, float dx, float dy, const vect2f& growth)
{
    return AnchorOffset(desc, "tposAnchorX", "tposAnchorY", dx, dy, growth);
}

// Items "tpos(NAME)={X,Y}".
void ReadNamedPositions(CUIParent* container, const KeyMap& desc, const vect2f& anchor)
{
    for (const auto& item : desc)
    {
        const std::string& key = item.first;
        const std::string& value = item.second;
        if (!StartsWith(key, "tpos("))
        {
            continue;
        }
        // The sizes are tested first because front() and back() need a non-empty value, and
        // key.size() - 6 would wrap round for the bare key "tpos(".
        if (key.size() < 6 || value.size() < 2 || value.front() != '{' || value.back() != '}')
        {
            WarnOnce("malformed named position '" + key + "=" + value + "' ignored");
            continue;
        }
        // "tpos(HIDE)" has 10 characters, so this takes 4 from index 5: "HIDE".
        const std::string name = key.substr(5, key.size() - 6);
        // Split at the first comma; without one the whole of it is X and Y
        // reads as a missing number, 0.
        const std::string inside = value.substr(1, value.size() - 2);
        const size_t comma = inside.find(',');
        const std::string x = inside.substr(0, comma);
        const std::string y = comma == std::string::npos ? std::string() : inside.substr(comma + 1);
        // The numbers do not pass through the drawing's transform; only the anchor is added.
        // "{10,20}" with an anchor of (200,0) is stored as (210,20).
        container->SetNamedPosition(
            name, vect2f(static_cast<float>(std::atof(x.c_str())), static_cast<float>(std::atof(y.c_str()))) +
                      anchor);
    }
}

// What a composite group passes to its content: everything but its class and
// the keys that concern the group widget itself. Dropping the class keeps the
// second pass over the same element from building the group again, and again.
std::string RebuildInheritedText(const KeyMap& desc)
{
    // Keys not listed here, the anchor keys among them, go on to the content. The empty key is
    // listed because ClassOf also finds a class there.
    static const std::set<std::string> kOwnKeys = {"",      "class", "visible",     "ignoreinput",
                                                   "layer", "tpos",  "tposAnchorX", "tposAnchorY"};
    // The map is walked in key order, so "visible=false class=CUIGroup anchorX=right" comes out as
    // "anchorX=right".
    std::string text;
    for (const auto& item : desc)
    {
        if (kOwnKeys.count(item.first) != 0)
        {
            continue;
        }
        if (!text.empty())
        {
            text += " ";
        }
        text += item.first + "=" + item.second;
    }
    return text;
}
} // namespace

// Adds the drawing's widgets to this container. A target size of 0 means the drawing's own size on
// that axis. The difference between target and drawing is the dx and dy handed down the whole
// build: a drawing of 800x600 for a target of 1000x600 gives dx 200 and dy 0, and each element
// applies it by its anchor keys.
void CUIParent::LoadSVG(const std::string& file, float targetWidth, float targetHeight)
{
    CCurrentFileScope scope(file);
    TiXmlDocument document;
    if (!LoadXmlDataFile(file, document))
    {
        // A drawing cut short or damaged adds nothing: half a screen would
        // leave buttons without the widgets their handlers look for.
        CLog::GetInstance().Printf("Screen %s: %s", file.c_str(), document.ErrorDesc());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::string(root->Value()) != "svg")
    {
        CLog::GetInstance().Printf("Screen %s: the root element is not \"svg\"", file.c_str());
        return;
    }
    // NAN as the fallback keeps a size that is not given apart from a written 0, which is let
    // through here and excluded from the scaling below.
    const float height = TextToFloat(root->Attribute("height"), NAN);
    const float width = TextToFloat(root->Attribute("width"), NAN);
    if (std::isnan(height) || std::isnan(width))
    {
        CLog::GetInstance().Printf("Screen %s: the drawing has no numeric width and height", file.c_str());
        return;
    }

    // Shrinks a drawing that is too large, and then measures the target in the drawing's units. A
    // drawing of 1000x800 for a target of 800x400 gets the scale min(0.8, 0.5) = 0.5 and the
    // target becomes 1600x800, so dx is 600 and dy 0. The tests for sizes above 0 keep both
    // divisions valid.
    if (targetWidth > 0.0f && targetHeight > 0.0f && Preferences::GetInstance().IsLowResolution() &&
        (width > targetWidth || height > targetHeight) && width > 0.0f && height > 0.0f)
    {
        const float scale = std::min(targetWidth / width, targetHeight / height);
        SetScale(scale);
        targetWidth /= scale;
        targetHeight /= scale;
    }

    // Maps y to height - y: in a drawing 600 high, a point at y 100 lands at 500.
    const matrix3f flip(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, height);
    // Only "g" elements directly under the root are layers. A layer's own transform counts, but
    // its description is not read: the build starts with an empty inherited text.
    for (const TiXmlElement* layer = root->FirstChildElement("g"); layer != nullptr;
         layer = layer->NextSiblingElement("g"))
    {
        // Layers are handled in document order, so a swatch is set before the widgets of the
        // layers that follow it, not before those of earlier layers.
        if (Attribute(layer, "inkscape:label") == "Swatches")
        {
            LoadSwatches(layer);
            continue;
        }
        if (targetWidth == 0.0f)
        {
            targetWidth = width;
        }
        if (targetHeight == 0.0f)
        {
            targetHeight = height;
        }
        CreateWidgetsFromSvg(layer, flip, std::string(), targetWidth - width, targetHeight - height);
    }
    // Called once for the whole drawing, after the last layer. The error returns above skip it, as
    // they have added nothing.
    OnChildrenChanged();
}

void CUIParent::LoadSwatches(const TiXmlElement* layer)
{
    for (const TiXmlElement* swatch = layer->FirstChildElement(); swatch != nullptr;
         swatch = swatch->NextSiblingElement())
    {
        // The default is put in before parsing, so a style without fill-opacity still hands
        // SvgColour a value.
        KeyMap style = {{"fill-opacity", "1.0"}};
        ParseKeyValuePairs(Attribute(swatch, "style"), style, ';', ':');
        const std::string name = Attribute(swatch, "inkscape:label");
        const std::string fill = Value(style, "fill");
        // A swatch needs both a label, which becomes the colour's name, and a fill; others are
        // passed over without a log line.
        if (!name.empty() && !fill.empty())
        {
            SetSwatchColour(name, SvgColour(fill, Value(style, "fill-opacity")));
        }
    }
}

void CUIParent::ReadEventAttributes(const TiXmlElement* element, CUIElement* widget)
{
    // The UIE_ constant is used directly as the index, so this table must keep their order, with
    // UIE_ONCLICK as 0. A new event kind needs its entry here and a new upper bound in the loop.
    static const char* const kAttributes[] = {"onclick", "onactivate", "onmouseover", "onmouseout",
                                              "onmousemove"};
    for (int kind = UIE_ONCLICK; kind <= UIE_ONMOUSEMOVE; ++kind)
    {
        const std::string text = Attribute(element, kAttributes[kind]);
        if (!text.empty())
        {
            widget->SetEventHandler(kind, text);
        }
    }
}

// Walks one group. The inherited text already includes this group's own description, joined by the
// caller, and its class decides the path: a composite class hands the element to
// CreateCompositeGroup, otherwise the children are built straight into this container, groups by
// recursion and the rest as leaves.
void CUIParent::CreateWidgetsFromSvg(const TiXmlElement* element, const matrix3f& transform,
                                     const std::string& inherited, float dx, float dy)
{
    const KeyMap desc = ParseDescription(inherited);
    const std::string classKey = ClassOf(desc);
    if (classKey == "CUIGroup" || classKey == "CUIInplaceButton" ||
        CUIWidgetFactory::GetInstance().HasGroupClass(classKey))
    {
        // The group's own transform is not applied yet. CreateCompositeGroup comes back with the
        // same element and without its class, and the plain path below then applies it once.
        CreateCompositeGroup(element, classKey, desc, transform, dx, dy);
        return;
    }

    // A plain group: its transform and description reach everything inside.
    matrix3f groupTransform = transform;
    if (const char* own = element->Attribute("transform"))
    {
        // The left factor acts first: a point goes through the group's own transform, then through
        // those of its ancestors, and the flip comes last. Swapping the factors would move nested
        // groups wrongly.
        groupTransform = ParseSVGTransform(own) * transform;
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        std::string text = DescriptionText(child);
        if (!inherited.empty())
        {
            // The child's own items come after the inherited ones, which a child needs to override
            // a key of its group, as with anchorX=left.
            text = inherited + " " + text;
        }
        if (IsGroup(child->Value()))
        {
            CreateWidgetsFromSvg(child, groupTransform, text, dx, dy);
        }
        else
        {
            // Every child that is not a group arrives here, "desc" elements included; CreateLeaf
            // adds nothing when no widget class is resolved.
            CreateLeaf(child, groupTransform, text, dx, dy);
        }
    }
}

// Builds the group widget, sets it up, fills it by a second pass over the same element and only
// then adds it to this container. The content therefore belongs to the new widget and not to this
// one.
void CUIParent::CreateCompositeGroup(const TiXmlElement* group, const std::string& classKey,
                                     const KeyMap& desc, const matrix3f& transform, float dx, float dy)
{
    CUIElement* widget = CUIWidgetFactory::GetInstance().CreateGroup(classKey, this, desc);
    auto* container = dynamic_cast<CUIParent*>(widget);
    if (container == nullptr)
    {
        // The cast gives null both for no widget and for one that cannot hold children. It has not
        // been added to any parent yet, so it is deleted here; deleting null does nothing.
        delete widget;
        WarnOnce("unknown group class '" + classKey + "' skipped");
        return;
    }
    CheckAnchorKeywords(desc);
    const std::string name = Attribute(group, "inkscape:label");
    const std::string id = Value(desc, "id");
    if (!id.empty())
    {
        widget->SetId(std::atoi(id.c_str()));
    }
    // Only the exact words change the defaults: anything but "false" leaves the group visible, and
    // anything but "true" lets it take input.
    widget->SetVisible(Value(desc, "visible") != "false");
    widget->SetIgnoreInput(Value(desc, "ignoreinput") == "true");
    const std::string layer = Value(desc, "layer");
    if (layer == "UIL_SELECTIONBOX")
    {
        widget->SetLayer(UIL_SELECTIONBOX);
    }
    else if (layer == "UIL_INFO_ARROWS")
    {
        widget->SetLayer(UIL_INFO_ARROWS);
    }
    else if (layer == "UIL_OVERLAY")
    {
        widget->SetLayer(UIL_OVERLAY);
    }
    // A group does not stretch, so its growth is zero and tposAnchorX=right shifts its positions
    // by the full dx.
    ReadNamedPositions(container, desc, NamedPositionAnchor(desc, dx, dy, vect2f()));
    ReadEventAttributes(group, widget);
    // dx and dy go on unchanged, so elements inside the group still anchor to the window and not
    // to the group.
    container->CreateWidgetsFromSvg(group, transform, RebuildInheritedText(desc), dx, dy);
    container->OnChildrenChanged();
    const std::string startPosition = Value(desc, "tpos");
    if (!startPosition.empty())
    {
        // Has to follow ReadNamedPositions, which stores the position this name refers to.
        container->TransitionTo(startPosition, 0, 0, 0, true);
    }
    AddChild(widget, name);
}

// Collects position, size, style and names in a CUISvgLeaf, lets the factory build the widget from
// it, then applies the settings common to all widgets. The "qz-" attributes take precedence over
// the description and the Inkscape label.
void CUIParent::CreateLeaf(const TiXmlElement* element, const matrix3f& transform,
                           const std::string& descText, float dx, float dy)
{
    CUISvgLeaf leaf;
    leaf.element = element;
    leaf.kind = element->Value();
    leaf.desc = ParseDescription(descText);
    const float x = NumberAttribute(element, "x");
    const float y = NumberAttribute(element, "y");
    const float width = NumberAttribute(element, "width");
    const float height = NumberAttribute(element, "height");
    CheckAnchorKeywords(leaf.desc);

    // Growth of the size with the window.
    vect2f growth;
    if (leaf.Desc("anchorWidth") == "absolute")
    {
        growth.x = dx;
    }
    if (leaf.Desc("anchorHeight") == "absolute")
    {
        growth.y = dy;
    }
    // Keeping the aspect needs a size to keep: a flat element keeps its growth.
    const std::string ratio = leaf.Desc("anchorRatio");
    if (ratio == "width")
    {
        if (width != 0.0f)
        {
            // A 200x100 element that grows by 50 in width gets 50 / 200 * 100 = 25 in height and
            // ends as 250x125. This replaces any growth from anchorHeight.
            growth.y = growth.x / width * height;
        }
        else
        {
            WarnOnce("anchorRatio=width on an element of width 0 ignored");
        }
    }
    else if (ratio == "height")
    {
        if (height != 0.0f)
        {
            growth.x = growth.y / height * width;
        }
        else
        {
            WarnOnce("anchorRatio=height on an element of height 0 ignored");
        }
    }

    // Needs the final growth, so it must come after the aspect step.
    const vect2f shift = AnchorOffset(leaf.desc, "anchorX", "anchorY", dx, dy, growth);

    // The shift is applied after the flip, in UI coordinates, so a positive y moves the element
    // up.
    leaf.transform = transform * MakeTranslation(shift.x, shift.y);
    leaf.growth = growth;
    // Only the corner goes through the transform; width and height are taken as drawn, plus
    // growth.
    const vect2f corner = leaf.transform.TransformPoint(vect2f(x, y));
    // Rounds to whole units, with halves going up for negative values too: 12.5 becomes 13 and
    // -2.5 becomes -2.
    leaf.x = std::floor(corner.x + 0.5f);
    leaf.y = std::floor(corner.y + 0.5f);
    leaf.w = std::floor(growth.x + width + 0.5f);
    leaf.h = std::floor(growth.y + height + 0.5f);

    leaf.style = {{"fill-opacity", "1.0"}, {"stroke-opacity", "1.0"}, {"stroke-width", "1.0"}};
    ParseKeyValuePairs(Attribute(element, "style"), leaf.style, ';', ':');

    // Tested after the keyword checks, so typos on a skipped element are still logged.
    if (leaf.Desc("doNotCreate") == "true")
    {
        return;
    }

    leaf.fontId = Attribute(element, "qz-fontname");
    if (leaf.fontId.empty())
    {
        // A missing property leaves its place empty but keeps the dashes, as in
        // "Sans-normal--bold-12px" without a variant, so the order of the parts stays fixed.
        leaf.fontId = leaf.Style("font-family") + "-" + leaf.Style("font-style") + "-" +
                      leaf.Style("font-variant") + "-" + leaf.Style("font-weight") + "-" +
                      leaf.Style("font-size");
    }
    leaf.spriteName = Attribute(element, "qz-spritename");
    if (leaf.spriteName.empty())
    {
        leaf.spriteName = leaf.Desc("sprite");
    }
    std::string visibility = Attribute(element, "qz-visible");
    if (visibility.empty())
    {
        // A plain group passes "visible" down in the text, so visible=false there hides each leaf
        // that does not set its own.
        visibility = leaf.Desc("visible");
    }
    std::string name = Attribute(element, "qz-bindingid");
    if (name.empty())
    {
        name = Attribute(element, "inkscape:label");
    }
    leaf.tipText = Attribute(element, "qz-tiptext");

    const std::string classKey = CUIWidgetFactory::ResolveLeafClass(leaf);
    // No class means the element is no widget and is dropped silently; a class the factory does
    // not know is logged below.
    if (classKey.empty())
    {
        return;
    }
    const CUIWidgetFactory& factory = CUIWidgetFactory::GetInstance();
    if (!factory.HasLeafClass(classKey))
    {
        WarnOnce("unknown widget class '" + classKey + "' skipped");
        return;
    }
    CUIElement* widget = factory.CreateLeaf(classKey, this, leaf);
    if (widget == nullptr)
    {
        return;
    }

    if (auto* container = dynamic_cast<CUIParent*>(widget))
    {
        // Unlike a group, a leaf can stretch, so its growth counts: "right" keeps the right edge
        // in place at the named positions too.
        ReadNamedPositions(container, leaf.desc, NamedPositionAnchor(leaf.desc, dx, dy, growth));
        const std::string startPosition = leaf.Desc("tpos");
        if (!startPosition.empty())
        {
            container->TransitionTo(startPosition, 0, 0, 0, true);
        }
    }
    const std::string id = leaf.Desc("id");
    if (!id.empty())
    {
        widget->SetId(std::atoi(id.c_str()));
    }
    widget->SetVisible(visibility != "false");
    widget->SetIgnoreInput(leaf.Desc("ignoreinput") == "true");
    ReadEventAttributes(element, widget);
    const std::string layer = leaf.Desc("layer");
    // Only groups may lift themselves over the rest as an overlay.
    if (layer == "UIL_SELECTIONBOX")
    {
        widget->SetLayer(UIL_SELECTIONBOX);
    }
    else if (layer == "UIL_INFO_ARROWS")
    {
        widget->SetLayer(UIL_INFO_ARROWS);
    }
    AddChild(widget, name);
}
