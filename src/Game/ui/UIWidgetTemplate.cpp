/*
 * Helpers shared by widgets whose parts come from a drawing: load the file first, then colour and
 * label the parts by name.
 */
#include "ui/UIWidgetTemplate.h"

#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"

#include <set>

void LoadWidgetTemplate(CUIParent& parts, const std::string& constantName)
{
    const std::string file = CConstantManager::GetInstance().GetString(constantName, "");
    if (file.empty())
    {
        static std::set<std::string> reported;
        // The second value of insert is true only for a new name, which limits the log to one line
        // per constant.
        if (reported.insert(constantName).second)
        {
            CLog::GetInstance().Printf(
                "Widget template: the constant '%s' names no file; the widget has no parts",
                constantName.c_str());
        }
        return;
    }
    parts.LoadSVGUnscaled("ROOT:" + file);
}

void ColourTemplateParts(CUIParent& parts, const std::string& state,
                         const std::vector<const char*>& partNames)
{
    for (const char* part : partNames)
    {
        // State "Over" with part "Frame" looks up the swatch "OverFrame".
        parts.GetChild(part)->SetColour(parts.GetSwatchColour(state + part));
    }
}

void SetTemplateText(CUIParent& parts, const std::string& text)
{
    if (CUITextRect* label = parts.GetChild("Text")->ToCUITextRect())
    {
        label->SetText(text);
    }
}
