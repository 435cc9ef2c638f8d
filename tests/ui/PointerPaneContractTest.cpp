#include "ui/PointerPane.h"
#include "ui/UIParent.h"
#include "ui/UIPointerPane.h"

#include "support/fakes/FakePointerPane.h"
#include "support/fakes/FakePointerPaneWorld.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The pane under test, over a level that knows its entities.
template <class T> struct PaneOver;
template <> struct PaneOver<CFakePointerPane>
{
    explicit PaneOver(CFakePointerPaneWorld&) {}
    IPointerPane& Get() { return pane; }
    CFakePointerPane pane;
};
template <> struct PaneOver<CUIPointerPane>
{
    explicit PaneOver(CFakePointerPaneWorld& level)
        : pane(new CUIPointerPane(&root, rectf(0.0f, 400.0f, 0.0f, 300.0f)))
    {
        pane->SetWorld(&level);
        root.AddChild(pane, "pointer_pane");
    }
    ~PaneOver() { root.Clear(); }
    IPointerPane& Get() { return *pane; }
    CUIParent root{nullptr};
    CUIPointerPane* pane;
};

// Kinds the real pane writes no label for, so that no font is needed.
constexpr int kScoutPortrait = 14;
constexpr int kSargePortrait = 15;

template <class T> class PointerPaneContract : public ::testing::Test
{
protected:
    CFakePointerPaneWorld level;
    PaneOver<T> under{level};
};

using Panes = ::testing::Types<CFakePointerPane, CUIPointerPane>;
TYPED_TEST_SUITE(PointerPaneContract, Panes);

// The world's pointer handles read 0 as "nothing shown" and fade or refresh
// by id: every notice and training arrow for an entity the level knows needs
// an id of its own, or releasing one would fade another's arrows.
TYPED_TEST(PointerPaneContract, EachNoticeAndTrainingArrowGetsAnIdOfItsOwn)
{
    IPointerPane& pane = this->under.Get();
    PointerNoticeStyle style;
    style.firstMs = 4000;
    const std::set<int> ids = {
        pane.AddNotice(this->level.Make(1, vect2f(800.0f, 150.0f)), kScoutPortrait, style),
        pane.AddNotice(this->level.Make(2, vect2f(-800.0f, 150.0f)), kScoutPortrait, style),
        pane.AddNotice(this->level.Make(1, vect2f(800.0f, 150.0f)), kSargePortrait, style),
        pane.AddTrainingArrow(this->level.Make(3, vect2f(200.0f, 900.0f))),
    };
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
}
} // namespace
