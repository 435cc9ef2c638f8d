#include "ui/UIParent.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using uitest::CProbeWidget;
using uitest::CRecordingProxy;

namespace
{
// A composite widget: an element that is also a container, as groups are.
class CTestGroup : public CUIElement, public CUIParent
{
public:
    CTestGroup(CUIParent* parent, CUIProxy* owner) : CUIElement(parent), CUIParent(owner) {}
    void Update(int dt) override { CUIParent::Update(dt); }
};

class UIParentTest : public ::testing::Test
{
protected:
    // Adds a probe over the rectangle under its label as name.
    CProbeWidget* Add(const std::string& label, const rectf& rect, int layer = UIL_DEFAULT)
    {
        auto* probe = new CProbeWidget(&m_root, label, rect, m_journal, &m_deleted);
        probe->SetLayer(layer);
        m_root.AddChild(probe, label);
        return probe;
    }
    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> taken;
        taken.swap(m_journal);
        return taken;
    }

    CRecordingProxy m_owner;
    std::vector<std::string> m_journal;
    std::set<std::string> m_deleted;
    CUIParent m_root{&m_owner};
};

using Journal = std::vector<std::string>;
} // namespace

TEST_F(UIParentTest, UnknownNameGivesTheInertPlaceholder)
{
    Add("a", rectf(0, 10, 0, 10));
    CUIElement* missing = m_root.GetChild("nothing");
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(missing, m_root.GetChild("other"));
    EXPECT_TRUE(missing->IsVisible());
    EXPECT_EQ(-1, missing->GetId());
    EXPECT_EQ(nullptr, missing->ToCUITextRect());
    EXPECT_EQ(nullptr, missing->ToCUIRectangle());
    EXPECT_EQ(nullptr, missing->ToCUIBitmap());
    EXPECT_EQ(nullptr, missing->ToCUIGroup());
    // Hiding it touches no real child.
    missing->SetVisible(false);
    EXPECT_TRUE(m_root.GetChild("a")->IsVisible());
    m_root.DrawChildren();
    EXPECT_EQ(Journal({"a draw"}), TakeJournal());
}

TEST_F(UIParentTest, ChildrenKeepLayerOrderForDrawingAndInput)
{
    Add("first4", rectf(0, 100, 0, 100), 4);
    Add("top5", rectf(0, 100, 0, 100), 5);
    Add("second4", rectf(0, 100, 0, 100), 4);
    Add("low1", rectf(0, 100, 0, 100), 1);

    m_root.DrawChildren();
    EXPECT_EQ(Journal({"low1 draw", "first4 draw", "second4 draw", "top5 draw"}), TakeJournal());

    // Input goes topmost first and stops at the first taker.
    for (CUIElement* child : m_root.GetChildren())
    {
        static_cast<CProbeWidget*>(child)->takesButtons = false;
    }
    static_cast<CProbeWidget*>(m_root.GetChild("first4"))->takesButtons = true;
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(5, 5), true));
    EXPECT_EQ(Journal({"top5 press 0", "second4 press 0", "first4 press 0"}), TakeJournal());
    EXPECT_EQ(std::vector<std::string>{"first4:click"}, m_owner.Texts());

    // A layer change reaches the order at the next AddChild.
    m_root.GetChild("low1")->SetLayer(9);
    m_root.DrawChildren();
    EXPECT_EQ("low1 draw", TakeJournal().front());
    Add("late", rectf(), 4);
    m_root.DrawChildren();
    EXPECT_EQ("low1 draw", TakeJournal().back());
}

TEST_F(UIParentTest, SameNameReplacesTheLookupButKeepsBothChildren)
{
    CProbeWidget* first = Add("twin", rectf());
    CProbeWidget* second = Add("twin", rectf());
    EXPECT_EQ(second, m_root.GetChild("twin"));
    EXPECT_EQ(2u, m_root.GetChildren().size());
    EXPECT_EQ("twin", first->GetName());
    // Deleting the first must not drop the lookup of the second.
    first->Remove();
    m_root.Update(16);
    EXPECT_EQ(second, m_root.GetChild("twin"));
}

TEST_F(UIParentTest, ReleaseGoesToTheCapturingChildFirst)
{
    // A lies under B; the press lands on A only (B is elsewhere).
    CProbeWidget* a = Add("A", rectf(0, 10, 0, 10));
    CProbeWidget* b = Add("B", rectf(50, 60, 0, 10));
    ASSERT_TRUE(m_root.DispatchMouseButton(0, vect2f(5, 5), true));
    EXPECT_EQ(a, m_root.GetCaptureChild(0));
    TakeJournal();

    // Released over nothing: A hears it first, B is offered it, nobody takes
    // it, so A still holds the capture and hears the next release first.
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(30, 5), false));
    EXPECT_EQ(Journal({"A release 0", "B release 0"}), TakeJournal());
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(30, 5), false));
    EXPECT_EQ(Journal({"A release 0", "B release 0"}), TakeJournal());

    // Released over B: A first, then B takes it and the capture is dropped.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(55, 5), false));
    EXPECT_EQ(Journal({"A release 0", "B release 0"}), TakeJournal());
    EXPECT_EQ(nullptr, m_root.GetCaptureChild(0));
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(30, 5), false));
    EXPECT_EQ(Journal({"B release 0", "A release 0"}), TakeJournal());

    // Each button has its own capture; button 2 captures nothing.
    ASSERT_TRUE(m_root.DispatchMouseButton(1, vect2f(5, 5), true));
    ASSERT_TRUE(m_root.DispatchMouseButton(2, vect2f(55, 5), true));
    TakeJournal();
    m_root.DispatchMouseButton(0, vect2f(30, 5), false);
    EXPECT_EQ(Journal({"B release 0", "A release 0"}), TakeJournal());
    m_root.DispatchMouseButton(1, vect2f(30, 5), false);
    EXPECT_EQ(Journal({"A release 1", "B release 1"}), TakeJournal());
    m_root.DispatchMouseButton(2, vect2f(30, 5), false);
    EXPECT_EQ(Journal({"B release 2", "A release 2"}), TakeJournal());
    EXPECT_EQ(a, m_root.GetCaptureChild(1));
    EXPECT_EQ(nullptr, m_root.GetCaptureChild(2));
    (void)b;
}

TEST_F(UIParentTest, HoverMovesToTheNewTakerAndTheOldOneHearsAFarPoint)
{
    CProbeWidget* a = Add("A", rectf(0, 10, 0, 10));
    CProbeWidget* b = Add("B", rectf(5, 20, 0, 10), 5);
    a->SetEventHandler(UIE_ONMOUSEOUT, "A out");
    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(2, 2)));
    EXPECT_EQ(Journal({"B move", "A move"}), TakeJournal());
    EXPECT_TRUE(a->hovered);

    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(7, 2)));
    // B takes it; A is told of a point far outside and drops its hover.
    EXPECT_EQ(Journal({"B move", "A move"}), TakeJournal());
    EXPECT_EQ(vect2f(CUIParent::kFarAway, CUIParent::kFarAway), a->lastPoint);
    EXPECT_FALSE(a->hovered);
    EXPECT_EQ(std::vector<std::string>{"A out"}, m_owner.Texts());
    EXPECT_EQ(b, m_root.GetHoverChild());

    // Nobody takes a move over empty space: no far point for B.
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(40, 40)));
    EXPECT_EQ(Journal({"B move", "A move"}), TakeJournal());
    EXPECT_EQ(b, m_root.GetHoverChild()) << "the hover stays when nobody takes a move";
}

TEST_F(UIParentTest, OffsetAndScaleMapOuterPointsToLocal)
{
    CProbeWidget* probe = Add("p", rectf(0, 10, 0, 10));
    m_root.SetOffset(vect2f(100, 50));
    m_root.SetScale(2.0f);
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(110, 60), true));
    EXPECT_EQ(vect2f(5, 5), probe->lastPoint);
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(90, 60), true));

    const rectf outer = m_root.GetBounds();
    EXPECT_EQ(100.0f, outer.minX);
    EXPECT_EQ(120.0f, outer.maxX);
    EXPECT_EQ(50.0f, outer.minY);
    EXPECT_EQ(70.0f, outer.maxY);
    EXPECT_EQ(vect2f(110, 60), m_root.PointToOuter(vect2f(5, 5)));
    EXPECT_EQ(4.0f, m_root.LengthToOuter(2.0f));
    EXPECT_EQ(1.0f, m_root.LengthToLocal(2.0f));
    const rectf local = m_root.RectToLocal(outer);
    EXPECT_EQ(0.0f, local.minX);
    EXPECT_EQ(10.0f, local.maxY);

    // A zero scale must not turn points into infinities.
    m_root.SetScale(0.0f);
    m_root.DispatchMouseMove(vect2f(110, 60));
    EXPECT_FALSE(probe->lastPoint.GetIsNan() || probe->lastPoint.GetIsInfinite());
    EXPECT_FALSE(std::isinf(m_root.LengthToLocal(3.0f)));
}

TEST_F(UIParentTest, BoundsOfNoChildrenAreTheConvertedOrigin)
{
    m_root.SetOffset(vect2f(7, 9));
    const rectf bounds = m_root.GetBounds();
    EXPECT_EQ(7.0f, bounds.minX);
    EXPECT_EQ(7.0f, bounds.maxX);
    EXPECT_EQ(9.0f, bounds.minY);
    EXPECT_EQ(9.0f, bounds.maxY);
}

TEST_F(UIParentTest, RemovedChildIsSkippedAtOnceAndDeletedAtTheNextUpdate)
{
    CProbeWidget* keep = Add("keep", rectf(0, 10, 0, 10));
    CProbeWidget* gone = Add("gone", rectf(0, 10, 0, 10), 5);
    ASSERT_TRUE(m_root.DispatchMouseButton(0, vect2f(5, 5), true));
    ASSERT_TRUE(m_root.DispatchMouseMove(vect2f(5, 5)));
    TakeJournal();

    // Keep refuses everything, so the hover and capture stay with the removed child.
    keep->takesButtons = keep->takesHover = false;
    gone->Remove();
    m_root.DrawChildren();
    m_root.DispatchMouseButton(0, vect2f(5, 5), false);
    m_root.DispatchMouseMove(vect2f(6, 6));
    EXPECT_EQ(Journal({"keep draw", "keep release 0", "keep move"}), TakeJournal());
    EXPECT_EQ(0u, m_deleted.count("gone"));
    EXPECT_EQ(gone, m_root.GetChild("gone"));

    EXPECT_EQ(gone, m_root.GetHoverChild());
    EXPECT_EQ(gone, m_root.GetCaptureChild(0));
    m_root.Update(16);
    EXPECT_EQ(1u, m_deleted.count("gone"));
    EXPECT_EQ(nullptr, m_root.GetHoverChild());
    EXPECT_EQ(nullptr, m_root.GetCaptureChild(0));
    EXPECT_EQ(Journal({"keep update 16"}), TakeJournal());
    EXPECT_EQ(1u, m_root.GetChildren().size());
    EXPECT_NE(gone, m_root.GetChild("gone"));
}

TEST_F(UIParentTest, ClearDeletesChildrenSwatchesAndScaleButKeepsPositions)
{
    Add("a", rectf());
    m_root.SetSwatchColour("Blue", CColour(0.0f, 0.0f, 1.0f, 1.0f));
    m_root.SetScale(3.0f);
    m_root.SetNamedPosition("normal", vect2f(40, 0));
    m_root.SetOffset(vect2f(5, 5));
    EXPECT_EQ(CColour(0.0f, 0.0f, 1.0f, 1.0f), m_root.GetSwatchColour("Blue"));

    m_root.Clear();
    EXPECT_EQ(1u, m_deleted.count("a"));
    EXPECT_TRUE(m_root.GetChildren().empty());
    EXPECT_EQ(CColour(0.0f, 0.0f, 0.0f, 1.0f), m_root.GetSwatchColour("Blue"));
    EXPECT_EQ(1.0f, m_root.GetScale());
    EXPECT_EQ(vect2f(5, 5), m_root.GetOffset());
    vect2f normal;
    EXPECT_TRUE(m_root.GetNamedPosition("normal", normal));
}

// A handler that clears and rebuilds the screen from inside a click: the
// clicked widget must outlive its own handler, never become the capture, and
// the new screen must work at once.
TEST_F(UIParentTest, HandlerThatRebuildsTheScreenDuringAPressNeverTouchesAFreedWidget)
{
    Add("old", rectf(0, 10, 0, 10));
    bool aliveInHandler = false;
    m_owner.onEvent = [&](const std::string& text, CUIElement*)
    {
        if (text != "old:click")
        {
            return;
        }
        m_root.Clear();
        aliveInHandler = m_deleted.count("old") == 0;
        Add("new", rectf(0, 10, 0, 10));
        // Found at once, though it joins the list when the dispatch ends.
        EXPECT_EQ("new", m_root.GetChild("new")->GetName());
    };
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(5, 5), true));
    EXPECT_TRUE(aliveInHandler);
    EXPECT_EQ(1u, m_deleted.count("old"));
    EXPECT_EQ(nullptr, m_root.GetCaptureChild(0));
    TakeJournal();

    // The release goes to the new screen only: no capture survived.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(5, 5), false));
    EXPECT_EQ(Journal({"new release 0"}), TakeJournal());
    m_root.DrawChildren();
    EXPECT_EQ(Journal({"new draw"}), TakeJournal());
}

TEST_F(UIParentTest, HandlerThatClearsDuringAHoverChangeKeepsNoHoverChild)
{
    CProbeWidget* a = Add("A", rectf(0, 10, 0, 10));
    Add("B", rectf(20, 30, 0, 10));
    a->SetEventHandler(UIE_ONMOUSEOUT, "A out");
    ASSERT_TRUE(m_root.DispatchMouseMove(vect2f(5, 5)));
    // Moving onto B makes A report its mouse-out, and that handler clears.
    m_owner.onEvent = [&](const std::string& text, CUIElement*)
    {
        if (text == "A out")
        {
            m_root.Clear();
        }
    };
    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(25, 5)));
    EXPECT_EQ(nullptr, m_root.GetHoverChild());
    EXPECT_EQ(1u, m_deleted.count("A"));
    EXPECT_EQ(1u, m_deleted.count("B"));
    m_owner.onEvent = nullptr;
    // Nothing left to hear the next move; an old hover child would be called here.
    TakeJournal();
    Add("C", rectf(0, 10, 0, 10));
    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(5, 5)));
    EXPECT_EQ(Journal({"C move"}), TakeJournal());
}

TEST_F(UIParentTest, ChildUpdateThatClearsTheContainerEndsTheUpdateSafely)
{
    // Clears its own container from its update, then checks it still exists.
    class CClearingWidget : public CUIElement
    {
    public:
        CClearingWidget(CUIParent* parent, std::set<std::string>& deleted, bool& aliveAfterClear)
            : CUIElement(parent), m_deleted(deleted), m_aliveAfterClear(aliveAfterClear)
        {
        }
        ~CClearingWidget() override { m_deleted.insert("clearer"); }
        void Update(int) override
        {
            GetParent()->Clear();
            m_aliveAfterClear = m_deleted.count("clearer") == 0;
        }

    private:
        std::set<std::string>& m_deleted;
        bool& m_aliveAfterClear;
    };
    bool aliveAfterClear = false;
    Add("before", rectf());
    m_root.AddChild(new CClearingWidget(&m_root, m_deleted, aliveAfterClear), "clearer");
    Add("after", rectf());

    m_root.Update(16);
    EXPECT_TRUE(aliveAfterClear);
    EXPECT_EQ(1u, m_deleted.count("clearer"));
    EXPECT_EQ(1u, m_deleted.count("before"));
    EXPECT_EQ(1u, m_deleted.count("after"));
    EXPECT_TRUE(m_root.GetChildren().empty());
    // The children after the clearer belonged to the cleared screen: not updated.
    EXPECT_EQ(Journal({"before update 16"}), TakeJournal());
}

TEST_F(UIParentTest, TweenBlocksInputThenResendsThePointerOnce)
{
    CProbeWidget* probe = Add("p", rectf(0, 10, 0, 10));
    m_root.DispatchMouseMove(vect2f(5, 5));
    TakeJournal();
    m_root.StartTween(vect2f(100, 0), 300, EASE_LINEAR, 0, true);
    ASSERT_TRUE(m_root.IsTweening());

    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(105, 5), true));
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(105, 5)));
    EXPECT_TRUE(TakeJournal().empty());

    m_root.Update(150);
    EXPECT_NEAR(50.0f, m_root.GetOffset().x, 1e-3f);
    EXPECT_EQ(Journal({"p update 150"}), TakeJournal());
    m_root.Update(150);
    EXPECT_FALSE(m_root.IsTweening());
    EXPECT_EQ(vect2f(100, 0), m_root.GetOffset());
    // The last pointer position, given while blocked, is dispatched once.
    EXPECT_EQ(Journal({"p move", "p update 150"}), TakeJournal());
    EXPECT_EQ(vect2f(5, 5), probe->lastPoint);
}

// The pointer is re-sent before the block lifts: a tween that does not block,
// started while a blocking one runs, finds input still blocked, so the
// widget under the pointer hears of it only at its next move.
TEST_F(UIParentTest, ANonBlockingTweenReplacingABlockingOneResendsIntoTheBlock)
{
    CProbeWidget* probe = Add("p", rectf(0, 10, 0, 10));
    m_root.StartTween(vect2f(100, 0), 300, EASE_LINEAR, 0, true);
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(5, 5)));
    TakeJournal();

    // Back to where it stands: it ends at once, re-sending nothing more.
    m_root.StartTween(vect2f(0, 0), 300, EASE_LINEAR, 0, false);
    EXPECT_FALSE(m_root.IsTweening());
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(5, 5)));
    EXPECT_EQ(vect2f(5, 5), probe->lastPoint);
}

TEST_F(UIParentTest, TransitionsToUnknownAndNearPositions)
{
    m_root.SetNamedPosition("near", vect2f(0.5f, 0.5f));
    m_root.SetNamedPosition("far", vect2f(0, 200));
    m_root.TransitionTo("nowhere", 300, EASE_QUAD_OUT, 0, true);
    EXPECT_FALSE(m_root.IsTweening());
    EXPECT_EQ(vect2f(0, 0), m_root.GetOffset());

    m_root.TransitionTo("near", 300, EASE_QUAD_OUT, 100, true);
    EXPECT_FALSE(m_root.IsTweening());
    EXPECT_EQ(vect2f(0.5f, 0.5f), m_root.GetOffset());

    // The delay holds the start; then the eased run.
    m_root.TransitionTo("far", 400, EASE_QUAD_OUT, 100, false);
    m_root.Update(60);
    EXPECT_EQ(vect2f(0.5f, 0.5f), m_root.GetOffset());
    m_root.Update(60); // the delay ends; the tween's own time has not started
    EXPECT_EQ(vect2f(0.5f, 0.5f), m_root.GetOffset());
    m_root.Update(200);
    EXPECT_NEAR(0.5f + (200.0f - 0.5f) * 0.75f, m_root.GetOffset().y, 1e-3f);
}

TEST_F(UIParentTest, EasingsFollowTheirCurves)
{
    struct Case
    {
        int easing;
        float atQuarter; // fraction of the way after a quarter of the time
    };
    const float p = 0.25f, q = 0.75f;
    const Case cases[] = {
        {EASE_LINEAR, p},
        {EASE_QUAD_IN, p * p},
        {EASE_QUAD_OUT, 1 - q * q},
        {EASE_CUBIC_IN, p * p * p},
        {EASE_CUBIC_OUT, 1 - q * q * q},
        {EASE_QUART_IN, p * p * p * p},
        {EASE_QUART_OUT, 1 - q * q * q * q},
        {EASE_QUINT_IN, p * p * p * p * p},
        {EASE_QUINT_OUT, 1 - q * q * q * q * q},
        {EASE_EXPO_IN, std::pow(2.0f, 10 * (p - 1))},
        {EASE_EXPO_OUT, 1 - std::pow(2.0f, -10 * p)},
    };
    for (const Case& c : cases)
    {
        CUIParent panel(nullptr);
        panel.StartTween(vect2f(1000, 0), 400, c.easing, 0, false);
        panel.Update(100);
        EXPECT_NEAR(1000.0f * c.atQuarter, panel.GetOffset().x, 0.01f) << "easing " << c.easing;
    }
    // An unknown easing leaves the offset until the time is up.
    CUIParent panel(nullptr);
    panel.StartTween(vect2f(1000, 0), 400, 42, 0, false);
    panel.Update(100);
    EXPECT_EQ(0.0f, panel.GetOffset().x);
    panel.Update(300);
    EXPECT_EQ(1000.0f, panel.GetOffset().x);
}

TEST_F(UIParentTest, NegativeStepsRunATweenBackAndClampAtItsStart)
{
    m_root.StartTween(vect2f(100, 0), 200, EASE_LINEAR, 0, false);
    m_root.Update(100);
    EXPECT_NEAR(50.0f, m_root.GetOffset().x, 1e-3f);
    m_root.Update(-50);
    EXPECT_NEAR(25.0f, m_root.GetOffset().x, 1e-3f);
    m_root.Update(-500);
    EXPECT_EQ(0.0f, m_root.GetOffset().x);
    EXPECT_TRUE(m_root.IsTweening());
    m_root.Update(500);
    EXPECT_EQ(100.0f, m_root.GetOffset().x);
    EXPECT_FALSE(m_root.IsTweening());
}

TEST_F(UIParentTest, TweenOfNoLengthAfterADelayArrivesWithoutDividingByZero)
{
    m_root.StartTween(vect2f(80, 0), 0, EASE_LINEAR, 50, true);
    ASSERT_TRUE(m_root.IsTweening());
    m_root.Update(30);
    EXPECT_EQ(0.0f, m_root.GetOffset().x);
    m_root.Update(30);
    m_root.Update(16);
    EXPECT_FALSE(m_root.GetOffset().GetIsNan());
    EXPECT_EQ(vect2f(80, 0), m_root.GetOffset());
    EXPECT_FALSE(m_root.IsTweening());
}

// A length or delay below zero is not zero: the tween is under way until the
// next forward step counts it out (and blocks input till then), and a delay
// still keeps the offset where it was for that one step.
TEST_F(UIParentTest, NegativeLengthsRunOutAtTheNextForwardStep)
{
    struct Case
    {
        const char* name;
        int duration;
        int delay;
        float afterFirstStep;
        float afterSecondStep;
    };
    const Case cases[] = {
        {"negative length", -100, 0, 80.0f, 80.0f},
        {"negative delay", 160, -50, 0.0f, 8.0f},
        {"both negative", -100, -50, 0.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        CUIParent panel(nullptr);
        panel.StartTween(vect2f(80, 0), c.duration, EASE_LINEAR, c.delay, true);
        EXPECT_TRUE(panel.IsTweening()) << c.name;
        EXPECT_FALSE(panel.DispatchMouseMove(vect2f(5, 5))) << c.name;
        EXPECT_EQ(0.0f, panel.GetOffset().x) << c.name;
        panel.Update(16);
        EXPECT_NEAR(c.afterFirstStep, panel.GetOffset().x, 1e-3f) << c.name;
        panel.Update(16);
        EXPECT_NEAR(c.afterSecondStep, panel.GetOffset().x, 1e-3f) << c.name;
    }
}

TEST_F(UIParentTest, ChildTransitionsReachOnlyChildContainers)
{
    auto* left = new CTestGroup(&m_root, &m_owner);
    left->SetNamedPosition("hidden", vect2f(-300, 0));
    m_root.AddChild(left, "left");
    auto* right = new CTestGroup(&m_root, &m_owner);
    right->SetNamedPosition("hidden", vect2f(300, 0));
    m_root.AddChild(right, "right");
    auto* removed = new CTestGroup(&m_root, &m_owner);
    removed->SetNamedPosition("hidden", vect2f(300, 0));
    m_root.AddChild(removed, "removed");
    removed->Remove();
    Add("plain", rectf());

    m_root.TransitionChildrenTo("hidden", 300, EASE_QUART_IN);
    EXPECT_TRUE(left->IsTweening());
    EXPECT_TRUE(right->IsTweening());
    EXPECT_FALSE(removed->IsTweening());
    EXPECT_TRUE(m_root.AnyChildTweening());
    EXPECT_FALSE(m_root.IsTweening());
    // Children blocked: input goes past a tweening group.
    EXPECT_FALSE(left->DispatchMouseMove(vect2f()));

    m_root.Update(300);
    EXPECT_FALSE(m_root.AnyChildTweening());
    EXPECT_EQ(vect2f(-300, 0), left->GetOffset());
    EXPECT_EQ(vect2f(300, 0), right->GetOffset());
}
