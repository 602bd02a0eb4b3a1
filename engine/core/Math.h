/*
 * Supplies the arithmetic for placement, projection and colour as value types whose operators
 * return new values, apart from the compound assignments and writes through At. A rotation is
 * usually built with AngleAxis or Euler, combined as a Quat and turned into a matrix by
 * Mat4::Rotate; TRS joins it with translation and scale, and Inverse leads back. Default
 * construction gives a neutral value: zero vectors, opaque white, identity rotation and identity
 * matrix. Normalising or inverting degenerate input returns zero or identity, so callers need no
 * check for a near-zero divisor first.
 */
#pragma once

// Small value types shared by every engine module: vectors, colours,
// quaternions, 4x4 matrices and rectangles. Conventions: right-handed world,
// +y up, angles in degrees at the API, column vectors (M * v).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine
{

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// The Normalized methods compare this with a length, but Quat::Inverse compares it with a squared
// length, so changing it moves the two limits differently.
constexpr float kEpsilon = 1e-5f;

struct Vec2
{
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector no longer than kEpsilon gives zero, not NaN, so the result is either unit length or
    // zero. {3, 4} has length 5 and gives {0.6, 0.8}.
    Vec2 Normalized() const
    {
        float l = Length();
        return l > kEpsilon ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z part of the 3D cross product: positive when b lies counter-clockwise from a. (1, 0)
    // and (0, 1) give 1; swapped, they give -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped, so values outside [0, 1] extrapolate: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // Reflection of a direction about a unit normal.
    static constexpr Vec2 Reflect(Vec2 d, Vec2 n) { return d - n * (2.0f * Dot(d, n)); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3
{
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec2 XY() const { return {x, y}; }
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const
    {
        float l = Length();
        return l > kEpsilon ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands sets the sign: Right x Up gives Forward, and Up x Right gives its
    // opposite.
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    // This is +z, while Perspective looks down -z, so a view matrix has to bring what lies ahead
    // to negative z.
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};
constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

struct Vec4
{
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec3 XYZ() const { return {x, y, z}; }
    constexpr bool operator==(const Vec4&) const = default;
};

// Linear RGBA in [0, 1] (values outside are allowed while tweening and
// clamped on conversion to 8 bits).
struct Color
{
    // White is the neutral tint: multiplying by a default Color leaves the other colour unchanged.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Alpha is subtracted too and components may go negative; Lerp relies on this for its b - a
    // step.
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Component-wise product (tinting).
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Dividing by 255 rather than 256 maps 255 to exactly 1, and To8 brings each byte back: 128
    // becomes about 0.502 and then 128 again.
    static constexpr Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBB, opaque.
    static constexpr Color FromHex(uint32_t rgb)
    {
        // Each cast keeps the low eight bits, so 0xFF8000 splits into 255, 128 and 0, and bits
        // above the 24 used are ignored.
        return FromRgba8(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
    static uint8_t To8(float v)
    {
        if (!(v > 0.0f)) // also catches NaN
            return 0;
        if (v >= 1.0f)
            return 255;
        // Rounds to the nearest step, so 0.5 gives 127.5 and then 128. The two checks above keep
        // the product inside the byte range before the cast.
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    }
};

// A rotation as axis times sine of the half angle in x, y, z and its cosine in w. Rotating a
// vector and Mat4::Rotate assume unit length; neither normalises first.
struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    // The axis may have any length above kEpsilon, since it is normalised here. 90 degrees about
    // +y has a half angle of 45, giving about {0, 0.707, 0, 0.707}.
    static Quat AngleAxis(float degrees, const Vec3& axis)
    {
        Vec3 n = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }

    // Rotation by z, then x, then y (degrees), the usual game-engine order.
    static Quat Euler(float xDeg, float yDeg, float zDeg)
    {
        // The rightmost factor acts on a vector first. EulerAngles() is derived for this exact
        // order, so the two must change together.
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }
    static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

    // Euler angles in degrees, each in [0, 360), inverse of Euler().
    Vec3 EulerAngles() const
    {
        // Rotation matrix elements for R = Ry * Rx * Rz.
        float sx = 2.0f * (w * x - y * z);
        // Rounding can push the sine just past 1, where asin would return NaN.
        sx = std::clamp(sx, -1.0f, 1.0f);
        float ex, ey, ez;
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart. The whole turn then goes to y and z becomes 0: Euler(90, 30, 10) reads back as
        // about (90, 20, 0), a different triple for the same rotation.
        if (std::fabs(sx) > 0.99999f)
        {
            ex = std::copysign(90.0f, sx);
            ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
            ez = 0;
        }
        else
        {
            ex = std::asin(sx) * kRad2Deg;
            ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
            ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
        }
        // fmod keeps the sign of its input, so negative angles need a full turn added: -90 becomes
        // 270.
        auto wrap = [](float a) {
            a = std::fmod(a, 360.0f);
            if (a < 0)
                a += 360.0f;
            // Adding 360 to a tiny negative angle such as -0.000001 rounds to exactly 360, which
            // has to become 0 to stay below the upper bound.
            if (a >= 360.0f)
                a -= 360.0f;
            return a;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    // a * b rotates by b first and then by a, matching the matrix product. The result is not
    // renormalised, so a long chain of products drifts from unit length unless Normalized() is
    // applied.
    constexpr Quat operator*(const Quat& q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    // Rotates v without building a matrix. For 90 degrees about +y and v = (0, 0, 1), t is (1.414,
    // 0, 0), v + t * w is (1, 0, 1), and the last cross product adds (0, 0, -1), giving (1, 0, 0).
    constexpr Vec3 operator*(const Vec3& v) const
    {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }

    // Equals the inverse only for a unit quaternion; Inverse() also divides by the squared length
    // and so handles other lengths.
    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    Quat Inverse() const
    {
        float n = x * x + y * y + z * z + w * w;
        if (n < kEpsilon)
            return Identity();
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quat Normalized() const
    {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < kEpsilon)
            return Identity();
        return {x / n, y / n, z / n, w / n};
    }
    static constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    static Quat Slerp(const Quat& a, Quat b, float t)
    {
        float d = Dot(a, b);
        // q and -q are the same rotation, so flipping b when the dot product is negative makes the
        // blend take the shorter way round.
        if (d < 0)
        {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // Nearly equal rotations make the sine below almost zero and the division inaccurate. A
        // straight blend is close enough over so small an angle, but it shortens the result, hence
        // the Normalized().
        if (d > 0.9995f)
            return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
                .Normalized();
        float th = std::acos(d);
        float s = std::sin(th);
        // The weights are 1 and 0 at t = 0 and swap at t = 1. With th at 90 degrees and t = 0.5,
        // both are about 0.707, which keeps unit length.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }

    constexpr bool operator==(const Quat&) const = default;
};

// Column-major 4x4 matrix: m[col][row].
struct Mat4
{
    // Each inner brace is a column, so translation sits in m[3]. The builders below start from
    // this identity and write only the cells that differ.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Mat4 Identity() { return {}; }

    // Takes row first, as in written maths, and swaps the indexes for storage; code that touches m
    // directly must use the column first.
    constexpr float& At(int row, int col) { return m[col][row]; }
    constexpr float At(int row, int col) const { return m[col][row]; }

    // The right operand is applied to a vector first. Cell (rr, c) is row rr of this matrix times
    // column c of o.
    constexpr Mat4 operator*(const Mat4& o) const
    {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr)
            {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += At(rr, k) * o.At(k, c);
                r.At(rr, c) = s;
            }
        return r;
    }
    constexpr Vec4 operator*(const Vec4& v) const
    {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
                At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
    }
    // w = 1 makes the translation count. A projection leaves another w, and dividing by it gives
    // the perspective result; with w = 0 there is no finite point, so the components are returned
    // undivided.
    constexpr Vec3 MultiplyPoint(const Vec3& p) const
    {
        Vec4 r = *this * Vec4{p, 1.0f};
        if (r.w != 0 && r.w != 1)
            return {r.x / r.w, r.y / r.w, r.z / r.w};
        return r.XYZ();
    }
    // w = 0 cancels the translation, so directions are rotated and scaled but not moved, and they
    // keep no unit length under scale.
    constexpr Vec3 MultiplyVector(const Vec3& v) const { return (*this * Vec4{v, 0.0f}).XYZ(); }

    static constexpr Mat4 Translate(const Vec3& t)
    {
        Mat4 r;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    static constexpr Mat4 Scale(const Vec3& s)
    {
        Mat4 r;
        r.At(0, 0) = s.x;
        r.At(1, 1) = s.y;
        r.At(2, 2) = s.z;
        return r;
    }
    // The columns are the images of the x, y and z axes under q, which must have unit length or
    // the matrix also distorts.
    static constexpr Mat4 Rotate(const Quat& q)
    {
        Mat4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.At(0, 0) = 1 - 2 * (yy + zz);
        r.At(0, 1) = 2 * (xy - wz);
        r.At(0, 2) = 2 * (xz + wy);
        r.At(1, 0) = 2 * (xy + wz);
        r.At(1, 1) = 1 - 2 * (xx + zz);
        r.At(1, 2) = 2 * (yz - wx);
        r.At(2, 0) = 2 * (xz - wy);
        r.At(2, 1) = 2 * (yz + wx);
        r.At(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }
    // Scales first, then rotates, then moves. With scale 2, 90 degrees about z and a move of (5,
    // 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
    static constexpr Mat4 TRS(const Vec3& t, const Quat& q, const Vec3& s) { return Translate(t) * Rotate(q) * Scale(s); }

    // General inverse (cofactor expansion); returns identity for a singular matrix.
    Mat4 Inverse() const
    {
        // Reads the matrix as 16 floats, column by column. The result is written in the same
        // layout, so the index patterns below must not be mixed with At().
        const float* a = &m[0][0];
        float inv[16];
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Reuses four cofactors already computed, so the determinant costs only four more
        // products.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        // The limit is absolute and the determinant shrinks with the cube of a uniform scale: a
        // scale of 0.01 gives 0.000001 and still inverts.
        if (std::fabs(det) < 1e-12f)
            return Identity();
        Mat4 r;
        float* o = &r.m[0][0];
        for (int i = 0; i < 16; ++i)
            o[i] = inv[i] / det;
        return r;
    }

    // Perspective projection looking down -z in view space (right-handed),
    // depth mapped to [-1, 1]. fovY in degrees.
    static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar)
    {
        Mat4 r;
        // The cotangent of half the vertical angle: 90 degrees gives 1 and 60 gives about 1.73, so
        // a narrower view magnifies more.
        float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        // Needs zNear and zFar to differ. With 1 and 3, these two cells are -2 and -3: z = -1
        // gives depth -1 with w = 1, and z = -3 gives 3 / 3 = 1.
        r.At(2, 2) = (zFar + zNear) / (zNear - zFar);
        r.At(2, 3) = 2 * zFar * zNear / (zNear - zFar);
        // Copies -z into w, so the later divide shrinks distant things. The identity's 1 in the
        // corner must be cleared too, or w would be off by one.
        r.At(3, 2) = -1;
        r.At(3, 3) = 0;
        return r;
    }
    // Orthographic projection with half-height `size`.
    static Mat4 Orthographic(float size, float aspect, float zNear, float zFar)
    {
        Mat4 r;
        // size and aspect must not be zero. With size 5 and aspect 2, x = 10 and y = 5 both land
        // on 1. The bottom row stays that of the identity, so w remains 1 and distance does not
        // change size.
        r.At(0, 0) = 1.0f / (size * aspect);
        r.At(1, 1) = 1.0f / size;
        r.At(2, 2) = -2.0f / (zFar - zNear);
        r.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }
};

struct Rect
{
    float x = 0, y = 0, width = 0, height = 0; // x, y = minimum corner

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 Size() const { return {width, height}; }
    // The minimum edges are inside and the maximum edges outside, so a point on a shared border
    // belongs to one neighbour only. A zero or negative size contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const
    {
        // Strict comparisons mean that touching is not overlapping: spans 0 to 10 and 10 to 20 do
        // not overlap.
        return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The tolerance is absolute up to magnitude 1 and grows with the values beyond it: 0.000001 near
// zero, but 0.001 around 1000.
inline bool Approximately(float a, float b) { return std::fabs(a - b) < 1e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }

} // namespace engine
