#pragma once

#include <string>

class CEntity;

// How one kind of pointer notice looks and lasts: its icon, its colour and
// the two times the pane takes, and whether it sounds the alarm.
struct PointerNoticeStyle
{
    std::string icon;
    std::string colour;
    int firstMs = 0;
    int secondMs = 0;
    bool alarm = false;
};

// The kinds of pointer notice (the scripts' pointer types).
enum PointerNoticeKind
{
    PNT_TRAINING = 1,
    PNT_ATTENTION = 2,
    PNT_ATTENTION_TEMP = 3,
    PNT_IDLE_SOLDIER = 4,
    PNT_IDLE_BUILDING = 5,
    PNT_POINT_CAPTURE = 6,
    PNT_DEAD_BUILDING = 7,
    PNT_DAMAGED_BUILDING = 8,
    PNT_COMPLETED_BUILDING = 9,
    PNT_ALIEN_DANGER = 10,
    PNT_ALIEN_ATTENTION = 11,
    PNT_ALIEN_WARNING = 12,
    PNT_DEAD_SOLDIER = 13,
    PNT_PORTRAIT_SCOUT = 14,
    PNT_PORTRAIT_SARGE = 15,
    PNT_PORTRAIT_GENERAL = 16,
    PNT_PORTRAIT_GENERAL_INFESTED = 17,
};

// The style of a kind; unknown kinds get no icon and the info colour.
PointerNoticeStyle GetPointerNoticeStyle(int kind);

// The HUD's "pointer_pane" widget as the world adds notices to it; the pane
// widget implements it beside CUIElement.
class IPointerNoticePane
{
public:
    virtual ~IPointerNoticePane() = default;
    // The id of the new notice's arrows (0: none made).
    virtual int AddNotice(CEntity* entity, int kind, const PointerNoticeStyle& style) = 0;
    virtual int AddTrainingArrow(CEntity* entity) = 0;
    virtual void RemoveNotice(CEntity* entity, int kind) = 0;
};
