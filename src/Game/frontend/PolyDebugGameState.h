#pragma once

#include "engine/GameState.h"
#include "engine/Vect2f.h"
#include "frontend/PolyBoolDump.h"

#include <string>

// A developer's viewer for the sweep of the polygon boolean operations
// (game-state kind 5): reads their dump ("CPolyBoolOps.xml" in the working
// folder) and steps through the sweep events one at a time, showing the
// segments involved, the sweep-line status, the sweep position and the
// polygons. No widgets: immediate-mode lines and text, driven by keys and the
// mouse. The last good dump stays shown when a reload fails.
//
// Keys: Escape back; "[" "]" one event, "," "." ten; "b" the first; "s" the
// next scanned event, "x" the next scanned cross point, "p" the next polygon
// construction; "c" fits the view; "l" reloads. The left button pans.
class CPolyDebugGameState : public CGameState
{
public:
    static const char* const kFontId; // "Orbitron-normal-normal-bold-20px"

    // Reads the dump at once; path is the working folder's dump unless a test names another.
    CPolyDebugGameState(IGameStateHost* host, const CParamMap& params,
                        const std::string& path = CPolyBoolDump::kFileName);

    bool Draw(int elapsedMs) override;
    bool Update(int stepMs) override;
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnMouseMove(uint16_t x, uint16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void Enter(int mode) override;

    // Reads the file again; the old dump stays when it cannot be read.
    void LoadDump();
    // The view fits every segment, with a margin.
    void FitView();
    // The dump point under a window pixel (y up).
    vect2f ScreenToWorld(int x, int y) const;

    const CPolyBoolDump& GetDump() const { return m_dump; }
    int GetCurrentEvent() const { return m_currentEvent; }
    int GetLastScannedEvent() const { return m_lastScannedEvent; }
    float GetScale() const { return m_scale; }
    const vect2f& GetViewCentre() const { return m_viewCentre; }
    const std::string& GetHoverText() const { return m_hoverText; }

private:
    // From dump units to the screen's pixels around the view centre.
    void ApplyView() const;
    // One GL line; nothing for an index that names no segment.
    void DrawSegment(int index) const;
    void DrawEvent(const XEvent& event);
    // The first event after the current one that matches, else the last.
    template <class Match> void SeekNext(Match match);

    std::string m_path;
    CPolyBoolDump m_dump;
    int m_currentEvent = -1;
    int m_lastScannedEvent = -1;
    float m_scale = 1.0f;
    vect2f m_viewCentre;
    vect2f m_cursor;
    vect2f m_dragStart;
    bool m_dragging = false;
    std::string m_hoverText;
};
