/*
 * Works on lists of plane points. Triangulation, simplification and cutting copy the points into
 * linked nodes, relink those in place and read the result back as indices or points. The nodes
 * belong to one call, so no state is kept between calls. Measuring against a line is done in a
 * frame laid along it, where x is progress along the line and the sign of y is the side. Polygon
 * area builds on the triangulation, the strip cut on two plain cuts, and the mitred border on line
 * intersection.
 */
#include "framework/VornUtilsGeometry.h"

#include <algorithm>
#include <cmath>
#include <deque>

using engine::Vec2;
using engine::Vec3;

namespace
{

// A frame with the given origin whose x axis is turned by the given angle.
struct Frame
{
    Vec2 origin;
    float c = 1, s = 0;

    Frame(Vec2 o, float degrees) : origin(o)
    {
        float r = degrees * engine::kDeg2Rad;
        c = std::cos(r);
        s = std::sin(r);
    }
    Vec2 ToLocal(Vec2 p) const
    {
        Vec2 d = p - origin;
        // Rotates by the negative angle, so it undoes ToWorld. With origin (0, 0) and 90 degrees,
        // c is 0 and s is 1, and (0, 2) becomes (2, 0).
        return {c * d.x + s * d.y, -s * d.x + c * d.y};
    }
    Vec2 ToWorld(Vec2 l) const { return origin + Vec2{c * l.x - s * l.y, s * l.x + c * l.y}; }
};

// In this frame start is the origin and end lies on the positive x axis at the segment's length,
// up to rounding. Points left of start -> end have a positive y.
Frame AlongLine(Vec2 start, Vec2 end)
{
    return Frame(start, VornUtilsGeometry::CalcIncludedAngle2D({1, 0}, end - start));
}

// Nodes of one call live in a deque so that pointers stay valid.
template <typename T> T* NewNode(std::deque<T>& pool)
{
    // A deque never moves its elements when it grows at the end; in a vector, growth would leave
    // the links between nodes dangling.
    pool.emplace_back();
    return &pool.back();
}

} // namespace

float VornUtilsGeometry::CalcIncludedAngle2D(Vec2 from, Vec2 to)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    float dot = std::clamp(Vec2::Dot(from.Normalized(), to.Normalized()), -1.0f, 1.0f);
    float a = std::acos(dot) * 57.29578f;
    float c = from.x * to.y - from.y * to.x;
    // acos gives only the size of the angle; the cross product supplies the sign. From (1, 0) to
    // (0, 1) it is 1, giving 90; to (0, -1) it is -1, giving -90. A cross product of 0 takes the
    // negative branch.
    return c > 0 ? a : -a;
}

std::vector<Vec3> VornUtilsGeometry::SmoothingPolygon2D(const std::vector<Vec3>& points, float range, int precision,
                                                        bool cornerEquidistance)
{
    // At most half of each edge is used, so the arcs of two neighbouring corners can meet at the
    // edge's midpoint but not overlap.
    float h = std::clamp(range, 0.0f, 1.0f) * 0.5f;
    int steps = std::max(precision, 1);
    std::vector<Vec3> out;
    size_t n = points.size();
    if (n == 0)
        return out;
    out.reserve(n * size_t(steps + 1));
    for (size_t j = 0; j < n; ++j)
    {
        Vec2 c = points[j].XY();
        Vec2 p = points[(j + n - 1) % n].XY();
        Vec2 q = points[(j + 1) % n].XY();
        Vec2 a = c + (p - c) * h;
        Vec2 b = c + (q - c) * h;
        // The nearer of the two arc ends sets the distance for both. With edges of 10 and 4 and
        // range 1 the ends lie 5 and 2 from the corner, and both become 2.
        if (cornerEquidistance)
        {
            float m = std::min((c - a).Length(), (c - b).Length());
            a = c + (a - c).Normalized() * m;
            b = c + (b - c).Normalized() * m;
        }
        for (int k = 0; k <= steps; ++k)
        {
            float t = (1.0f / float(steps)) * float(k);
            // The nested Lerp is a quadratic Bezier with the corner c as its control point: it
            // starts at a for k = 0 and reaches b at k = steps. With range 0 all three points
            // coincide and the corner is repeated steps + 1 times.
            Vec2 v = Vec2::Lerp(Vec2::Lerp(a, c, t), Vec2::Lerp(c, b, t), t);
            out.push_back(Vec3(v, 0));
        }
    }
    return out;
}

bool VornUtilsGeometry::Polygon2Triangles2D(const std::vector<Vec3>& points, std::vector<int>& triangles)
{
    std::vector<Vec2> flat;
    flat.reserve(points.size());
    for (const Vec3& p : points)
        flat.push_back(p.XY());
    // The flat copy keeps the order, so the indices are valid for the caller's 3D list too.
    return Polygon2Triangles2D(flat, triangles);
}

// Takes the leftmost vertex of a ring again and again: if no other vertex lies in its ear, the ear
// is cut off, otherwise the ring is split in two. The unit square (0,0), (1,0), (1,1), (0,1) first
// emits 0, 1, 3; the ring 3, 1, 2 is left and emitted as it stands.
bool VornUtilsGeometry::Polygon2Triangles2D(const std::vector<Vec2>& points, std::vector<int>& triangles)
{
    triangles.clear();
    size_t n = points.size();
    if (n < 3)
        return false;

    std::deque<PtIndex> pool;
    std::vector<PtIndex*> ring(n);
    for (size_t i = 0; i < n; ++i)
    {
        ring[i] = NewNode(pool);
        ring[i]->index = int(i);
    }
    for (size_t i = 0; i < n; ++i)
    {
        ring[i]->next = ring[(i + 1) % n];
        ring[i]->prev = ring[(i + n - 1) % n];
    }
    // n - 2 triangles of three indices each, so 6 entries for a square. The size is fixed here,
    // and emit drops whatever would go past it.
    triangles.assign(3 * n - 6, 0);
    size_t w = 0;
    auto emit = [&](int a, int b, int c) {
        if (w + 3 > triangles.size())
            return;
        triangles[w++] = a;
        triangles[w++] = b;
        triangles[w++] = c;
    };
    auto pt = [&](const PtIndex* node) { return points[size_t(node->index)]; };

    // Rings still to triangulate; the top is done first, which gives the
    // same order as triangulating the first ring of a split completely
    // before the second.
    std::vector<PtIndex*> pending{ring[0]};
    std::vector<Vec2> ear(3);
    while (!pending.empty())
    {
        PtIndex* s = pending.back();
        pending.pop_back();
        // A ring of three is a finished triangle. Longer rings go on, so below this point the
        // vertices before and after L are distinct and at least one more exists.
        if (s->next->next->next == s)
        {
            emit(s->index, s->next->index, s->prev->index);
            continue;
        }
        // Leftmost vertex; of equal x the first met from s.
        PtIndex* L = s;
        for (PtIndex* v = s->next; v != s; v = v->next)
            if (pt(v).x < pt(L).x)
                L = v;
        // The order L, next, prev is the ring's own order, so the emitted triangle keeps the
        // winding of the input.
        ear[0] = pt(L);
        ear[1] = pt(L->next);
        ear[2] = pt(L->prev);
        // Nearest vertex inside the ear; the first met wins a tie.
        PtIndex* V = nullptr;
        float best = 0;
        PtIndex* v = s;
        do
        {
            if (v != L && v != L->prev && v != L->next && IsPointInPoly2D(pt(v), ear))
            {
                // Squared lengths rank the same as lengths, so no root is needed.
                float d = (pt(v) - pt(L)).SqrLength();
                if (!V || d < best)
                {
                    V = v;
                    best = d;
                }
            }
            v = v->next;
        } while (v != s);

        // Split along the diagonal L-V. Both ends belong to both halves, hence the copies. A ring
        // of 6 may become two of 4, which give 2 + 2 triangles, the same 4 as the whole ring. V is
        // not a neighbour of L, so each half has at least three nodes.
        if (V)
        {
            PtIndex* Lc = NewNode(pool);
            PtIndex* Vc = NewNode(pool);
            Lc->index = L->index;
            Vc->index = V->index;
            // Both neighbours must be read before any relinking, because L->next and V->prev are
            // overwritten below.
            PtIndex* Ln = L->next;
            PtIndex* Vp = V->prev;
            // Ring B: L' -> old L.next ... old V.prev -> V' -> L'.
            Lc->next = Ln;
            Ln->prev = Lc;
            Vp->next = Vc;
            Vc->prev = Vp;
            Vc->next = Lc;
            Lc->prev = Vc;
            // Ring A: L -> V -> old V.next ... old L.prev -> L.
            L->next = V;
            V->prev = L;
            pending.push_back(L);
            // Pushed last, so ring B is finished before ring A.
            pending.push_back(Lc);
        }
        else
        {
            // Empty ear: emit it and close the ring over L with fresh copies of its two
            // neighbours. The ring gets one node shorter, which is why the loop ends. In a ring of
            // four PP and NN are the same node, and the links still come out right.
            emit(L->index, L->next->index, L->prev->index);
            PtIndex* P = L->prev;
            PtIndex* N = L->next;
            PtIndex* Pc = NewNode(pool);
            PtIndex* Nc = NewNode(pool);
            Pc->index = P->index;
            Nc->index = N->index;
            PtIndex* PP = P->prev;
            PtIndex* NN = N->next;
            PP->next = Pc;
            Pc->prev = PP;
            Pc->next = Nc;
            Nc->prev = Pc;
            Nc->next = NN;
            NN->prev = Nc;
            pending.push_back(Pc);
        }
    }
    return true;
}

// Counts the edges crossed by a ray from the point towards negative x; an odd count is inside. For
// (0.5, 0.5) in the unit square only the left edge counts, because the right one crosses at x = 1.
bool VornUtilsGeometry::IsPointInPoly2D(Vec2 point, const std::vector<Vec2>& poly)
{
    bool inside = false;
    size_t n = poly.size();
    if (n == 0)
        return false;
    size_t j = n - 1;
    for (size_t i = 0; i < n; ++i)
    {
        // The test is half-open in y, so a vertex level with the point is not counted twice where
        // the outline passes through it. It also skips horizontal edges, so the division below
        // never has a zero divisor.
        if ((poly[i].y > point.y) != (poly[j].y > point.y))
        {
            float x = poly[i].x + (poly[j].x - poly[i].x) * (poly[i].y - point.y) / (poly[i].y - poly[j].y);
            if (point.x > x)
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

// The value is the distance from the line times the segment's length, not the distance itself: p =
// (0, 2) against (0, 0)-(4, 0) gives 8.
float VornUtilsGeometry::IsPointOnLine2D(Vec2 p, Vec2 start, Vec2 end) { return Vec2::Cross(start - p, end - p); }

float VornUtilsGeometry::CalcTriangleArea2D(Vec2 p1, Vec2 p2, Vec2 p3)
{
    // Shoelace formula; fabs makes the result independent of the winding. (0, 0), (4, 0), (0, 3)
    // gives 12 * 0.5 = 6.
    return std::fabs(p1.x * p2.y + p2.x * p3.y + p1.y * p3.x - p1.x * p3.y - p1.y * p2.x - p2.y * p3.x) * 0.5f;
}

float VornUtilsGeometry::CalcTriangleArea2D(Vec2 p1, Vec2 p2, Vec3 p3) { return CalcTriangleArea2D(p1, p2, p3.XY()); }

float VornUtilsGeometry::CalcPolygonArea2D(const std::vector<Vec2>& points)
{
    if (points.size() < 3)
        return 0;
    if (points.size() == 3)
        return CalcTriangleArea2D(points[0], points[1], points[2]);
    std::vector<int> tri;
    // From four points on, the area is the sum of the triangles' unsigned areas, so it is positive
    // for either winding.
    if (!Polygon2Triangles2D(points, tri))
        return 0;
    float area = 0;
    for (size_t i = 0; i + 2 < tri.size(); i += 3)
        area += CalcTriangleArea2D(points[size_t(tri[i])], points[size_t(tri[i + 1])], points[size_t(tri[i + 2])]);
    return area;
}

// Treats both pairs as endless lines, so the result may lie outside both segments. For (0,0)-(2,2)
// and (0,2)-(2,0), a is 4 and b is -4, so x = 8 / 8 = 1 and y = -8 / -8 = 1.
Vec2 VornUtilsGeometry::CalcLineIntersection2D(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4)
{
    Vec2 d1 = p2 - p1, d2 = p4 - p3;
    float a = d1.y * d2.x;
    float b = d1.x * d2.y;
    float x = (d1.x * d2.x * (p3.y - p1.y) + p1.x * a - p3.x * b) / (a - b);
    float y = (d1.y * d2.y * (p3.x - p1.x) + p1.y * b - p3.y * a) / (b - a);
    return {x, y};
}

// Cross product (a - c) x (b - c). The coordinates are widened to double before subtracting, which
// keeps precision in the sign tests of IsLineSegmentIntersect.
double VornUtilsGeometry::mult(Vec2 a, Vec2 b, Vec2 c)
{
    return (double(a.x) - c.x) * (double(b.y) - c.y) - (double(b.x) - c.x) * (double(a.y) - c.y);
}

bool VornUtilsGeometry::IsLineSegmentIntersect(Vec2 aa, Vec2 bb, Vec2 cc, Vec2 dd)
{
    // Separate bounding boxes cannot meet. This step is needed for segments on one common line:
    // their cross products are 0, so the two side tests below would let them pass even when they
    // lie apart.
    if (std::max(aa.x, bb.x) < std::min(cc.x, dd.x) || std::max(aa.y, bb.y) < std::min(cc.y, dd.y) ||
        std::max(cc.x, dd.x) < std::min(aa.x, bb.x) || std::max(cc.y, dd.y) < std::min(aa.y, bb.y))
        return false;
    // Negative when cc and dd lie strictly on the same side of the line aa-bb. The next test asks
    // the same of aa and bb against cc-dd. A product of 0, an end on the other line, passes.
    if (mult(cc, bb, aa) * mult(bb, dd, aa) < 0)
        return false;
    if (mult(aa, dd, cc) * mult(dd, bb, cc) < 0)
        return false;
    return true;
}

bool VornUtilsGeometry::ClosestPointOnLine2D(Vec2 point, Vec2 start, Vec2 end, Vec2& retPoint, float& d)
{
    Frame m = AlongLine(start, end);
    Vec2 lp = m.ToLocal(point);
    Vec2 le = m.ToLocal(end);
    // Both ends are excluded, and the distance to an end point is not offered instead: the call
    // then returns false with zeros. Point (1, 3) against (0, 0)-(4, 0) gives the foot (1, 0) and
    // d = 3.
    if (lp.x > 0 && lp.x < le.x)
    {
        retPoint = m.ToWorld({lp.x, 0});
        d = lp.y;
        return true;
    }
    retPoint = {0, 0};
    d = 0;
    return false;
}

std::vector<Vec2> VornUtilsGeometry::BezierCurve(int precision, const std::vector<Vec2>& points)
{
    return BezierCurveWithArray(precision, points);
}

std::vector<Vec2> VornUtilsGeometry::BezierCurveWithArray(int precision, const std::vector<Vec2>& points)
{
    std::vector<Vec2> out;
    if (points.empty())
        return out;
    // A single control point gives one output point whatever the precision; the final Lerp below
    // needs two.
    if (points.size() == 1)
    {
        out.push_back(points[0]);
        return out;
    }
    int m = std::max(precision, 1);
    std::vector<Vec2> work;
    for (int i = 0; i <= m; ++i)
    {
        float t = (1.0f / float(m)) * float(i);
        // The reduction overwrites work, so each t starts from a new copy of the control points.
        work = points;
        while (work.size() > 2)
        {
            // Each round blends neighbours and shortens the list by one. Writing in place works
            // because work[k + 1] still holds its old value. For (0,0), (1,2), (2,0) at t = 0.5
            // the round leaves (0.5,1), (1.5,1), and the last blend gives (1,1).
            for (size_t k = 0; k + 1 < work.size(); ++k)
                work[k] = Vec2::Lerp(work[k], work[k + 1], t);
            work.pop_back();
        }
        out.push_back(Vec2::Lerp(work[0], work[1], t));
    }
    return out;
}

std::vector<Vec2> VornUtilsGeometry::OptimizePolygon2D(const std::vector<Vec2>& inpoints, float optimization)
{
    std::vector<Vec2> out;
    if (inpoints.empty())
        return out;
    std::deque<Vector2Node> pool;
    Vector2Node* head = nullptr;
    Vector2Node* last = nullptr;
    for (const Vec2& p : inpoints)
    {
        Vector2Node* node = NewNode(pool);
        node->point = p;
        if (!head)
            head = node;
        else
            last->next = node;
        last = node;
    }
    // Closes the chain into a ring, so next is never null from here on, even for a single point.
    last->next = head;

    Vector2Node* x = head;
    do
    {
        // The triangle is x and the two nodes after it, and a small one removes the middle node,
        // not x. (0,0), (1,0), (2,0.1) has area 0.05, so an optimization of 0.1 drops (1,0).
        if (CalcTriangleArea2D(x->point, x->next->point, x->next->next->point) < optimization)
        {
            Vector2Node* removed = x->next;
            x->next = removed->next;
            // Once head is out of the ring, x can no longer come back to it, so the loop has to
            // stop here.
            if (removed == head)
                break;
        }
        else
            x = x->next;
    } while (x != head);

    // Reading starts at x because head may have been removed. The result can therefore begin at a
    // point other than the first input point.
    Vector2Node* v = x;
    do
    {
        out.push_back(v->point);
        v = v->next;
    } while (v != x);
    return out;
}

// Compares node addresses, not positions, since a cut point and its copy share one position. Each
// list entry stands for its whole ring, or for a chain that ends in null.
bool VornUtilsGeometry::HasPolygonCutPointInList(const PolygonCutPoint* point,
                                                 const std::vector<PolygonCutPoint*>& list)
{
    for (const PolygonCutPoint* start : list)
    {
        const PolygonCutPoint* v = start;
        do
        {
            if (v == point)
                return true;
            v = v->next;
        } while (v && v != start);
    }
    return false;
}

// Crossings of the segment with the outline are put into the ring, sorted along the segment and
// joined in pairs. Square (0,0), (2,0), (2,2), (0,2) cut from (-1,1) to (3,1) gets crossings at x
// = 1 and 3 of the line's frame and falls into a lower and an upper piece.
bool VornUtilsGeometry::CutPolygon2D(Vec2 start, Vec2 end, const std::vector<Vec2>& points,
                                     std::vector<PolygonPointSet>& polygons)
{
    polygons.clear();
    if (points.size() < 3)
        return false;
    bool startInside = IsPointInPoly2D(start, points);

    std::deque<PolygonCutPoint> pool;
    Frame m = AlongLine(start, end);
    float length = m.ToLocal(end).x;
    PolygonCutPoint* first = nullptr;
    PolygonCutPoint* last = nullptr;
    for (const Vec2& p : points)
    {
        PolygonCutPoint* node = NewNode(pool);
        node->pos = p;
        node->invPos = m.ToLocal(p);
        if (!first)
            first = node;
        else
        {
            last->next = node;
            node->prev = last;
        }
        last = node;
    }
    last->next = first;
    first->prev = last;

    std::vector<PolygonCutPoint*> crossings;
    PolygonCutPoint* c = first;
    do
    {
        // Read before a cut point is put in between, so the walk moves on along the original
        // vertices and does not visit the new node.
        PolygonCutPoint* s = c->next;
        Vec2 a = c->invPos, b = s->invPos;
        // A vertex exactly on the line counts with the right side, so an outline that only touches
        // the line from there makes no crossing. Since one y is above 0 and the other is not, the
        // divisor below is above 0.
        if ((a.y > 0) != (b.y > 0) && !(a.x < 0 && b.x < 0) && !(a.x > length && b.x > length))
        {
            // Splits the edge in the ratio of its ends' distances from the line: from (1, -1) to
            // (5, 3) that is 1 + 1/4 * 4 = 2.
            float x = a.x + std::fabs(a.y) / (std::fabs(a.y) + std::fabs(b.y)) * (b.x - a.x);
            if (x > 0 && x < length)
            {
                PolygonCutPoint* cut = NewNode(pool);
                cut->invPos = {x, 0};
                cut->pos = m.ToWorld({x, 0});
                cut->prev = c;
                cut->next = s;
                c->next = cut;
                s->prev = cut;
                // Keeps the list ordered by x, which the pairing into entry and exit below relies
                // on.
                auto at = std::find_if(crossings.begin(), crossings.end(),
                                       [x](const PolygonCutPoint* e) { return e->invPos.x > x; });
                crossings.insert(at, cut);
            }
        }
        c = s;
    } while (c != first);

    if (crossings.empty())
        return false;
    auto unlink = [](PolygonCutPoint* node) {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    };
    // When the segment starts inside, its first crossing is an exit without an entry, so it is
    // taken out of both the ring and the list.
    if (startInside)
    {
        unlink(crossings.front());
        crossings.erase(crossings.begin());
    }
    // An odd rest means the segment ends inside, so the last entry has no exit. If nothing remains
    // after this, no piece is made and the result is false.
    if (crossings.size() % 2 == 1)
    {
        unlink(crossings.back());
        crossings.pop_back();
    }

    std::vector<PolygonCutPoint*> starts;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
    {
        // A is where the segment enters and B where it leaves. The copies Ac and Bc close the ring
        // that runs from A's old successor to B's old predecessor, while A and B close the other
        // one.
        PolygonCutPoint* A = crossings[i];
        PolygonCutPoint* B = crossings[i + 1];
        PolygonCutPoint* Ac = NewNode(pool);
        PolygonCutPoint* Bc = NewNode(pool);
        Ac->pos = A->pos;
        Bc->pos = B->pos;
        PolygonCutPoint* aNext = A->next;
        PolygonCutPoint* bPrev = B->prev;
        Ac->next = aNext;
        aNext->prev = Ac;
        Bc->next = Ac;
        Ac->prev = Bc;
        bPrev->next = Bc;
        Bc->prev = bPrev;
        A->next = B;
        B->prev = A;
        // A later pair can split a ring that is already listed. Only the half without a listed
        // node gets a new start, so no ring is output twice.
        if (!HasPolygonCutPointInList(Ac, starts))
            starts.push_back(Ac);
        if (!HasPolygonCutPointInList(A, starts))
            starts.push_back(A);
    }

    for (PolygonCutPoint* startNode : starts)
    {
        PolygonPointSet set;
        PolygonCutPoint* v = startNode;
        do
        {
            set.Points.push_back(v->pos);
            // A and B have y = 0 and do not decide the side; the first node with another y does.
            // In the square above, the upper ring reaches (2, 2) with y = 1 and gets Side 1.
            if (set.Side == 0 && v->invPos.y != 0)
                set.Side = v->invPos.y > 0 ? 1 : -1;
            // No ring can hold more nodes than the pool, so the size test bounds the walk even if
            // it does not return to its start.
            v = v->next;
        } while (v != startNode && set.Points.size() <= pool.size());
        polygons.push_back(std::move(set));
    }
    return !polygons.empty();
}

bool VornUtilsGeometry::CutPolygon2D(Vec2 start, Vec2 end, float cutLineWidth, float minArea,
                                     const std::vector<Vec2>& points, std::vector<PolygonPointSet>& polygons)
{
    polygons.clear();
    Vec2 o = (end - start).Normalized() * cutLineWidth * 0.5f;
    // A quarter turn to the left. For (0, 0)-(4, 0) and width 2, o goes from (1, 0) to (0, 1), so
    // the cuts run at y = 1 and y = -1.
    o = {-o.y, o.x};
    std::vector<PolygonPointSet> left, right;
    if (!CutPolygon2D(start + o, end + o, points, left))
        return false;
    if (!CutPolygon2D(start - o, end - o, points, right))
        return false;
    // From the left cut only the pieces on its left are kept, from the right cut only those on its
    // right, so the strip between them drops out. Both cuts must succeed, but true with an empty
    // list is possible when no piece exceeds minArea.
    for (auto& piece : left)
        if (piece.Side == 1 && CalcPolygonArea2D(piece.Points) > minArea)
            polygons.push_back(std::move(piece));
    for (auto& piece : right)
        if (piece.Side == -1 && CalcPolygonArea2D(piece.Points) > minArea)
            polygons.push_back(std::move(piece));
    return true;
}

void VornUtilsGeometry::CalcThreePointsIntersection2D(float width, Vec2& up, Vec2& down,
                                                      const std::vector<Vec2>& threePoints)
{
    up = {0, 0};
    down = {0, 0};
    if (threePoints.size() != 3)
        return;
    Vec2 p0 = threePoints[0], p1 = threePoints[1], p2 = threePoints[2];
    Vec2 e1 = (p1 - p0).Normalized() * width / 2.0f;
    Vec2 e2 = (p2 - p1).Normalized() * width / 2.0f;
    Vec2 l1{-e1.y, e1.x}, l2{-e2.y, e2.x};
    // Each edge is shifted by half the width to its left, and the shifted lines are crossed.
    // (0,0), (4,0), (4,4) with width 2 gives up = (3,1), and the same to the right gives down =
    // (5,-1).
    up = CalcLineIntersection2D(p0 + l1, p1 + l1, p1 + l2, p2 + l2);
    down = CalcLineIntersection2D(p0 - l1, p1 - l1, p1 - l2, p2 - l2);
}

bool VornUtilsGeometry::CalcPolygonOutlineBorder2D(const std::vector<Vec2>& linePoints, float width,
                                                   PolygonMesh& mesh, bool calcUv)
{
    mesh = {};
    size_t n = linePoints.size();
    if (n < 3)
        return false;
    std::vector<Vec2> ups(n), downs(n);
    for (size_t i = 0; i < n; ++i)
        CalcThreePointsIntersection2D(width, ups[i], downs[i],
                                      {linePoints[(i + n - 1) % n], linePoints[i], linePoints[(i + 1) % n]});
    int N = int(n);
    // Without running uvs the edges share their corners: 2n vertices, up at even and down at odd
    // indices.
    if (!calcUv)
    {
        for (size_t i = 0; i < n; ++i)
        {
            mesh.vertices.push_back(Vec3(ups[i], 0));
            mesh.vertices.push_back(Vec3(downs[i], 0));
            mesh.uvs.push_back({0.5f, 1});
            mesh.uvs.push_back({0.5f, 0});
        }
        for (int k = 0; k <= 2 * N - 4; k += 2)
            mesh.triangles.insert(mesh.triangles.end(), {k, k + 1, k + 2, k + 1, k + 2, k + 3});
        // Joins the last pair of vertices to the first pair, which the loop above does not reach.
        mesh.triangles.insert(mesh.triangles.end(), {0, 1, 2 * N - 2, 1, 2 * N - 1, 2 * N - 2});
        return true;
    }
    // With uvs a corner needs a different u for each of its edges, so it is stored twice, corner 0
    // at the very start and the very end. Edge i then owns vertices 4i to 4i + 3.
    auto add = [&](size_t i) {
        mesh.vertices.push_back(Vec3(ups[i], 0));
        mesh.vertices.push_back(Vec3(downs[i], 0));
    };
    add(0);
    for (size_t i = 1; i < n; ++i)
    {
        add(i);
        add(i);
    }
    add(0);
    float along = 0;
    for (size_t i = 0; i < n; ++i)
    {
        Vec2 p = linePoints[i], q = linePoints[(i + 1) % n];
        Frame f = AlongLine(p, q);
        for (int k = 0; k < 4; ++k)
        {
            Vec2 v = mesh.vertices[4 * i + size_t(k)].XY();
            // u is in the units of the points and grows from edge to edge through along. At a
            // mitred corner up and down differ: for an edge (0,0)-(4,0) ending in corners (3,1)
            // and (5,-1), they get 3 and 5.
            mesh.uvs.push_back({f.ToLocal(v).x + along, (k % 2 == 0) ? 1.0f : 0.0f});
        }
        along += (q - p).Length();
        int o = 4 * int(i);
        mesh.triangles.insert(mesh.triangles.end(), {o, o + 1, o + 2, o + 1, o + 2, o + 3});
    }
    return true;
}

void VornUtilsGeometry::CalcPolygonOutline(const std::vector<Vec2>& polygonPoints, float radius, PolygonMesh& mesh)
{
    size_t n = polygonPoints.size();
    mesh.vertices.assign(24 * n, Vec3{});
    mesh.uvs.assign(24 * n, Vec2{});
    mesh.triangles.assign(36 * n, 0);
    float r = radius;
    // Runs on through both loops, so the bands' indices follow the squares'. The unused tail stays
    // 0 and forms triangles without area.
    size_t t = 0;
    for (size_t k = 0; k < n; ++k)
    {
        Vec2 p = polygonPoints[k];
        size_t b = 4 * k;
        mesh.vertices[b] = Vec3(p + Vec2{-r, -r}, 0);
        mesh.vertices[b + 1] = Vec3(p + Vec2{r, -r}, 0);
        mesh.vertices[b + 2] = Vec3(p + Vec2{r, r}, 0);
        mesh.vertices[b + 3] = Vec3(p + Vec2{-r, r}, 0);
        mesh.uvs[b] = {0, 0};
        mesh.uvs[b + 1] = {1, 0};
        mesh.uvs[b + 2] = {1, 1};
        mesh.uvs[b + 3] = {0, 1};
        int q = int(b);
        for (int idx : {q, q + 2, q + 1, q, q + 3, q + 2})
            mesh.triangles[t++] = idx;
    }
    for (size_t i = 0; i < n; ++i)
    {
        Vec2 p = polygonPoints[i], q = polygonPoints[(i + 1) % n];
        Vec2 e = (q - p).Normalized() * radius;
        Vec2 l{-e.y, e.x};
        // The bands start after the 4n square vertices, at 16 for a polygon of four points.
        size_t b = 4 * n + 4 * i;
        mesh.vertices[b] = Vec3(p + l, 0);
        mesh.vertices[b + 1] = Vec3(q + l, 0);
        mesh.vertices[b + 2] = Vec3(p - l, 0);
        mesh.vertices[b + 3] = Vec3(q - l, 0);
        mesh.uvs[b] = {0.5f, 1};
        mesh.uvs[b + 1] = {0.5f, 1};
        mesh.uvs[b + 2] = {0.5f, 0};
        mesh.uvs[b + 3] = {0.5f, 0};
        int o = int(b);
        for (int idx : {o, o + 1, o + 2, o + 1, o + 3, o + 2})
            mesh.triangles[t++] = idx;
    }
}

bool VornUtilsGeometry::CalcPolygonHighlightArea(const std::vector<Vec2>& points, Vec2 lightDirection, float width,
                                                 PolygonMesh& mesh)
{
    mesh = {};
    size_t n = points.size();
    Frame f({0, 0}, CalcIncludedAngle2D({1, 0}, lightDirection));
    std::vector<Vec2> local(n);
    for (size_t i = 0; i < n; ++i)
        local[i] = f.ToLocal(points[i]);
    for (size_t i = 0; i < n; ++i)
    {
        Vec2 a = local[i], b = local[(i + 1) % n];
        // In this frame the light travels along +x. A point just before the edge's middle that
        // lies inside means the edge is lit from within and is skipped. In the unit square with
        // light (1, 0) the left edge stays and the right one goes.
        Vec2 probe = (a + b) * 0.5f - Vec2{0.001f, 0};
        if (IsPointInPoly2D(probe, local))
            continue;
        // The first two vertices lie on the edge and the last two are moved against the light; the
        // uv loop relies on this order.
        for (Vec2 v : {b, a, a - Vec2{width, 0}, b - Vec2{width, 0}})
            mesh.vertices.push_back(Vec3(f.ToWorld(v), 0));
    }
    if (mesh.vertices.empty())
        return false;
    for (size_t j = 0; j < mesh.vertices.size(); ++j)
        mesh.uvs.push_back((j % 4) < 2 ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    for (int o = 0; o < int(mesh.vertices.size()); o += 4)
        mesh.triangles.insert(mesh.triangles.end(), {o, o + 1, o + 2, o, o + 2, o + 3});
    return true;
}
