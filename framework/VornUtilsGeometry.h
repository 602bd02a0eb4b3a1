#pragma once

// Polygon geometry in the plane: angles, inside tests, corner smoothing,
// triangulation, areas, line and segment tests, Bezier curves, polygon
// simplification and cutting, and outline and highlight meshes. Polygons
// are closed (the last point joins the first); x runs right and y up, so
// counter-clockwise is a positive cross product. Functions that take 3D
// points ignore z and give z = 0. All functions are pure.

#include <vector>

#include "engine/core/Math.h"

// Ring of the vertices still to be triangulated.
struct PtIndex
{
    int index = 0;
    PtIndex* next = nullptr;
    PtIndex* prev = nullptr;
};

// Ring used by OptimizePolygon2D.
struct Vector2Node
{
    engine::Vec2 point;
    Vector2Node* next = nullptr;
};

// Ring of a polygon being cut, with the cut points inserted. pos is in the
// polygon's coordinates, invPos in the cut line's frame.
struct PolygonCutPoint
{
    engine::Vec2 pos;
    engine::Vec2 invPos;
    PolygonCutPoint* next = nullptr;
    PolygonCutPoint* prev = nullptr;
};

// One piece produced by a cut; Side is 1 left of the cut line, -1 right of
// it, 0 not known.
struct PolygonPointSet
{
    std::vector<engine::Vec2> Points;
    int Side = 0;
};

// Vertex data of an outline or highlight mesh (no renderer objects).
struct PolygonMesh
{
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> uvs;
    std::vector<int> triangles;
};

struct VornUtilsGeometry
{
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;

    // Signed angle from one vector to another in degrees, -180..180,
    // positive counter-clockwise; opposite vectors give -180, a zero vector
    // -90.
    static float CalcIncludedAngle2D(Vec2 from, Vec2 to);

    // Every corner replaced by a quadratic Bezier arc of precision + 1
    // points (range clamped to 0..1, precision at least 1).
    static std::vector<Vec3> SmoothingPolygon2D(const std::vector<Vec3>& points, float range, int precision,
                                                bool cornerEquidistance);

    // Ear-clipping triangulation: 3 (n - 2) indices. False, with triangles
    // left empty, for fewer than three points.
    static bool Polygon2Triangles2D(const std::vector<Vec3>& points, std::vector<int>& triangles);
    static bool Polygon2Triangles2D(const std::vector<Vec2>& points, std::vector<int>& triangles);

    // Even-odd inside test; on the unit square the right and bottom edges
    // count as inside, the left and top edges as outside.
    static bool IsPointInPoly2D(Vec2 point, const std::vector<Vec2>& poly);

    // (start - p) x (end - p): 0 on the line, positive when start, end, p
    // run counter-clockwise.
    static float IsPointOnLine2D(Vec2 p, Vec2 start, Vec2 end);
    static float CalcTriangleArea2D(Vec2 p1, Vec2 p2, Vec2 p3);
    static float CalcTriangleArea2D(Vec2 p1, Vec2 p2, Vec3 p3);
    static float CalcPolygonArea2D(const std::vector<Vec2>& points);
    // Parallel lines give non-finite coordinates.
    static Vec2 CalcLineIntersection2D(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4);
    static double mult(Vec2 a, Vec2 b, Vec2 c);
    // Touching and collinear overlapping segments count as meeting.
    static bool IsLineSegmentIntersect(Vec2 aa, Vec2 bb, Vec2 cc, Vec2 dd);
    // Foot of the perpendicular strictly inside the segment, and the signed
    // distance (positive left of start -> end).
    static bool ClosestPointOnLine2D(Vec2 point, Vec2 start, Vec2 end, Vec2& retPoint, float& d);

    // Bezier curve of any degree: precision + 1 points (an empty control
    // list gives an empty curve).
    static std::vector<Vec2> BezierCurve(int precision, const std::vector<Vec2>& points);
    static std::vector<Vec2> BezierCurveWithArray(int precision, const std::vector<Vec2>& points);

    // Removes corners whose triangle with the next two is smaller than
    // optimization (an empty input gives an empty result).
    static std::vector<Vec2> OptimizePolygon2D(const std::vector<Vec2>& inpoints, float optimization);

    // Cuts along the segment start-end into pieces.
    static bool CutPolygon2D(Vec2 start, Vec2 end, const std::vector<Vec2>& points,
                             std::vector<PolygonPointSet>& polygons);
    // Cuts out a strip of the given width along the segment and keeps the
    // pieces larger than minArea.
    static bool CutPolygon2D(Vec2 start, Vec2 end, float cutLineWidth, float minArea, const std::vector<Vec2>& points,
                             std::vector<PolygonPointSet>& polygons);
    static bool HasPolygonCutPointInList(const PolygonCutPoint* point, const std::vector<PolygonCutPoint*>& list);

    // Mitred corner points of a band of the given width around the middle
    // of three points; (0, 0) both unless exactly three are given.
    static void CalcThreePointsIntersection2D(float width, Vec2& up, Vec2& down, const std::vector<Vec2>& threePoints);
    // Band of the given width along a closed polyline; false with an empty
    // mesh for fewer than three points.
    static bool CalcPolygonOutlineBorder2D(const std::vector<Vec2>& linePoints, float width, PolygonMesh& mesh,
                                           bool calcUv);
    // A square at every vertex and a band along every edge (24n vertices and
    // 36n indices, of which the first 8n and 12n are used).
    static void CalcPolygonOutline(const std::vector<Vec2>& polygonPoints, float radius, PolygonMesh& mesh);
    // A band along every edge that faces the light; false with an empty
    // mesh when none does.
    static bool CalcPolygonHighlightArea(const std::vector<Vec2>& points, Vec2 lightDirection, float width,
                                         PolygonMesh& mesh);
};
