#pragma once

#include "engine/Matrix3f.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "ui/UIElement.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

// A filled shape of any outline, from a "path" of a screen file (the research
// dialog's highlight around the chosen button). The outline is flattened,
// cut into triangles and given a 1.5-pixel soft edge once, at load; a frame
// only draws the prepared vertices. Pointer tests use the exact outline
// (even-odd), so an irregular shape reacts only inside itself. A second left
// press inside the double-click window reports onactivate instead of onclick.
class CUIPolygon : public CUIElement
{
public:
    struct Vertex
    {
        float x, y, alpha;
    };

    explicit CUIPolygon(CUIParent* parent);

    void Update(int dt) override;
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override;
    CUIPolygon* ToCUIPolygon() override { return this; }

    // Reads the element's path data and its own transform; curves are
    // flattened in steps of 5 units. The outline is made clockwise.
    void LoadPath(const TiXmlElement* element);
    // Replaces the outline (code-built shapes and tests); made clockwise.
    void SetPoints(const std::vector<vect2f>& points);
    // Keeps the outline clockwise when the matrix mirrors it.
    void TransformPoints(const matrix3f& transform);
    // Ear clipping of the outline into m_fillVertices. An outline that cannot
    // be cut completely (self-crossing, degenerate) keeps the triangles found
    // before the search ran out.
    void Triangulate();
    // The soft edge: one strip around the outline, opaque on it and clear
    // 1.5 units outside.
    void BuildEdge();

    void SetOffset(const vect2f& offset) { m_offset = offset; }
    vect2f GetOffset() const { return m_offset; }
    rectf GetLocalBounds() const { return m_localBounds; }
    // Shoelace sum; negative for a clockwise outline (y up).
    float GetSignedArea() const;
    bool IsClockwise() const { return GetSignedArea() < 0.0f; }
    float GetArea() const;
    // Even-odd test against the outline, in the parent's coordinates.
    bool Contains(const vect2f& point) const;

    const std::vector<vect2f>& GetPoints() const { return m_points; }
    const std::vector<Vertex>& GetFillVertices() const { return m_fillVertices; }
    const std::vector<Vertex>& GetEdgeVertices() const { return m_edgeVertices; }

private:
    void MakeClockwise();
    void UpdateBounds();

    int32_t m_dblClickTimeout = 0;
    int32_t m_clickTimer = 0;
    bool m_hover = false;
    std::vector<vect2f> m_points;
    std::vector<Vertex> m_fillVertices;
    std::vector<Vertex> m_edgeVertices;
    rectf m_localBounds;
    vect2f m_offset;
};
