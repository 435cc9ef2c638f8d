/*
 * Checks how a plain rectangle handles clicks and hover, fades its colour, and draws its fill and
 * frame, alone and inside a container. Input tests record what reaches the owner through m_root,
 * while drawing tests read pixels back from a GL context. The last test runs a click through a
 * container that has no owner.
 */
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"

#include "UITestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using uitest::CRecordingProxy;

namespace
{
class UIRectangleInput : public ::testing::Test
{
protected:
    // Hands the new rectangle to m_root, so the returned pointer is for access and callers must
    // not delete it.
    CUIRectangle* Make(const rectf& rect)
    {
        auto* rectangle = new CUIRectangle(&m_root, rect);
        m_root.AddChild(rectangle, "box");
        return rectangle;
    }
    CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
};
} // namespace

// Being taken and being reported are separate: left and right buttons inside are taken even
// without a handler, but a report needs a left press and a handler.
TEST_F(UIRectangleInput, LeftAndRightClicksStopThereAndOnlyALeftPressReports)
{
    struct Case
    {
        int button;
        bool pressed;
        vect2f point;
        bool handler;
        bool taken;
        bool reported;
    };
    // Button 2 passes through even with a handler set, and x 10.5 misses the edge at 10 by half a
    // unit.
    const Case cases[] = {
        {0, true, vect2f(5, 5), true, true, true},   {0, true, vect2f(10, 10), true, true, true}, // edge
        {0, false, vect2f(5, 5), true, true, false}, {1, true, vect2f(5, 5), false, true, false},
        {1, true, vect2f(5, 5), true, true, false},  {2, true, vect2f(5, 5), true, false, false},
        {0, true, vect2f(5, 5), false, true, false}, {0, true, vect2f(10.5f, 5), true, false, false},
    };
    for (const Case& c : cases)
    {
        m_owner.events.clear();
        // A new box for each case keeps a handler set in one from leaking into the next.
        CUIRectangle box(&m_root, rectf(0, 10, 0, 10));
        if (c.handler)
        {
            box.SetEventHandler(UIE_ONCLICK, "Clicked");
        }
        EXPECT_EQ(c.taken, box.OnMouseButton(c.button, c.point, c.pressed))
            << "button " << c.button << " pressed " << c.pressed << " x " << c.point.x;
        EXPECT_EQ(c.reported ? 1u : 0u, m_owner.events.size()) << "button " << c.button;
    }
}

TEST_F(UIRectangleInput, HoverReportsOnceEachWayAndTakesTheHoverInside)
{
    CUIRectangle* box = Make(rectf(0, 10, 0, 10));
    box->SetEventHandler(UIE_ONMOUSEOVER, "Over");
    box->SetEventHandler(UIE_ONMOUSEOUT, "Out");
    // The second move inside and the second move outside must add no event, since reports come
    // only when the hover state changes.
    EXPECT_TRUE(box->OnMouseMove(vect2f(1, 1)));
    EXPECT_TRUE(box->OnMouseMove(vect2f(2, 2)));
    EXPECT_FALSE(box->OnMouseMove(vect2f(20, 2)));
    EXPECT_FALSE(box->OnMouseMove(vect2f(30, 2)));
    EXPECT_EQ((std::vector<std::string>{"Over", "Out"}), m_owner.Texts());
    EXPECT_EQ(box, m_owner.events[0].sender);

    // Hidden while hovered: no mouse-out, and the hover flag stays, so showing
    // it again under the pointer reports nothing new.
    EXPECT_TRUE(box->OnMouseMove(vect2f(1, 1)));
    // Hiding leaves the hover flag set. The move outside that follows is ignored, so no second
    // "Out" appears in the final list.
    box->SetVisible(false);
    EXPECT_FALSE(box->OnMouseMove(vect2f(30, 2)));
    EXPECT_FALSE(box->OnMouseButton(0, vect2f(1, 1), true));
    box->SetVisible(true);
    EXPECT_TRUE(box->OnMouseMove(vect2f(1, 1)));
    EXPECT_EQ((std::vector<std::string>{"Over", "Out", "Over"}), m_owner.Texts());
}

TEST_F(UIRectangleInput, FadesItsFillThroughTheBaseUpdate)
{
    CUIRectangle* box = Make(rectf(0, 10, 0, 10));
    box->SetColour(CColour(0.0f, 0.0f, 0.0f, 1.0f));
    box->FadeColourTo(CColour(1.0f, 1.0f, 1.0f, 1.0f), 100);
    // Half of the fade time of 100 has passed, so black to white stands at 0.5. Updating m_root
    // also shows that the container passes the time on to its child.
    m_root.Update(50);
    EXPECT_NEAR(0.5f, box->GetColour().r, 1e-6f);
    EXPECT_EQ(box, box->ToCUIRectangle());
}

namespace
{
class UIRectangleDraw : public CGLTest
{
protected:
    // No owner is needed, because drawing reports no events.
    CUIParent m_root{nullptr};
};
} // namespace

TEST_F(UIRectangleDraw, FillAndFrameOutsideOrInside)
{
    struct Case
    {
        // Positive widths put the frame outside the rectangle, negative ones inside; 0 draws none.
        float stroke;
        int litMinX, litMaxX; // inclusive, along the row y = 50
        // -1 means that no frame is expected.
        int frameX;           // a pixel that must be in the frame colour
    };
    // The fill covers x 40..59; a frame of 2 outside adds 38..61, inside it
    // recolours 40..41.
    const Case cases[] = {{0.0f, 40, 59, -1}, {2.0f, 38, 61, 38}, {-2.0f, 40, 59, 40}};
    for (const Case& c : cases)
    {
        m_gl.ResetState();
        CUIRectangle box(&m_root, rectf(40, 60, 40, 60));
        box.SetColour(CColour(0.0f, 0.0f, 1.0f, 1.0f));
        box.SetStroke(c.stroke, CColour(1.0f, 0.0f, 0.0f, 1.0f));
        box.Draw();
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
        EXPECT_EQ(c.litMinX, minX) << "stroke " << c.stroke;
        EXPECT_EQ(c.litMaxX, maxX) << "stroke " << c.stroke;
        EXPECT_EQ(255, m_gl.ReadPixel(50, 50).b) << "the middle keeps the fill";
        EXPECT_EQ(0, m_gl.ReadPixel(50, 50).r);
        if (c.frameX >= 0)
        {
            EXPECT_EQ(255, m_gl.ReadPixel(c.frameX, 50).r) << "stroke " << c.stroke;
            EXPECT_EQ(0, m_gl.ReadPixel(c.frameX, 50).b) << "stroke " << c.stroke;
        }
        else
        {
            // The stroke colour is set to red even at width 0, so the fill's edge pixel must show
            // no trace of it.
            EXPECT_EQ(0, m_gl.ReadPixel(40, 50).r);
        }
    }
}

TEST_F(UIRectangleDraw, ContainerDrawsInLayerOrderWithItsOffsetAndScale)
{
    m_gl.ResetState();
    auto* top = new CUIRectangle(&m_root, rectf(0, 10, 0, 10));
    top->SetColour(CColour(1.0f, 0.0f, 0.0f, 1.0f));
    // Raises this child above the one added later, which keeps its default layer.
    top->SetLayer(UIL_OVERLAY);
    m_root.AddChild(top, "top");
    auto* under = new CUIRectangle(&m_root, rectf(5, 20, 0, 10));
    under->SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    m_root.AddChild(under, "under");
    // Larger than the others on purpose: if drawn, it would reach x 30 + 30 * 2 = 90 and break the
    // bounds below.
    auto* hidden = new CUIRectangle(&m_root, rectf(0, 30, 0, 30));
    hidden->SetVisible(false);
    m_root.AddChild(hidden, "hidden");
    // The offset is not scaled: a local x lands at 30 + 2 * x, a local y at 40 + 2 * y.
    m_root.SetOffset(vect2f(30, 40));
    m_root.SetScale(2.0f);
    m_root.DrawChildren();

    // Local (0..20, 0..10) lands at (30..70, 40..60); the overlay child wins
    // where they overlap although it was added first.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_EQ(30, minX);
    EXPECT_EQ(69, maxX);
    EXPECT_EQ(40, minY);
    EXPECT_EQ(59, maxY);
    // Pixel x 45 is local 7.5, where both children overlap, so red must win. Pixel x 60 is local
    // 15, which only the green child covers.
    EXPECT_EQ(255, m_gl.ReadPixel(45, 50).r);
    EXPECT_EQ(0, m_gl.ReadPixel(45, 50).g);
    EXPECT_EQ(255, m_gl.ReadPixel(60, 50).g);

    // The matrix is restored afterwards.
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // Matrices are stored by column, so element 12 is the x translation and element 0 the x scale.
    // A leaked transform would leave 30 and 2 here.
    EXPECT_EQ(0.0f, matrix[12]);
    EXPECT_EQ(1.0f, matrix[0]);
}

TEST(UIRectangleWithoutOwner, ClickIsTakenAndItsEventDropped)
{
    // A container may be built without an owner when nothing should report.
    CUIParent root(nullptr);
    auto* box = new CUIRectangle(&root, rectf(0, 10, 0, 10));
    box->SetEventHandler(UIE_ONCLICK, "Nobody listens");
    root.AddChild(box, "box");
    EXPECT_EQ(nullptr, box->GetProxy());
    // The press counts as taken although there is no proxy to receive its event.
    EXPECT_TRUE(root.DispatchMouseButton(0, vect2f(5, 5), true));
}
