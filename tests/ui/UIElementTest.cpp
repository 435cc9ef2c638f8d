/*
 * Pins down what a bare CUIElement does before any widget adds to it: its starting state,
 * visibility and input blocking, the show and hide commands, stored handlers and colours, and the
 * colour fade. Each test builds its own parent on the stack before the element that points to it,
 * so the parent outlives the element. The fade is driven by hand through Update with a time step
 * in milliseconds, which makes its progress exact and lets it run backwards. Colours on the way
 * are compared with a tolerance, while end points must match exactly.
 */
#include "ui/UIElement.h"
#include "ui/UIParent.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares by channel with a small tolerance, since a blended colour depends on the order of the
// float operations.
void ExpectColour(const CColour& expected, const CColour& actual)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-6f);
    EXPECT_NEAR(expected.g, actual.g, 1e-6f);
    EXPECT_NEAR(expected.b, actual.b, 1e-6f);
    EXPECT_NEAR(expected.a, actual.a, 1e-6f);
}

// The straight blend a fade should show at progress p: p = 0 gives from, p = 1 gives to.
CColour Mix(const CColour& from, const CColour& to, float p)
{
    return from * (1.0f - p) + to * p;
}
} // namespace

TEST(UIElement, NewElementIsVisibleTakesInputAndCopiesItsParentsProxy)
{
    uitest::CRecordingProxy owner;
    CUIParent parent(&owner);
    CUIElement element(&parent);

    EXPECT_TRUE(element.IsVisible());
    EXPECT_FALSE(element.IsInputBlocked());
    EXPECT_FALSE(element.IsRemoved());
    EXPECT_EQ(-1, element.GetId());
    EXPECT_EQ(UIL_DEFAULT, element.GetLayer());
    EXPECT_EQ(&parent, element.GetParent());
    EXPECT_EQ(&owner, element.GetProxy());
    EXPECT_EQ("", element.GetEventHandler(UIE_ONCLICK));
    ExpectColour(CColour(1.0f, 1.0f, 1.0f, 1.0f), element.GetColour());
    ExpectColour(CColour(1.0f, 1.0f, 1.0f, 1.0f), element.GetNamedColour("Highlite"));
    EXPECT_EQ(nullptr, element.ToCUITextRect());
    EXPECT_EQ(nullptr, element.ToCUIGroup());
    // The base takes no input and has no area.
    EXPECT_FALSE(element.OnMouseButton(0, vect2f(), true));
    EXPECT_FALSE(element.OnMouseMove(vect2f()));
    EXPECT_EQ(0.0f, element.GetBounds().maxX);
}

TEST(UIElement, ScriptHidingWinsOverVisibleAndBlocksInput)
{
    CUIParent parent(nullptr);
    CUIElement element(&parent);
    // The two flags are kept apart: SetVisible(true) does not lift the script's hiding, and once
    // the script lets go the element shows again without another SetVisible.
    element.SetScriptHidden(true);
    element.SetVisible(true);
    EXPECT_FALSE(element.IsVisible());
    EXPECT_TRUE(element.IsInputBlocked());

    element.SetScriptHidden(false);
    EXPECT_TRUE(element.IsVisible());
    // Ignoring input blocks the mouse without hiding the element, so a blocked element may still
    // be visible.
    element.SetIgnoreInput(true);
    EXPECT_TRUE(element.IsVisible());
    EXPECT_TRUE(element.IsInputBlocked());
}

TEST(UIElement, BaseCommandsOnlyShowAndHide)
{
    struct Case
    {
        int command;
        bool startVisible;
        bool handled;
        bool visibleAfter;
    };
    // Show starts hidden and hide starts visible, so that a command without effect would fail. The
    // unhandled numbers must leave the starting visibility alone, whichever it was.
    const Case cases[] = {
        {UIC_SHOW, false, true, true}, {UIC_HIDE, true, true, false}, {0, true, false, true},
        {2, false, false, false},      {3, true, false, true},        {7, true, false, true},
    };
    CUIParent parent(nullptr);
    for (const Case& c : cases)
    {
        CUIElement element(&parent);
        element.SetVisible(c.startVisible);
        EXPECT_EQ(c.handled, element.ApplyCommand(c.command, 1.0f, "x")) << "command " << c.command;
        EXPECT_EQ(c.visibleAfter, element.IsVisible()) << "command " << c.command;
    }
}

TEST(UIElement, HandlersAndNamedColoursReplaceEarlierOnes)
{
    CUIParent parent(nullptr);
    CUIElement element(&parent);
    // A handler is stored per event: the second onclick text replaces the first, while the
    // mouse-out text stays and the unset mouse-over text reads as empty.
    element.SetEventHandler(UIE_ONCLICK, "First");
    element.SetEventHandler(UIE_ONCLICK, "Second");
    element.SetEventHandler(UIE_ONMOUSEOUT, "Out");
    EXPECT_EQ("Second", element.GetEventHandler(UIE_ONCLICK));
    EXPECT_EQ("Out", element.GetEventHandler(UIE_ONMOUSEOUT));
    EXPECT_EQ("", element.GetEventHandler(UIE_ONMOUSEOVER));

    element.SetColour(CColour(0.1f, 0.2f, 0.3f, 0.4f));
    element.SetNamedColour("Toggle", CColour(0.5f, 0.5f, 0.5f, 1.0f));
    ExpectColour(CColour(0.1f, 0.2f, 0.3f, 0.4f), element.GetNamedColour(""));
    ExpectColour(CColour(0.5f, 0.5f, 0.5f, 1.0f), element.GetNamedColour("Toggle"));
}

TEST(UIElement, FadeRunsForwardToTheExactTargetAndBackToTheStart)
{
    CUIParent parent(nullptr);
    CUIElement element(&parent);
    const CColour from(0.2f, 0.4f, 0.6f, 1.0f);
    const CColour to(1.0f, 0.0f, 0.3f, 0.5f);
    element.SetColour(from);
    element.FadeColourTo(to, 350);

    // 350 ms in steps of 100: p = 2/7, 4/7, 6/7, then the target exactly.
    for (int step = 1; step <= 3; ++step)
    {
        element.Update(100);
        ExpectColour(Mix(from, to, (2.0f * step) / 7.0f), element.GetColour());
        EXPECT_TRUE(element.IsFading());
    }
    // The fourth step brings the total to 400 ms, past the 350 ms length. Progress must stop at 1
    // and not overshoot the target, and the fade must end.
    element.Update(100);
    EXPECT_EQ(to, element.GetColour());
    EXPECT_FALSE(element.IsFading());
    // A finished fade no longer touches the colour.
    element.SetColour(from);
    // A fade still running would write its target over the colour just set.
    element.Update(100);
    EXPECT_EQ(from, element.GetColour());

    // Backwards: from p = 4/7 a large negative step stops at the start colour.
    element.FadeColourTo(to, 350);
    // Here 200 of 350 ms is p = 4/7, and taking 100 back leaves 100/350 = 2/7.
    element.Update(200);
    element.Update(-100);
    ExpectColour(Mix(from, to, 2.0f / 7.0f), element.GetColour());
    // The step would take progress far below 0. It stops at the start colour, and reaching that
    // end also finishes the fade.
    element.Update(-1000);
    EXPECT_EQ(from, element.GetColour());
    EXPECT_FALSE(element.IsFading());
}

TEST(UIElement, FadeOfNoLengthSetsTheTargetWithoutDividingByZero)
{
    CUIParent parent(nullptr);
    // A negative length is treated like zero: the target is set within FadeColourTo, before any
    // Update.
    for (const int duration : {0, -50})
    {
        CUIElement element(&parent);
        element.SetColour(CColour(0.0f, 0.0f, 0.0f, 1.0f));
        element.FadeColourTo(CColour(0.5f, 0.25f, 1.0f, 1.0f), duration);
        EXPECT_EQ(CColour(0.5f, 0.25f, 1.0f, 1.0f), element.GetColour()) << duration;
        EXPECT_FALSE(element.IsFading());
        // With a length of 0, a step of 0 would give 0/0, which is NaN, and a step of 16 would
        // give infinity, so both are tried along with a step backwards.
        for (const int dt : {16, 0, -16})
        {
            element.Update(dt);
            const CColour c = element.GetColour();
            EXPECT_FALSE(std::isnan(c.r) || std::isnan(c.a)) << duration << " dt " << dt;
            EXPECT_EQ(CColour(0.5f, 0.25f, 1.0f, 1.0f), c);
        }
    }
}
