/*
 * Checks how small HUD widgets change as time passes: what they show, how they grow, pulse, loop
 * or rise, and when they end. Time moves only through the milliseconds handed to Update, so each
 * expected value follows from the sum of the steps so far. Most tests use the sprite fixture and
 * its m_root as parent; the floating text test builds its own headless world because it needs a
 * real camera. Widgets are updated directly and not through their parent, so one that has marked
 * itself removed can still be read.
 */
#include "ui/UIFloatingText.h"
#include "ui/UIHintButton.h"
#include "ui/UIImageSpinner.h"
#include "ui/UIImageWave.h"
#include "ui/UIImageWobbler.h"
#include "ui/UINumberDisplay.h"
#include "ui/UIPointerPane.h"

#include "support/HeadlessWorld.h"
#include "world/draw/WorldCamera.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace
{
using AnimatedWidgetTest = uitest::CSpriteTest;

TEST_F(AnimatedWidgetTest, NumberDisplayShowsTheGivenTextOrTheValueRoundedDown)
{
    CUINumberDisplay number(&m_root, vect2f(10.0f, 10.0f), "NoSuchFont");
    // The rows run in order on one widget, so an expected text may be left over from an earlier
    // row. Rounding goes down and not towards zero (-3.5 gives -4), a non-empty text wins over the
    // value, and commands 3 and 5 leave the shown text alone.
    const struct
    {
        int command;
        float value;
        const char* text;
        const char* shown;
    } steps[] = {
        {0, 42.7f, "", "42"},    {0, -3.5f, "", "-4"},         {0, 0.0f, "READY", "READY"},
        {3, 99.0f, "", "READY"}, {0, 999999.0f, "", "999999"}, {5, 1.0f, "x", "999999"},
    };
    for (const auto& s : steps)
    {
        EXPECT_TRUE(number.ApplyCommand(s.command, s.value, s.text)) << "command " << s.command;
        EXPECT_EQ(s.shown, number.GetText()) << "command " << s.command << " value " << s.value;
    }
    EXPECT_FALSE(number.IsVisible()) << "command 5 still hides it";
}

TEST_F(AnimatedWidgetTest, WaveExpandsFadesAndRemovesItselfOnTime)
{
    auto* wave = new CUIImageWave(&m_root);
    // The parent takes ownership here, which is why the wave is created with new and not deleted
    // by the test.
    m_root.AddChild(wave, "");
    wave->SetScale(2.0f);
    wave->SetRadius(10.0f);
    EXPECT_FLOAT_EQ(10.0f, wave->GetInnerRadius());
    EXPECT_FLOAT_EQ(0.0f, wave->GetBandWidth());
    EXPECT_FLOAT_EQ(1.0f, wave->GetFade());
    wave->Update(750);
    // Half way: 13 x 0.5 x scale 2 x 0.5 beyond the start radius.
    EXPECT_FLOAT_EQ(16.5f, wave->GetInnerRadius());
    EXPECT_FLOAT_EQ(39.0f, wave->GetBandWidth());
    // A straight fade would stand at 0.5 half way; 0.25 shows that it falls faster at first.
    EXPECT_FLOAT_EQ(0.25f, wave->GetFade());
    // 750 + 749 leaves 1 ms of the 1500 ms life, so the wave must still be there; the next single
    // millisecond ends it.
    wave->Update(749);
    EXPECT_FALSE(wave->IsRemoved());
    wave->Update(1);
    EXPECT_TRUE(wave->IsRemoved()) << "gone in the update that uses up its time";
    EXPECT_EQ(0, wave->GetRemaining());
}

TEST_F(AnimatedWidgetTest, WobblerPulsesAroundItsScaleTwiceASecond)
{
    CUIImageWobbler wobbler(&m_root);
    wobbler.SetScale(2.0f);
    const struct
    {
        int elapsed;
        float factor;
    } cases[] = {{0, 1.0f}, {125, 1.1f}, {250, 1.0f}, {375, 0.9f}, {500, 1.0f}};
    int total = 0;
    for (const auto& c : cases)
    {
        // The table holds absolute times while Update takes a step, so the difference is passed:
        // 125 ms for each row after the first.
        wobbler.Update(c.elapsed - total);
        total = c.elapsed;
        EXPECT_NEAR(2.0f * c.factor, wobbler.GetCurrentScale(), 1e-5f) << c.elapsed << " ms";
    }
}

TEST_F(AnimatedWidgetTest, SpinnerPlaysItsAnimationAndToleratesAnUnknownOne)
{
    CUIImageSpinner spinner(&m_root, vect2f(20.0f, 20.0f), "Blink");
    EXPECT_EQ(0, spinner.GetPlayer().GetFrame());
    spinner.Update(100);
    EXPECT_EQ(1, spinner.GetPlayer().GetFrame());
    spinner.Update(100);
    // Two steps of 100 ms run through both frames of the animation and arrive back at the first.
    EXPECT_EQ(0, spinner.GetPlayer().GetFrame()) << "it loops";

    CUIImageSpinner unknown(&m_root, vect2f(20.0f, 20.0f), "NoSuchAnimation");
    unknown.Update(100);
    EXPECT_FALSE(unknown.GetPlayer().HasFrames());
}

// Each of these has an update of its own (an animation, a countdown, a place
// that follows the level) that takes the place of the element's colour fade:
// a fade asked of one never runs.
TEST_F(AnimatedWidgetTest, OwnAnimationsReplaceTheColourFade)
{
    // The floating text needs a mapping from world to screen; the identity will do, since only
    // colours are compared.
    const auto toScreen = [](const vect2f& p) { return p; };
    // These are never added to m_root, so the unique_ptr stays their sole owner.
    std::unique_ptr<CUIElement> widgets[] = {
        std::make_unique<CUIImageSpinner>(&m_root, vect2f(20.0f, 20.0f), "Blink"),
        std::make_unique<CUIImageWave>(&m_root),
        std::make_unique<CUIImageWobbler>(&m_root),
        std::make_unique<CUIFloatingText>(&m_root, toScreen, vect2f(), "NoSuchFont", "+5"),
        std::make_unique<CUIPointerPane>(&m_root, rectf(0, 100, 0, 100)),
        std::make_unique<CUIHintButton>(&m_root, nullptr, vect2f()),
    };
    const CColour start(0.2f, 0.4f, 0.6f, 1.0f);
    for (const auto& widget : widgets)
    {
        widget->SetColour(start);
        widget->FadeColourTo(CColour(1.0f, 1.0f, 1.0f, 1.0f), 100);
        // The two steps add up to the whole 100 ms of the fade, so a fade that did run would have
        // reached white.
        widget->Update(50);
        widget->Update(50);
        const CColour now = widget->GetColour();
        EXPECT_EQ(start.r, now.r) << typeid(*widget).name();
        EXPECT_EQ(start.g, now.g) << typeid(*widget).name();
        EXPECT_EQ(start.b, now.b) << typeid(*widget).name();
    }
}

TEST(UIFloatingText, RisesSlowingDownFadesLateAndIsRemovedAfterFiveSeconds)
{
    // Declared before root and so destroyed after it: the text's callback keeps a reference to
    // this world's camera.
    HeadlessWorld world = MakeHeadlessWorld();
    CUIParent root(nullptr);
    auto* text = new CUIFloatingText(
        &root, [&camera = CameraOf(*world)](const vect2f& p) { return camera.WorldToScreen(p); },
        vect2f(100.0f, 100.0f), "NoSuchFont", "+5");
    root.AddChild(text, "");
    EXPECT_EQ(0, text->GetLayer()) << "beneath the other HUD widgets";
    const vect2f start = text->GetScreenPosition();

    float previousRise = 0.0f;
    float firstStep = 0.0f;
    int elapsed = 0;
    while (!text->IsRemoved())
    {
        text->Update(16);
        elapsed += 16;
        const float rise = text->GetOffset().y;
        if (elapsed == 16)
        {
            firstStep = rise;
        }
        EXPECT_GE(rise, previousRise);
        previousRise = rise;
        // A fatal check, so it also ends the loop if the text is never removed. 5000 ms is 312.5
        // steps of 16 ms, so the 313th step, at 5008 ms, must be the last.
        ASSERT_LE(elapsed, 5008) << "never removed";
        // 156 steps of 16 ms, the last one before 2500 ms.
        if (elapsed == 2496)
        {
            EXPECT_GT(text->GetAlpha(), 0.99f) << "nearly opaque at half its life";
        }
    }
    EXPECT_EQ(5008, elapsed) << "removed in the update that used up its 5 s";
    EXPECT_NEAR(0.64f, firstStep, 1e-4f) << "40 pixels a second at first";
    // A steady 40 pixels a second would give 200 in 5 s; the slowing leaves a third of that.
    EXPECT_NEAR(66.7f, previousRise, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, text->GetAlpha());
    // The screen position follows the world position and the rise.
    const vect2f end = text->GetScreenPosition();
    EXPECT_FLOAT_EQ(start.x, end.x);
    EXPECT_NEAR(previousRise, end.y - start.y, 1e-3f);
}
} // namespace
