/*
 * Draws a polygon operation dump and steps through its sweep events. The constructor loads the
 * dump, LoadDump picks the current event, and FitView sets the centre and scale that
 * ScreenToWorld, ApplyView and the pixel-sized marks share. OnKey moves m_currentEvent and clamps
 * it; m_lastScannedEvent follows when that event is a scanned one, which gives DrawEvent a sweep
 * position for the events in between. Update finds the hovered polygons and pans, and Draw layers
 * polygons, segments, hover text, event marks and event text in that order.
 */
#include "frontend/PolyDebugGameState.h"

#include "engine/GameStateStack.h"
#include "render/FontManager.h"
#include "render/Font.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/TextMesh.h"

#include <SDL_keycode.h>
#include <algorithm>
#include <cfloat>
#include <cmath>

const char* const CPolyDebugGameState::kFontId = "Orbitron-normal-normal-bold-20px";

namespace
{
const char* const kScanned = "scanned";
const char* const kPolyConstructStart = "polyconstructstart";
const char* const kCrossPoint = "IET_CROSS_POINT";
// Screen pixels of the hover reach, the cross-hair, the point dots and the event ring.
constexpr float kHoverPixels = 5.0f;
constexpr float kCrossHairPixels = 2.0f;
constexpr float kEventRingPixels = 15.0f;
constexpr float kFitMargin = 0.9f;
constexpr float kTextMargin = 10.0f;
// Polygon i takes colour i modulo the count, half transparent.
const float kPolygonColours[6][3] = {{1, 0, 1}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};

void DrawText(CFont* font, const std::string& text, float x, float y)
{
    if (text.empty())
        return;
    CTextMesh mesh(font, text, 0);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    mesh.Draw();
    glPopMatrix();
}
} // namespace

CPolyDebugGameState::CPolyDebugGameState(IGameStateHost* host, const CParamMap& params,
                                         const std::string& path)
    : CGameState(host, params), m_path(path)
{
    LoadDump();
}

void CPolyDebugGameState::LoadDump()
{
    // A failed load returns before the event or the view is touched. After a failed first load
    // m_currentEvent is still -1, which Draw must allow for.
    if (!m_dump.Load(m_path))
        return;
    const std::vector<XEvent>& events = m_dump.GetEvents();
    const int count = static_cast<int>(events.size());
    // A first load starts at the first scanned event; a reload keeps its place.
    if (m_currentEvent == -1)
    {
        for (int i = 0; i < count; ++i)
        {
            if (events[i].action == kScanned)
            {
                m_currentEvent = m_lastScannedEvent = i;
                break;
            }
        }
    }
    // Without a scanned event, or when a reload is shorter than the old place (event 40 of a dump
    // that now has 30), the viewer starts at 0 with no sweep position. An empty dump also ends up
    // at 0, so the index still has to be checked against the size before use.
    if (m_currentEvent == -1 || m_currentEvent >= count)
    {
        m_currentEvent = 0;
        m_lastScannedEvent = -1;
    }
    // Each successful load refits the view, so a reload keeps the event but not the panning.
    FitView();
}

void CPolyDebugGameState::FitView()
{
    const std::vector<Segment>& segments = m_dump.GetSegments();
    if (segments.empty())
        return; // no box to fit: the view keeps its usable scale
    // The box starts from a real point, since starting from zero would pull the origin into it.
    vect2f low = segments[0].GetStart();
    vect2f high = low;
    for (const Segment& segment : segments)
    {
        for (const vect2f& p : {segment.GetStart(), segment.GetEnd()})
        {
            low.x = std::min(low.x, p.x);
            low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x);
            high.y = std::max(high.y, p.y);
        }
    }
    m_viewCentre = (low + high) * 0.5f;
    const float width = high.x - low.x;
    const float height = high.y - low.y;
    const float fitX = width > 0.0f ? GetScreenWidth() / width : FLT_MAX;
    const float fitY = height > 0.0f ? GetScreenHeight() / height : FLT_MAX;
    const float fit = std::min(fitX, fitY);
    // A single point (or a dump of overlapping ends) has no size to fit: keep the scale.
    if (fit < FLT_MAX && std::isfinite(fit) && fit > 0.0f)
        m_scale = kFitMargin * fit;
}

vect2f CPolyDebugGameState::ScreenToWorld(int x, int y) const
{
    // The inverse of ApplyView, and both must halve the screen size as integers to agree. With a
    // width of 800, scale 2 and centre x 50, pixel 500 gives 100 / 2 + 50 = 100, and ApplyView
    // takes 100 back to 400 - 100 + 200 = 500.
    return vect2f((x - GetScreenWidth() / 2) / m_scale + m_viewCentre.x,
                  (y - GetScreenHeight() / 2) / m_scale + m_viewCentre.y);
}

void CPolyDebugGameState::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    // The cursor is refreshed for any button, so a press without a preceding move still anchors
    // the drag at the right point.
    m_cursor = ScreenToWorld(x, y);
    if (button != 1)
        return;
    if (pressed)
        m_dragStart = m_cursor;
    m_dragging = pressed;
}

void CPolyDebugGameState::OnMouseMove(uint16_t x, uint16_t y)
{
    m_cursor = ScreenToWorld(x, y);
}

bool CPolyDebugGameState::Update(int)
{
    // Dividing by the scale turns pixels into dump units, so the reach looks the same at any
    // scale: at scale 2 it is 2.5 units.
    const float reach = kHoverPixels / m_scale;
    m_hoverText.clear();
    const std::vector<CPolygon>& polygons = m_dump.GetPolygons();
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        const CPolygon& polygon = polygons[i];
        if (polygon.GetPointCount() == 0)
            continue;
        const rectf box = polygon.GetBounds();
        // The bounds grown by the reach rule out most far polygons before their points are walked.
        // The break below lists a polygon once however many of its points are near, giving text
        // such as "0,3".
        if (!(box.minX < m_cursor.x + reach && box.maxX > m_cursor.x - reach &&
              box.minY < m_cursor.y + reach && box.maxY > m_cursor.y - reach))
            continue;
        for (const vect2f& p : polygon.GetPoints())
        {
            const vect2f d = p - m_cursor;
            if (d.x * d.x + d.y * d.y < reach * reach)
            {
                if (!m_hoverText.empty())
                    m_hoverText += ",";
                m_hoverText += std::to_string(i);
                break;
            }
        }
    }
    if (m_dragging)
    {
        // m_cursor is in dump units and goes stale once the centre moves, so it is taken again
        // under the present view first. If the grabbed point is x 100 and the cursor now reads
        // 110, the centre moves by -10 and the next reading is 100 again, a shift of zero. A stale
        // cursor would add the same shift on each step.
        GetStateStack().ResendMousePosition();
        m_viewCentre += m_dragStart - m_cursor;
    }
    return true;
}

template <class Match> void CPolyDebugGameState::SeekNext(Match match)
{
    const std::vector<XEvent>& events = m_dump.GetEvents();
    const int count = static_cast<int>(events.size());
    if (count == 0)
        return;
    // Starting one past the current event lets a repeated key press move on. The i >= 0 test is
    // needed because OnKey leaves m_currentEvent unclamped while the dump is empty, so it can be
    // well below zero when a later load brings events.
    for (int i = m_currentEvent + 1; i < count; ++i)
    {
        if (i >= 0 && match(events[i]))
        {
            m_currentEvent = i;
            return;
        }
    }
    m_currentEvent = count - 1;
}

void CPolyDebugGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (pressed)
    {
        // The steps may leave the valid range here; the clamp after the switch brings them back,
        // so ten back from event 3 gives -7 and then 0.
        switch (key)
        {
        case SDLK_ESCAPE:
            GetStateStack().Back();
            break;
        case SDLK_COMMA:
            m_currentEvent -= 10;
            break;
        case SDLK_PERIOD:
            m_currentEvent += 10;
            break;
        case SDLK_LEFTBRACKET:
            m_currentEvent -= 1;
            break;
        case SDLK_RIGHTBRACKET:
            m_currentEvent += 1;
            break;
        case SDLK_b:
            m_currentEvent = 0;
            break;
        case SDLK_c:
            FitView();
            break;
        case SDLK_l:
            LoadDump();
            break;
        case SDLK_p:
            SeekNext([](const XEvent& e) { return e.action == kPolyConstructStart; });
            break;
        case SDLK_s:
            SeekNext([](const XEvent& e) { return e.action == kScanned; });
            break;
        case SDLK_x:
            SeekNext([](const XEvent& e) { return e.action == kScanned && e.type == kCrossPoint; });
            break;
        default:
            break;
        }
    }
    // Counted after the switch because a reload may have changed the number of events.
    const int count = static_cast<int>(m_dump.GetEvents().size());
    if (count == 0)
        return;
    m_currentEvent = std::max(0, std::min(count - 1, m_currentEvent));
    if (m_dump.GetEvents()[m_currentEvent].action == kScanned)
        m_lastScannedEvent = m_currentEvent;
}

void CPolyDebugGameState::Enter(int)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Blending for premultiplied colours: the drawn colour is added in full, and alpha only sets
    // how much of what lies beneath is kept.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
}

void CPolyDebugGameState::DrawSegment(int index) const
{
    if (!m_dump.HasSegment(index))
        return;
    const Segment& segment = m_dump.GetSegments()[index];
    glBegin(GL_LINES);
    glVertex2f(segment.GetStart().x, segment.GetStart().y);
    glVertex2f(segment.GetEnd().x, segment.GetEnd().y);
    glEnd();
}

void CPolyDebugGameState::ApplyView() const
{
    // GL applies the last call to a vertex first: scale, then shift by the centre, then move to
    // mid-screen. The centre is multiplied by the scale because its shift acts on coordinates that
    // are already scaled.
    glTranslatef(static_cast<float>(GetScreenWidth() / 2), static_cast<float>(GetScreenHeight() / 2), 0.0f);
    glTranslatef(-m_viewCentre.x * m_scale, -m_viewCentre.y * m_scale, 0.0f);
    glScalef(m_scale, m_scale, 1.0f);
}

bool CPolyDebugGameState::Draw(int)
{
    const float height = static_cast<float>(GetScreenHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPushMatrix();
    ApplyView();
    const std::vector<CPolygon>& polygons = m_dump.GetPolygons();
    // Drawn from last to first, so polygon 0 ends up on top. Polygon 7 takes colour 7 % 6 = 1.
    for (int i = static_cast<int>(polygons.size()) - 1; i >= 0; --i)
    {
        const float* c = kPolygonColours[i % 6];
        glColor4f(c[0], c[1], c[2], 0.5f);
        polygons[i].DrawOutline(3, polygons[i].IsClockwise() ? kHoverPixels / m_scale : 0.0f);
    }
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    for (int i = 0; i < static_cast<int>(m_dump.GetSegments().size()); ++i)
        DrawSegment(i);
    glPopMatrix();

    // The hover text lies under the current event's marks.
    CFont* font = CFontManager::GetInstance().GetFont(kFontId);
    // Without a font the texts and labels are left out, while the event's marks are still drawn.
    const float lineHeight = font ? static_cast<float>(font->GetLineHeight()) : 20.0f;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (font && !m_hoverText.empty())
        DrawText(font, m_hoverText, kTextMargin, kTextMargin + lineHeight);

    const std::vector<XEvent>& events = m_dump.GetEvents();
    if (m_currentEvent < 0 || m_currentEvent >= static_cast<int>(events.size()))
        return true;
    const XEvent& event = events[m_currentEvent];
    // The text left its glyphs bound; the marks are flat colour.
    glBindTexture(GL_TEXTURE_2D, 0);
    glPushMatrix();
    ApplyView();
    DrawEvent(event);
    glPopMatrix();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (font)
    {
        // The counter is shown from one: event 0 of 30 reads "1/30".
        const std::string lines[] = {std::to_string(m_currentEvent + 1) + "/" + std::to_string(events.size()),
                                     event.action, event.type};
        float y = height - kTextMargin;
        for (const std::string& line : lines)
        {
            // y drops before each line, so a height of 600 and a line height of 20 put the lines
            // at 570, 550 and 530. An empty action or type still takes up its line.
            y -= lineHeight;
            DrawText(font, line, kTextMargin, y);
        }
    }
    return true;
}

void CPolyDebugGameState::DrawEvent(const XEvent& event)
{
    const float width = static_cast<float>(GetScreenWidth());
    const float height = static_cast<float>(GetScreenHeight());
    const std::vector<XEvent>& events = m_dump.GetEvents();
    // Stepping back onto an event that is not scanned leaves m_lastScannedEvent where it was, and
    // a shorter reload can then leave it past the end, hence the upper bound.
    if (m_lastScannedEvent >= 0 && m_lastScannedEvent < static_cast<int>(events.size()))
    {
        // The vertical line marks the sweep position.
        const vect2f at = events[m_lastScannedEvent].position;
        if (event.type == kCrossPoint)
            glColor4f(0.7f, 0.0f, 0.0f, 0.7f);
        else
            glColor4f(0.7f, 0.7f, 0.7f, 0.7f);
        // The cross-hair is two thin rectangles sized in dump units. Each arm is a full screen
        // long on either side of the point, so it reaches both edges wherever the point is in
        // view.
        const float thin = kCrossHairPixels / m_scale;
        DrawRect(
            rectf(at.x - thin * 0.5f, at.x + thin * 0.5f, at.y - height / m_scale, at.y + height / m_scale),
            true);
        DrawRect(
            rectf(at.x - width / m_scale, at.x + width / m_scale, at.y - thin * 0.5f, at.y + thin * 0.5f),
            true);
    }
    if (!m_dump.GetSegments().empty())
    {
        glLineWidth(6.0f);
        glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
        // An index of "none" draws nothing. These wide blue lines go first, so a segment that is
        // also in the sweepline keeps a blue rim around its narrower cyan line.
        DrawSegment(event.segIdx);
        DrawSegment(event.segIdx2);
        CFont* font = CFontManager::GetInstance().GetFont(kFontId);
        for (size_t k = 0; k < event.sweepline.size(); ++k)
        {
            const int s = event.sweepline[k];
            if (!m_dump.HasSegment(s))
                continue;
            glLineWidth(4.0f);
            glColor4f(0.0f, 1.0f, 1.0f, 0.3f);
            DrawSegment(s);
            glLineWidth(1.0f);
            // Red is for the label; the next entry sets its own colour and width again.
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            if (!font)
                continue;
            // The label is its place in the sweep structure, at a fixed pixel size.
            const Segment& segment = m_dump.GetSegments()[s];
            const vect2f middle = (segment.GetStart() + segment.GetEnd()) * 0.5f;
            CTextMesh label(font, std::to_string(k), 0);
            const rectf bounds = label.GetBounds();
            glPushMatrix();
            // Read from the last call up: the label's middle goes to the origin in pixels, the
            // inverse scale cancels ApplyView, and the result moves to the segment's middle.
            // Another order would scale the offsets wrongly.
            glTranslatef(middle.x, middle.y, 0.0f);
            glScalef(1.0f / m_scale, 1.0f / m_scale, 1.0f);
            glTranslatef(-(bounds.minX + bounds.maxX) * 0.5f, -(bounds.minY + bounds.maxY) * 0.5f, 0.0f);
            label.Draw();
            glPopMatrix();
        }
        glLineWidth(1.0f);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    // The ring sits at the event's own position, which differs from the cross-hair when the last
    // scanned event is another one.
    glTranslatef(event.position.x, event.position.y, 0.0f);
    DrawCircle(kEventRingPixels / m_scale, false);
    glPopMatrix();
}
