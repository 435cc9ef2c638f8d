/*
 * Turns a notice kind into the icon, colour name, two times and alarm flag its pointer is shown
 * with, by searching a fixed table from the top. CWorldHudLink::AddPointerNotice asks for the
 * style and hands it to the pointer pane along with the entity's key. Nothing is kept between
 * calls, so the same kind gives the same style.
 */
#include "world/hud/PointerNoticeStyle.h"

PointerNoticeStyle GetPointerNoticeStyle(int kind)
{
    struct Row
    {
        int kind;
        const char* icon;
        const char* colour;
        int firstMs;
        int secondMs;
    };
    // The training arrow (kind 1) is the pane's own and has no row.
    static const Row kRows[] = {
        {PNT_ATTENTION, "NoticeAttention", "NoticeInfo", 0, 0},
        {PNT_ATTENTION_TEMP, "NoticeAttention", "NoticeInfo", 4000, 10000},
        {PNT_IDLE_SOLDIER, "NoticeSoldierIdle", "NoticeInfo", 0, 0},
        {PNT_IDLE_BUILDING, "NoticeBuildIdle", "NoticeInfo", 0, 0},
        {PNT_POINT_CAPTURE, "NoticeCapture", "NoticeAlarm", 5000, 0},
        {PNT_DEAD_BUILDING, "NoticeBuildRuin", "NoticeWarning", 0, 0},
        {PNT_DAMAGED_BUILDING, "NoticeBuildDmg", "NoticeWarning", 5000, 5000},
        {PNT_COMPLETED_BUILDING, "NoticeBuildComplete", "NoticeInfo", 5000, 5000},
        {PNT_ALIEN_DANGER, "NoticeAlienDanger", "NoticeWarning", 5000, 0},
        {PNT_ALIEN_ATTENTION, "NoticeAlienAttention", "NoticeWarning", 1, 2000},
        {PNT_ALIEN_WARNING, "NoticeAlienAttention", "NoticeWarning", 0, 0},
        {PNT_DEAD_SOLDIER, "NoticeSoldierDead", "NoticeWarning", 5000, 10000},
        {PNT_PORTRAIT_SCOUT, "NoticeScout", "NoticeInfo", 3000, 0},
        {PNT_PORTRAIT_SARGE, "NoticeSarge", "NoticeInfo", 3000, 0},
        {PNT_PORTRAIT_GENERAL, "NoticeGeneral", "NoticeInfo", 3000, 0},
        {PNT_PORTRAIT_GENERAL_INFESTED, "NoticeGeneralInfested", "NoticeWarning", 3000, 0},
    };
    PointerNoticeStyle style;
    // Set before the search, so a kind without a row still leaves with a colour name.
    style.colour = "NoticeInfo";
    for (const Row& row : kRows)
    {
        if (row.kind != kind)
            continue;
        // PNT_DEAD_SOLDIER, for example, takes "NoticeWarning", 5000 and 10000 with no alarm,
        // PNT_POINT_CAPTURE "NoticeAlarm", 5000 and 0 with it.
        style.icon = row.icon;
        style.colour = row.colour;
        style.firstMs = row.firstMs;
        style.secondMs = row.secondMs;
        // A lost point is the one notice that sounds the alarm.
        style.alarm = kind == PNT_POINT_CAPTURE;
        // The first match wins: a second row for the same kind would never be reached.
        break;
    }
    return style;
}
