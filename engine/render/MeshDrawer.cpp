/*
 * Turns meshes and flat geometry into screen-space triangles on the CPU and appends them to a
 * DrawList. Draw orders the items; for each one DrawOne fills mTris with lit, near-clipped,
 * projected triangles, which Draw then sorts far to near and packs into mOut and mIdx. These
 * scratch vectors are members reused from item to item, so one MeshDrawer can't run two Draw calls
 * at once. AddWorldGeometry stands apart from the class: it keeps the caller's triangle order and
 * drops triangles where the mesh path would clip them.
 */
#include "engine/render/MeshDrawer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine
{

float MeshDrawer::ItemDepth(const CameraView& camera, const MeshDrawItem& item)
{
    // Draw takes the depth of every item before it skips those without a mesh, so a null mesh has
    // to work here; it counts as a point at the model's origin.
    Vec3 centre = item.mesh ? item.model.MultiplyPoint(item.mesh->BoundsCenter()) : item.model.MultiplyPoint({});
    return camera.WorldToCamera(centre).z;
}

MeshDrawStats MeshDrawer::Draw(DrawList& list, const CameraView& camera, std::span<const MeshDrawItem> items)
{
    MeshDrawStats stats;
    // Sorting indices leaves the caller's items in place, and depths computed up front save a
    // transform per comparison.
    mOrder.resize(items.size());
    mDepths.resize(items.size());
    std::iota(mOrder.begin(), mOrder.end(), size_t(0));
    for (size_t i = 0; i < items.size(); ++i)
        mDepths[i] = ItemDepth(camera, items[i]);
    // Stable, so items with equal order and depth keep the order they were passed in. Larger z is
    // farther away and goes first.
    std::stable_sort(mOrder.begin(), mOrder.end(), [&](size_t a, size_t b) {
        if (items[a].sortingOrder != items[b].sortingOrder)
            return items[a].sortingOrder < items[b].sortingOrder;
        return mDepths[a] > mDepths[b];
    });
    for (size_t i : mOrder)
    {
        const auto& item = items[i];
        if (!item.mesh || !item.material || item.mesh->indices.empty())
            continue;
        // DrawOne appends, so without this the previous item's triangles would be drawn again with
        // this item's material.
        mTris.clear();
        DrawOne(camera, item, stats);
        if (mTris.empty())
            continue;
        std::stable_sort(mTris.begin(), mTris.end(), [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
        mOut.clear();
        mIdx.clear();
        for (size_t t = 0; t < mTris.size(); ++t)
            for (const auto& v : mTris[t].v)
            {
                // A corner equal to one of the previous triangle's keeps its
                // index, so the two halves of a rectangle facing the camera
                // reach the draw list as one quad, which it blits instead of
                // rasterising.
                int index = int(mOut.size());
                // A flat rectangle split into two triangles comes out as indices 0 1 2 0 2 3 over
                // four vertices. Position, uv and colour must all match, so corners that meet but
                // are lit differently stay separate.
                for (size_t k = 0; t > 0 && k < 3; ++k)
                {
                    const int prev = mIdx[(t - 1) * 3 + k];
                    const Vertex& p = mOut[size_t(prev)];
                    if (p.position == v.position && p.uv == v.uv && p.color == v.color)
                        index = prev;
                }
                if (index == int(mOut.size()))
                    mOut.push_back(v);
                mIdx.push_back(index);
            }
        TexturePtr texture = item.material->MainTexture();
        BlendMode blend = item.material->blend;
        // Opaque untextured triangles blend to the same pixels as a plain
        // write, which the software renderer does about twice as fast.
        if (blend == BlendMode::Alpha && !texture &&
            std::all_of(mOut.begin(), mOut.end(), [](const Vertex& v) { return v.color.a == 255; }))
            blend = BlendMode::None;
        list.AddTriangles(texture, blend, mOut, mIdx);
        // Counted after clipping, so it can exceed trianglesIn: a triangle cut by the near plane
        // may become two.
        stats.trianglesDrawn += mTris.size();
        ++stats.meshesDrawn;
    }
    return stats;
}

namespace
{

struct ClipVertex
{
    Vec3 p; // camera space
    Color color;
    Vec2 uv; // SDL convention
};

ClipVertex LerpClip(const ClipVertex& a, const ClipVertex& b, float t)
{
    return {Vec3::Lerp(a.p, b.p, t), Color::Lerp(a.color, b.color, t), Vec2::Lerp(a.uv, b.uv, t)};
}

// Sutherland-Hodgman against z >= zNear; a triangle yields up to 4 corners.
int ClipNear(const ClipVertex (&in)[3], float zNear, ClipVertex (&out)[4])
{
    // Emits each inside corner, plus a crossing point wherever an edge changes side, which keeps
    // the winding. One corner inside gives 3 points, two give 4, none gives 0.
    int n = 0;
    for (int i = 0; i < 3; ++i)
    {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % 3];
        bool aIn = a.p.z >= zNear, bIn = b.p.z >= zNear;
        if (aIn)
            out[n++] = a;
        // The ends lie on different sides, so the divisor can't be zero. With a.p.z = 0, b.p.z = 4
        // and zNear = 1, t is 0.25.
        if (aIn != bIn)
            out[n++] = LerpClip(a, b, (zNear - a.p.z) / (b.p.z - a.p.z));
    }
    return n;
}

} // namespace

void MeshDrawer::DrawOne(const CameraView& camera, const MeshDrawItem& item, MeshDrawStats& stats)
{
    const Mesh& mesh = *item.mesh;
    const Material& mat = *item.material;
    Mat4 toCamera = camera.WorldToCameraMatrix() * item.model;
    mCam.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        mCam[i] = toCamera.MultiplyPoint(mesh.positions[i]);
    // The light is fixed in the world, so normals are taken in world space.
    Vec3 towardLightCam = camera.rotation.Inverse() * light.towardLight;
    Color tint = mat.Tint();
    int nv = int(mesh.positions.size());
    size_t first = 0, end = mesh.indices.size() / 3;
    if (item.subMesh >= 0)
    {
        SubMesh range = mesh.SubMeshRange(item.subMesh);
        first = size_t(std::max(0, range.start)) / 3;
        // start and count are in indices while the loop below runs in triangles: start 6 and count
        // 12 give triangles 2 to 5. A range past the end is cut to the mesh.
        end = std::min(end, (size_t(std::max(0, range.start)) + size_t(std::max(0, range.count))) / 3);
    }
    stats.trianglesIn += end > first ? end - first : 0;
    const CameraView::Projector project = camera.CameraToScreenProjector();
    for (size_t t = first; t < end; ++t)
    {
        int ia = mesh.indices[t * 3], ib = mesh.indices[t * 3 + 1], ic = mesh.indices[t * 3 + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv)
            continue;
        const Vec3& a = mCam[ia];
        const Vec3& b = mCam[ib];
        const Vec3& c = mCam[ic];
        // This normal is in camera space, since a, b and c are; towardLightCam was rotated into
        // the same space so that the two can be compared.
        Vec3 n = Vec3::Cross(b - a, c - a);
        // A triangle with almost no area has no dependable normal for culling or lighting.
        if (n.SqrLength() < 1e-20f)
            continue;
        // Facing the eye: towards the origin (perspective) or towards -z (orthographic).
        float facing = camera.orthographic ? n.z : Vec3::Dot(n, a);
        // A face seen exactly edge-on gives 0 and counts as a back face.
        if (facing >= 0)
        {
            if (mat.cullBackFaces)
                continue;
            n = -n; // a two-sided face is lit on the side we see
        }
        // With ambient and diffuse at 0.5, a face turned straight to the light gets 1.0 and one
        // turned away gets 0.5. The factor leaves alpha alone.
        float lightFactor = 1.0f;
        if (mat.lit)
            lightFactor =
                light.ambient + light.diffuse * std::max(0.0f, Vec3::Dot(n.Normalized(), towardLightCam));
        Color k = tint * Color(lightFactor, lightFactor, lightFactor, 1.0f);
        ClipVertex cv[3];
        const int ids[3] = {ia, ib, ic};
        for (int j = 0; j < 3; ++j)
        {
            int id = ids[j];
            Color vc = mesh.colors.empty() ? Color::White() : mesh.colors[id];
            Vec2 uv = mesh.uvs.empty() ? Vec2{} : mesh.uvs[id];
            cv[j] = {mCam[id], vc * k, {uv.x, 1.0f - uv.y}};
        }
        // There is no clipping at the far plane: a triangle goes when all three corners are beyond
        // it and is otherwise kept whole.
        if (a.z > camera.farClip && b.z > camera.farClip && c.z > camera.farClip)
            continue;
        ClipVertex poly[4];
        int count;
        if (a.z >= camera.nearClip && b.z >= camera.nearClip && c.z >= camera.nearClip)
        {
            poly[0] = cv[0];
            poly[1] = cv[1];
            poly[2] = cv[2];
            count = 3;
        }
        else
            count = ClipNear(cv, camera.nearClip, poly);
        // Fans out from corner 0: four corners make triangles 0 1 2 and 0 2 3, and a count of 0
        // makes none.
        for (int j = 1; j + 1 < count; ++j)
        {
            Tri tri;
            const ClipVertex* corner[3] = {&poly[0], &poly[j], &poly[j + 1]};
            float depth = 0;
            for (int q = 0; q < 3; ++q)
            {
                Vec3 s = project(corner[q]->p);
                tri.v[q] = {{s.x, s.y}, Rgba8::From(corner[q]->color), corner[q]->uv};
                depth += corner[q]->p.z;
            }
            // The mean z of the corners after clipping is the key for Draw's sort within the mesh.
            tri.depth = depth / 3.0f;
            mTris.push_back(tri);
        }
    }
}

void AddWorldGeometry(DrawList& list, const TexturePtr& texture, BlendMode blend, const Geometry& geometry,
                      const Mat4& model, const CameraView& camera)
{
    if (geometry.indices.empty())
        return;
    Mat4 toCamera = camera.WorldToCameraMatrix() * model;
    // Kept between calls to reuse their memory, with one set per thread.
    thread_local std::vector<Vertex> mapped;
    thread_local std::vector<float> depth;
    thread_local std::vector<int> kept;
    mapped.assign(geometry.vertices.begin(), geometry.vertices.end());
    const CameraView::Projector project = camera.CameraToScreenProjector();
    depth.resize(mapped.size());
    for (size_t i = 0; i < mapped.size(); ++i)
    {
        Vec3 c = toCamera.MultiplyPoint(Vec3{geometry.vertices[i].position, 0.0f});
        depth[i] = c.z;
        Vec3 s = project(c);
        mapped[i].position = {s.x, s.y};
    }
    kept.clear();
    int n = int(mapped.size());
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3)
    {
        int a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
            continue;
        // Vertices behind the near plane stay in mapped, but no kept index refers to them. The
        // range check above must come first, because depth is read with the same indices.
        if (depth[a] < camera.nearClip || depth[b] < camera.nearClip || depth[c] < camera.nearClip)
            continue;
        kept.insert(kept.end(), {a, b, c});
    }
    list.AddTriangles(texture, blend, mapped, kept);
}

} // namespace engine
