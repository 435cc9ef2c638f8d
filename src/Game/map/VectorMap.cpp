/*
 * Turns the outlines of a level drawing, or outlines passed in ready made, into a map with wall
 * trims, wall segments, segment grids and a navigation graph. Both imports take the same course:
 * clear, collect outlines, normalize their winding, shift them to the origin, check the size,
 * rebuild. Outlines and masks are the source data, from which Rebuild derives the rest and can do
 * so again. The grids and the path graph point into the segments and the triangulation, so
 * building and clearing follow a fixed order.
 */
#include "map/VectorMap.h"

#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/ScriptBudget.h"
#include "engine/XmlFile.h"
#include "map/LevelSkin.h"

#include <algorithm>
#include <cmath>
#include <luabind/object.hpp>
#include <string>
#include <tinyxml.h>

namespace
{
// Outlines with fewer points enclose nothing and would only confuse the
// floor triangulation (the first outline is the floor).
constexpr int kMinOutlinePoints = 3;
constexpr int kExportIdBase = 5000;
// Where the edge trims sit across a wall edge: wholly outside the clockwise
// block, centred on the edge, or wholly inside.
constexpr float kOuterTrimOffset = 1.0f;
constexpr float kMiddleTrimOffset = 0.5f;
constexpr float kInnerTrimOffset = 0.0f;
} // namespace

CVectorMap::CVectorMap(IMapOwner* owner) : m_owner(owner) {}

// Goes through Clear so that the grids and the path graph are emptied before what they point into,
// whatever order the members are declared in.
CVectorMap::~CVectorMap()
{
    Clear();
}

void CVectorMap::ResetSize()
{
    m_width = 0.0f;
    m_height = 0.0f;
}

// Drops the outlines and all that was derived from them; the skin stays, so the next import
// dresses its walls with it.
void CVectorMap::Clear()
{
    ResetSize();
    m_svgTransform.SetIdentity();
    m_offsetTransform.SetIdentity();
    m_polygons.clear();
    m_masks.clear();
    m_wallCorners.clear();
    ClearDerived();
}

void CVectorMap::ClearDerived()
{
    // The grids and the path graph point into the segments and the
    // triangulation: they go first.
    for (auto& grid : m_segmentGrids)
        grid->Clear();
    m_segmentGrids.clear();
    m_pathGraph.Clear();
    m_wallSegments.clear();
    // An existing triangulation makes BuildNavigation return at once, so without this reset a
    // rebuild would keep the old navigation.
    m_triangulation.reset();
}

std::string CVectorMap::GetTrimMethod() const
{
    return CConstantManager::GetInstance().GetString("TrimMethod", "");
}

// Without a skin the result is an invalid object, which sends ApplyWallMaterial to its plain-table
// branch.
luabind::object CVectorMap::GetLevelSkinTable() const
{
    return m_skin ? m_skin->GetLevelSkinTable() : luabind::object();
}

// Called while a drawing is imported, not by Rebuild: a skin changed later does not reach outlines
// already loaded, and ImportPolygons keeps the material its caller set. The solid flag set here
// decides whether an outline gives wall segments.
void CVectorMap::ApplyWallMaterial(CPolygon& polygon) const
{
    const luabind::object table = GetLevelSkinTable();
    if (table.is_valid())
    {
        polygon.ApplyMaterial(kWallMaterial, table);
        return;
    }
    // A skin held as a plain table (the map tools' and tests') gives the same
    // fields without a script; one without the material leaves every
    // default: the empty group and texture, opaque black, not solid.
    LevelMaterial material;
    if (!m_skin || !m_skin->FindMaterial(kWallMaterial, material))
        material = LevelMaterial();
    polygon.SetTrimGroup(material.trimGroup);
    polygon.SetTexture(material.texture);
    polygon.SetColour(
        CColour(material.colour[0], material.colour[1], material.colour[2], material.colour[3]));
    polygon.SetFlag(PF_SOLID, material.solid);
}

// Walks a group depth first and appends its paths to `out`, multiplying the transforms of nested
// groups on the way down. Elements other than groups and paths, such as a rect, are skipped.
// `pointCount` is the caller's running total, shared by nested groups and by both layers.
void CVectorMap::ImportSvgGroup(const TiXmlElement* element, const matrix3f& inherited,
                                std::vector<std::unique_ptr<CPolygon>>& out, size_t& pointCount) const
{
    matrix3f transform = inherited;
    if (const char* text = element->Attribute("transform"))
        transform = ParseSVGTransform(text) * inherited;

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->ValueStr();
        // Tested before a child is read, so the path that crosses the limit is still kept whole.
        if (pointCount >= kMaxLevelPoints)
        {
            CLog::GetInstance().Printf("CVectorMap: more than %u outline points in the level drawing; the "
                                       "rest of it is ignored",
                                       static_cast<unsigned>(kMaxLevelPoints));
            pointCount = kMaxLevelPoints + 1; // said once
            return;
        }
        if (name == "g" || name == "svg:g")
        {
            ImportSvgGroup(child, transform, out, pointCount);
        }
        else if (name == "path" || name == "svg:path")
        {
            auto polygon = std::make_unique<CPolygon>();
            polygon->ReadSVGPath(child);
            pointCount += polygon->GetPointCount();
            ApplyWallMaterial(*polygon);
            polygon->Transform(transform);
            out.push_back(std::move(polygon));
        }
    }
}

// Returns false in three states: an unreadable drawing leaves an empty map with grids, one too
// large leaves a cleared map without grids, and a floor that cannot be triangulated leaves
// outlines, trims and grids but no navigation.
bool CVectorMap::ImportSvgLevel(const std::string& fileName)
{
    Clear();
    TiXmlDocument document;
    bool readable = true;
    if (!LoadXmlDataFile(fileName, document) && document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
    {
        CLog::GetInstance().Printf("CVectorMap::ImportSvgLevel: cannot read the level drawing %s",
                                   fileName.c_str());
        readable = false;
    }
    else if (document.Error())
    {
        CLog::GetInstance().Printf("CVectorMap::ImportSvgLevel: %s is not XML (%s)", fileName.c_str(),
                                   document.ErrorDesc());
        readable = false;
    }
    if (!readable)
    {
        // The map of no drawing at all: the margins alone, 60 by 60, with
        // its (empty) segment grids, so that every query still has a map.
        FitBounds();
        Rebuild();
        return false;
    }

    // Only the prefixed root flips y: level files saved by our tools carry it.
    if (const TiXmlElement* root = document.FirstChildElement("svg:svg"))
    {
        // With a height of 600, a point at y 100 lands at 500. A root without a readable height
        // leaves the transform at identity.
        double height = 0.0;
        if (root->QueryDoubleAttribute("height", &height) == TIXML_SUCCESS)
            m_svgTransform = matrix3f(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, static_cast<float>(height));
    }

    size_t pointCount = 0;
    // Files written with or without the "svg:" prefixes import the same way.
    const std::pair<const char*, const char*> passes[] = {{"svg", "g"}, {"svg:svg", "svg:g"}};
    // At the top level the prefix of root and group must match. Just the root's direct groups are
    // looked at, and their labels must be exactly "Map" or "Masks"; several groups with one label
    // add to the same list.
    for (const auto& pass : passes)
    {
        const TiXmlElement* root = document.FirstChildElement(pass.first);
        if (!root)
            continue;
        for (const TiXmlElement* group = root->FirstChildElement(pass.second); group;
             group = group->NextSiblingElement(pass.second))
        {
            const char* label = group->Attribute("inkscape:label");
            const std::string text = label ? label : "";
            if (text == "Map")
                ImportSvgGroup(group, matrix3f::Identity(), m_polygons, pointCount);
            else if (text == "Masks")
                ImportSvgGroup(group, matrix3f::Identity(), m_masks, pointCount);
        }
    }

    for (auto* list : {&m_polygons, &m_masks})
    {
        std::vector<std::unique_ptr<CPolygon>> kept;
        for (auto& polygon : *list)
        {
            // The points are counted after simplification, which can itself bring an outline below
            // three. The flip can also turn the winding round, so NormalizeWinding has to wait
            // until this loop is done.
            polygon->Transform(m_svgTransform);
            polygon->SimplifyByArea();
            if (polygon->GetPointCount() < kMinOutlinePoints)
            {
                CLog::GetInstance().Printf("CVectorMap::ImportSvgLevel: %s: dropped an outline of %d points",
                                           fileName.c_str(), polygon->GetPointCount());
                continue;
            }
            kept.push_back(std::move(polygon));
        }
        list->swap(kept);
    }
    if (m_polygons.empty())
        CLog::GetInstance().Printf("CVectorMap::ImportSvgLevel: %s has no outline in its \"Map\" layer",
                                   fileName.c_str());

    // The winding must be settled before Rebuild, whose edge trims rely on it, and FitBounds must
    // precede the size check because it sets the width and height.
    NormalizeWinding();
    FitBounds();
    if (!HasSizeTheGameCanHold(fileName))
    {
        Clear();
        return false;
    }
    if (!Rebuild())
    {
        CLog::GetInstance().Printf(
            "CVectorMap::ImportSvgLevel: the level %s failed: its floor has no navigation", fileName.c_str());
        return false;
    }
    return true;
}

// Takes the outlines by value and moves them in. Unlike the SVG import it neither simplifies them
// nor applies a transform or material; those with fewer than three points are dropped without a
// log line.
bool CVectorMap::ImportPolygons(std::vector<CPolygon> polygons, std::vector<CPolygon> masks)
{
    Clear();
    for (CPolygon& polygon : polygons)
    {
        if (polygon.GetPointCount() >= kMinOutlinePoints)
            m_polygons.push_back(std::make_unique<CPolygon>(std::move(polygon)));
    }
    for (CPolygon& mask : masks)
    {
        if (mask.GetPointCount() >= kMinOutlinePoints)
            m_masks.push_back(std::make_unique<CPolygon>(std::move(mask)));
    }
    for (auto* list : {&m_polygons, &m_masks})
    {
        // NormalizeWinding and FitBounds read the stored bounds, so these must match the points
        // first.
        for (auto& polygon : *list)
            polygon->ComputeBounds();
    }
    NormalizeWinding();
    FitBounds();
    if (!HasSizeTheGameCanHold("(outlines)"))
    {
        Clear();
        return false;
    }
    return Rebuild();
}

bool CVectorMap::HasSizeTheGameCanHold(const std::string& fileName) const
{
    // Written so that NaN and infinite sizes fail too.
    if (m_width <= kMaxLevelSide && m_height <= kMaxLevelSide)
        return true;
    CLog::GetInstance().Printf("CVectorMap: the level %s is %g x %g units; the game holds at most %g x %g",
                               fileName.c_str(), m_width, m_height, kMaxLevelSide, kMaxLevelSide);
    return false;
}

// The steps depend on their order: old results go first, and the segments must exist before the
// grids that store pointers to them. A false result concerns navigation alone; trims, segments and
// grids are in place either way.
bool CVectorMap::Rebuild()
{
    ClearDerived();
    ApplyWallTrims();
    BuildWallSegments();
    BuildSegmentGrids();
    // Held until after the charge, so that a rebuild whose navigation fails is paid for as well.
    const bool navigable = BuildNavigation();
    // A script that has the map rebuilt (LoadSVG, Randomize) pays for it from
    // its budget, as much as about the same time of Lua would cost: a loop of
    // rebuilds then ends like any other endless loop.
    CScriptBudget::ChargeRunningScript(RebuildWork() * kInstructionsPerRebuildUnit);
    return navigable;
}

long long CVectorMap::RebuildWork() const
{
    // What the rebuild made, each unit roughly alike in cost: grid cells
    // cleared and filled, walls listed in the grids, triangles, outline points.
    long long units = 0;
    for (const auto& grid : m_segmentGrids)
        units += static_cast<long long>(grid->GetColumns()) * grid->GetRows();
    // Each wall is inserted into each grid, so 200 walls in seven grids count as 1400 units. The
    // casts keep the products out of int range trouble.
    units += static_cast<long long>(m_wallSegments.size()) * static_cast<long long>(m_segmentGrids.size());
    const CTriangleGrid& triangles = m_pathGraph.GetTriangleGrid();
    units += static_cast<long long>(triangles.GetColumns()) * triangles.GetRows();
    units += kRebuildUnitsPerTriangle * static_cast<long long>(m_pathGraph.GetTriangles().size());
    for (const auto* list : {&m_polygons, &m_masks})
    {
        for (const auto& polygon : *list)
            units += polygon->GetPointCount();
    }
    return units;
}

void CVectorMap::ApplyWallTrims()
{
    // Read at every rebuild, so a changed method shows on the next one. Any
    // text but the five (letter case included) dresses nothing.
    const std::string method = GetTrimMethod();
    for (auto& polygon : m_polygons)
    {
        polygon->BuildFillTriangles();
        if (method == "overlapped")
            polygon->BuildOverlappedTrims();
        else if (method == "outer")
            polygon->BuildEdgeTrims(kOuterTrimOffset, CPolygon::kTrimPieceSize);
        else if (method == "middle")
            polygon->BuildEdgeTrims(kMiddleTrimOffset, CPolygon::kTrimPieceSize);
        else if (method == "inner")
            polygon->BuildEdgeTrims(kInnerTrimOffset, CPolygon::kTrimPieceSize);
        else if (method == "sparse")
            polygon->BuildSparseTrims();
        else
            polygon->GetTrimStrip().clear();
    }
    // Masks get their fill and band whatever the trim method is.
    for (auto& mask : m_masks)
    {
        mask->BuildFillTriangles();
        mask->BuildMaskBand();
    }
}

// An outline of n points gives n segments, the last one closing it. Outlines that are not solid
// are left out here but still go into the floor triangulation. The segments are held by pointer,
// so their addresses stay valid for the grids while the vector grows.
void CVectorMap::BuildWallSegments()
{
    for (const auto& polygon : m_polygons)
    {
        if (!polygon->HasFlag(PF_SOLID))
            continue;
        const int n = polygon->GetPointCount();
        for (int i = 0; i < n; ++i)
            m_wallSegments.push_back(
                std::make_unique<Segment>(polygon->GetPoint(i), polygon->GetNextPoint(i)));
    }
}

void CVectorMap::BuildSegmentGrids()
{
    const float largest = std::max(m_width, m_height);
    // Grid k answers radii up to 2^k; its cells only grow past that when the
    // map would need more than kMaxGridCells of them.
    const float leastCell = UniformGridSize::CellSizeWithin(1.0f, m_width, m_height);
    // A map of 100 by 60 gets cell sizes 1, 2, 4 and so on up to 64, as far as kMaxLevelSide
    // allows. At 4096 by 2048, cells of 1 would number 8388608, over the limit of 4194304, so the
    // least cell is 2. Grids 0 and 1 then both use it, and the index still gives the radius.
    for (float cellSize = 1.0f; cellSize <= std::min(largest, kMaxLevelSide); cellSize *= 2.0f)
    {
        auto grid = std::make_unique<CSegmentGrid>();
        grid->Init(std::max(cellSize, leastCell), m_width, m_height);
        for (const auto& segment : m_wallSegments)
            grid->InsertSegment(segment.get());
        m_segmentGrids.push_back(std::move(grid));
    }
}

// Nothing to do counts as success: a map without outlines, or one already triangulated, returns
// true.
bool CVectorMap::BuildNavigation()
{
    if (m_triangulation || m_polygons.empty())
        return true;
    std::vector<std::vector<vect2f>> contours;
    contours.reserve(m_polygons.size());
    for (const auto& polygon : m_polygons)
        contours.push_back(polygon->GetPoints());
    // Kept local until it succeeds, so a failure leaves the member null and the path graph as
    // ClearDerived left it.
    auto triangulation = std::make_unique<CFloorTriangulation>();
    if (!triangulation->Triangulate(contours))
    {
        CLog::GetInstance().Printf("CVectorMap::BuildNavigation: cannot triangulate a floor of %d outlines",
                                   static_cast<int>(contours.size()));
        return false;
    }
    m_pathGraph.Build(*triangulation, m_width, m_height);
    // Moving the pointer does not move the triangulation itself, so what the path graph points to
    // stays where it is.
    m_triangulation = std::move(triangulation);
    return true;
}

// Makes the walls and masks clockwise and the largest outline, taken as the floor's border,
// counterclockwise. Size means the bounding box: one of 100 by 80 (8000) beats a block of 20 by 20
// (400) even if its outline encloses little. On a tie the earlier outline wins.
void CVectorMap::NormalizeWinding()
{
    int largest = -1;
    // Starts below zero so that an outline with an empty box can still be chosen.
    float largestArea = -1.0f;
    for (size_t i = 0; i < m_polygons.size(); ++i)
    {
        CPolygon& polygon = *m_polygons[i];
        const rectf bounds = polygon.GetBounds();
        const float area = std::fabs(bounds.maxX - bounds.minX) * (bounds.maxY - bounds.minY);
        if (area > largestArea)
        {
            largestArea = area;
            largest = static_cast<int>(i);
        }
        if (!polygon.IsClockwise())
            polygon.Reverse();
    }
    if (largest >= 0 && m_polygons[largest]->IsClockwise())
        m_polygons[largest]->Reverse();
    for (auto& mask : m_masks)
    {
        if (!mask->IsClockwise())
            mask->Reverse();
    }
}

// Shifts the map so that its lower bounds, margin included, lie at the origin, where the grids
// begin. With a margin of 30, outlines from x -10 to 90 move by 40: they then start at 30 and the
// width is 160. Masks move along but do not count towards the size.
void CVectorMap::FitBounds()
{
    rectf r;
    for (size_t i = 0; i < m_polygons.size(); ++i)
    {
        const rectf b = m_polygons[i]->GetBounds();
        // The first box is taken as it is; a union with the default rectangle would pull that
        // one's position into the bounds.
        r = i == 0 ? b : r.Union(b);
    }
    r.minX -= kFitMargin;
    r.maxX += kFitMargin;
    r.minY -= kFitMargin;
    r.maxY += kFitMargin;
    const matrix3f shift = MakeTranslation(-r.minX, -r.minY);
    // Collects the shift, so that the member still tells how far the outlines were moved after
    // import.
    m_offsetTransform = m_offsetTransform * shift;
    for (auto* list : {&m_polygons, &m_masks})
    {
        for (auto& polygon : *list)
            polygon->Transform(shift);
    }
    m_width = std::fabs(r.maxX - r.minX);
    m_height = r.maxY - r.minY;
}

// The caller owns the returned element, which in turn owns the children linked to it. Masks are
// not written.
TiXmlElement* CVectorMap::WriteXML() const
{
    TiXmlElement* element = new TiXmlElement("VectorMap");
    for (const auto& polygon : m_polygons)
        element->LinkEndChild(polygon->WriteXML());
    return element;
}

void CVectorMap::ExportSvgPaths(TiXmlElement* element) const
{
    // Counterclockwise outlines go first, which after NormalizeWinding means the floor; SVG paints
    // later elements over earlier ones, so the wall blocks end up on top of it.
    for (bool clockwise : {false, true})
    {
        for (size_t i = 0; i < m_polygons.size(); ++i)
        {
            if (m_polygons[i]->IsClockwise() != clockwise)
                continue;
            TiXmlElement* path = m_polygons[i]->WriteSVGPath();
            // The id comes from the place in the list, not from the order of writing: outline 3 is
            // "path5003" in either pass.
            path->SetAttribute("id", "path" + std::to_string(static_cast<int>(i) + kExportIdBase));
            element->LinkEndChild(path);
        }
    }
}
