/*
 * Checks a handle that ties an arrow id to the HUD link and passes refresh and release on to the
 * pane that was set when the handle took its id. The fake pane logs calls as text, so a test can
 * compare the whole sequence.
 */
#include "support/HeadlessWorld.h"
#include "world/core/PointerHandle.h"
#include "world/hud/WorldHudLink.h"
#include "ui/PointerPane.h"

#include "support/fakes/FakePointerPane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PointerHandle, RefreshesAndReleasesItsArrowsOnce)
{
    auto world = MakeHeadlessWorld();
    CFakePointerPane pane{PPI_BY_KIND};
    HudLinkOf(*world).SetPointerPane(&pane);
    PointerHandle empty;
    EXPECT_FALSE(empty.IsValid());
    empty.Release();
    empty.Refresh();

    PointerHandle handle;
    handle.Set(&HudLinkOf(*world), 7);
    EXPECT_TRUE(handle.IsValid());
    PointerHandle copy = handle; // a second handle to the same arrows
    handle.Refresh();
    handle.Release();
    EXPECT_FALSE(handle.IsValid());
    // A second release must add no call: the list below holds one fade for two releases.
    handle.Release();
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"refresh 7", "fade 7"}));
    EXPECT_TRUE(copy.IsValid()) << "a copy stays valid until it is released itself";

    PointerHandle noId;
    // Id 0 means no arrow, so even a handle with a link is not valid with it.
    noId.Set(&HudLinkOf(*world), 0);
    EXPECT_FALSE(noId.IsValid());
}

TEST(PointerHandle, NeverReachesAPaneTheHudReplaced)
{
    auto world = MakeHeadlessWorld();
    PointerHandle handle;
    {
        auto old = std::make_unique<CFakePointerPane>(PPI_BY_KIND);
        HudLinkOf(*world).SetPointerPane(old.get());
        handle.Set(&HudLinkOf(*world), 3);
        // The HUD is rebuilt: the old pane is freed, a new one hands out ids anew.
        HudLinkOf(*world).SetPointerPane(nullptr);
    }
    CFakePointerPane rebuilt{PPI_BY_KIND};
    HudLinkOf(*world).SetPointerPane(&rebuilt);
    handle.Refresh();
    handle.Release();
    // The new pane's empty call list shows that neither the refresh nor the release got through.
    EXPECT_TRUE(rebuilt.calls.empty()) << "arrow 3 of the new pane is not the handle's";
    EXPECT_FALSE(handle.IsValid());
}
