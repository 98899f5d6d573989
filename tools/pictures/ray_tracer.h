// A small Whitted-style ray tracer: spheres, planes and convex solids with mirror, glass,
// soft shadows from area lights and a procedural sky, rendered with supersampling.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "noise.h"
#include "vector.h"

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// What a surface looks like at one point; a material's pattern may change any of it.
struct Surface {
    Vec3 colour;
    Vec3 normal;
    double reflect = 0;
    double specular = 0;
    double shininess = 60;
};

struct Material {
    Vec3 colour{0.7, 0.7, 0.7};
    double specular = 0;  // strength of the light's highlight
    double shininess = 60;
    double reflect = 0;     // mirror share of an opaque surface
    bool metallic = false;  // the mirror image takes the surface colour (gold, brass)
    double transmit = 0;    // share of light that passes into a glass body
    double ior = 1.5;
    Vec3 absorb{};  // absorption per unit of length inside the body (tints thick glass)
    Vec3 emission{};
    std::function<void(const Vec3& point, Surface& surface)> pattern;
};

// A white glass body that lets `transmit` of the light through, tinted by `absorb`.
Material glass_material(double transmit, double ior, double specular, const Vec3& absorb);

// The half-space dot(normal, p) <= offset; a convex solid is the intersection of some of them.
struct HalfSpace {
    Vec3 normal;
    double offset;
};

struct Shape {
    enum class Kind { SPHERE, PLANE, CONVEX };
    Kind kind = Kind::SPHERE;
    Vec3 centre;                   // sphere centre, or centre of the bounding sphere
    double radius = 1;             // sphere radius, or radius of the bounding sphere
    Vec3 normal;                   // plane normal
    double offset = 0;             // plane offset along its normal
    std::vector<HalfSpace> faces;  // convex solid
    int material = 0;
};

Shape make_sphere(const Vec3& centre, double radius, int material);
Shape make_plane(const Vec3& normal, double offset, int material);
Shape make_box(const Vec3& centre, const Vec3& half_size, double turn_about_y, int material);
// A regular n-sided prism around axis through centre, radius to its corners.
Shape make_prism(const Vec3& centre, const Vec3& axis, double radius, double half_length, int sides, double turn,
                 int material);
// A cut gem: n-sided crown up to a flat table, pavilion down to a point; the girdle at centre.
Shape make_gem(const Vec3& centre, double radius, double crown, double table, double pavilion, int sides, double turn,
               int material);

struct Light {
    Vec3 position;
    double radius = 0;  // a sphere of light: soft shadows
    Vec3 colour{1, 1, 1};
};

struct Camera {
    Vec3 position;
    Vec3 look_at;
    double vertical_fov = 45;  // degrees
    Vec3 up{0, 1, 0};
};

struct Scene {
    std::vector<Material> materials;
    std::vector<Shape> shapes;
    std::vector<Light> lights;
    Camera camera;
    std::function<Vec3(const Vec3& direction)> sky;
    // Far scenery in front of the sky (mountains), looked up by direction: how much of the
    // direction it covers (0..1), its colour and its distance. Nearer shapes hide it.
    std::function<double(const Vec3& direction, Vec3& colour, double& distance)> backdrop;
    Vec3 ambient_up{0.1, 0.1, 0.12};
    Vec3 ambient_down{0.05, 0.05, 0.05};
    int shadow_samples = 8;
    int occlusion_samples = 6;  // ambient occlusion rays per sample, 0 for none
    double occlusion_range = 1.5;
    double fog_density = 0;  // haze towards the sky colour
    int max_depth = 7;
    double exposure = 1.0;

    int add_material(const Material& material) {
        materials.push_back(material);
        return static_cast<int>(materials.size()) - 1;
    }
    void add(const Shape& shape) { shapes.push_back(shape); }
};

// A picture in display colours, components 0..1 (already tone-mapped and gamma-encoded).
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<Vec3> pixels;
    Vec3& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Vec3& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The screen shows 320 x 200 pixels at 4:3, so pixels are 1.2 times taller than wide; pictures
// are rendered for that shape.
inline constexpr double DISPLAY_ASPECT = 4.0 / 3.0;

// A part of the camera's 4:3 frame, in fractions of the frame's width and height from its top left.
struct FramePart {
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
};

// Renders width x height pixels, each the mean of samples x samples rays, on all cores.
ColourImage render(const Scene& scene, int width, int height, int samples);
// The same for one part of the frame only, drawn at width x height pixels of its own.
ColourImage render(const Scene& scene, const FramePart& part, int width, int height, int samples);

// Runs row(y) for y = 0 .. rows - 1 on all cores.
void parallel_rows(int rows, const std::function<void(int)>& row);

// The film curve from linear light to display values.
Vec3 tone_map(const Vec3& linear, double exposure);
