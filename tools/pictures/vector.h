// Three-component vectors for the ray tracer: points, directions and linear RGB colours.
#pragma once

#include <algorithm>
#include <cmath>

// Plain value arithmetic that serves points, directions and linear colours alike, so nothing in
// the type tells them apart. Operators return new vectors, except the compound ones, which change
// their left side. No function checks for zero lengths or divisors; callers must rule them out.
struct Vec3 {
    double x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
    // Multiplies component by component, as for tinting light with a surface colour; dot gives the
    // scalar product.
    constexpr Vec3 operator*(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

constexpr Vec3 operator*(double s, const Vec3& v) { return v * s; }
constexpr double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3& v) { return std::sqrt(dot(v, v)); }
// A zero vector divides 0 by 0 and yields NaN components.
inline Vec3 normalize(const Vec3& v) { return v / length(v); }
// t is not clamped, so values outside 0..1 extrapolate.
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, double t) { return a + (b - a) * t; }
// n must have unit length: d (1, -1, 0) on n (0, 1, 0) gives (1, 1, 0).
inline Vec3 reflect(const Vec3& d, const Vec3& n) { return d - n * (2 * dot(d, n)); }
inline Vec3 exp3(const Vec3& v) { return {std::exp(v.x), std::exp(v.y), std::exp(v.z)}; }
inline double smoothstep(double a, double b, double x) {
    // Needs a different from b.
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
// A colour given as 8-bit sRGB-like components, turned into linear light.
inline Vec3 rgb(int r, int g, int b) {
    // Mid grey 128 becomes about 0.22.
    auto lin = [](int c) { return std::pow(c / 255.0, 2.2); };
    return {lin(r), lin(g), lin(b)};
}
