#pragma once

#include <string>

// The status of one marine upgrade. The value 2 is not used; level data and
// saved launch parameters name them by word ("active", "inactive", "locked").
enum MarineUpgradeStatus
{
    MUS_ACTIVE = 0,
    MUS_INACTIVE = 1, // can be researched (priced) or granted, not in force
    MUS_LOCKED = 3,
};

// One upgrade's record: its fixed description and its status in this level.
struct MarineUpgrade
{
    int m_id = 0;
    int m_bpCost = 0; // 0: a free upgrade
    int m_status = MUS_ACTIVE;
    // The level table decided the status; campaign unlocks leave it alone.
    bool m_fixed = false;
    std::string m_name;
    std::string m_title;
    std::string m_icon;
    std::string m_descKey;
};
