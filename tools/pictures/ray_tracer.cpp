// Intersection, shading and the multi-threaded render loop of the ray tracer.
#include "ray_tracer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Renders scenes of spheres, planes and convex solids by recursive ray tracing. For each sample of
// a pixel a camera ray finds the nearest surface, and shading that surface adds direct light,
// ambient light and further rays for reflection and refraction, until the depth limit or a small
// weight ends the branch. The pixel average is then tone mapped. Rows are shared out among
// threads; the scene is only read, while each pixel has its own random generator, so the threads
// need no locks.
constexpr double EPSILON = 1e-5;
// Infinity stands for no hit yet, so any finite distance is nearer.
constexpr double FAR = std::numeric_limits<double>::infinity();
constexpr double PI = 3.14159265358979323846;

// The distance t is also the search limit: a caller may lower it before a search to ignore
// whatever lies farther away.
struct Hit {
    double t = FAR;
    double exit_t = FAR;  // where the ray leaves the solid (for shadows through glass)
    Vec3 normal;          // outward normal of the surface hit
    bool inside = false;  // the ray started inside the solid
    const Shape* shape = nullptr;
};

// The ray direction must have unit length, since the quadratic leaves out its leading coefficient.
// Starting 5 before the centre of a sphere of radius 1 gives b = -5, c = 24 and a discriminant of
// 1, so the crossings are at 4 and 6. From inside the sphere t0 is negative and the result is
// still true.
bool bound_hit(const Ray& ray, const Vec3& centre, double radius, double& t0, double& t1) {
    const Vec3 oc = ray.origin - centre;
    const double b = dot(oc, ray.direction);
    const double c = dot(oc, oc) - radius * radius;
    const double disc = b * b - c;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    t0 = -b - root;
    t1 = -b + root;
    return t1 > EPSILON;
}

// Fills in a hit at t on shape, where the ray leaves the solid at exit_t; always true.
bool record_hit(Hit& hit, double t, double exit_t, bool inside, const Vec3& normal, const Shape& shape) {
    hit = {t, exit_t, normal, inside, &shape};
    return true;
}

// Finds the first crossing nearer than t_max and leaves hit untouched when there is none.
bool intersect(const Shape& shape, const Ray& ray, double t_max, Hit& hit) {
    switch (shape.kind) {
    case Shape::Kind::SPHERE: {
        double t0, t1;
        if (!bound_hit(ray, shape.centre, shape.radius, t0, t1)) return false;
        // A start inside or on the sphere makes the far crossing the visible one. The margin keeps
        // a ray that leaves the surface from hitting it again at once.
        const bool inside = t0 <= EPSILON;
        const double t = inside ? t1 : t0;
        if (t >= t_max) return false;
        return record_hit(hit, t, t1, inside, (ray.origin + ray.direction * t - shape.centre) / shape.radius, shape);
    }
    case Shape::Kind::PLANE: {
        const double denom = dot(shape.normal, ray.direction);
        if (std::abs(denom) < 1e-12) return false;
        const double t = (shape.offset - dot(shape.normal, ray.origin)) / denom;
        if (t <= EPSILON || t >= t_max) return false;
        // A plane has no thickness, so it is entered and left at the same distance and absorbs
        // nothing in transmission().
        return record_hit(hit, t, t, false, shape.normal, shape);
    }
    case Shape::Kind::CONVEX: {
        double b0, b1;
        if (!bound_hit(ray, shape.centre, shape.radius, b0, b1)) return false;
        // The solid is the space behind all its faces. Faces the ray enters through push t_near
        // out, faces it leaves through pull t_far in, and the ray misses once the two cross. The
        // last face to move each limit supplies the normal.
        double t_near = -FAR, t_far = FAR;
        const HalfSpace* near_face = nullptr;
        const HalfSpace* far_face = nullptr;
        for (const HalfSpace& face : shape.faces) {
            const double denom = dot(face.normal, ray.direction);
            const double dist = face.offset - dot(face.normal, ray.origin);
            if (std::abs(denom) < 1e-12) {
                // A ray parallel to a face never crosses it, so a start in front of that face
                // means a miss.
                if (dist < 0) return false;
                continue;
            }
            const double t = dist / denom;
            if (denom < 0) {
                if (t > t_near) {
                    t_near = t;
                    near_face = &face;
                }
            } else {
                if (t < t_far) {
                    t_far = t;
                    far_face = &face;
                }
            }
            if (t_near > t_far) return false;
        }
        if (t_far <= EPSILON || !far_face) return false;
        // With no entry ahead of the start, the exit face is the surface seen.
        const bool inside = t_near <= EPSILON || !near_face;
        const double t = inside ? t_far : t_near;
        if (t >= t_max) return false;
        return record_hit(hit, t, t_far, inside, inside ? far_face->normal : near_face->normal, shape);
    }
    }
    return false;
}

// One tracer serves one pixel. Its methods are const but still advance the random generator, so
// the order of calls affects the result.
struct Tracer {
    const Scene& scene;
    Random& random;

    bool closest(const Ray& ray, Hit& best) const {
        bool found = false;
        for (const Shape& shape : scene.shapes) {
            Hit hit;
            // Passing the best distance so far as the limit means that a success is always nearer,
            // whatever the order of the shapes.
            if (intersect(shape, ray, best.t, hit)) {
                best = hit;
                found = true;
            }
        }
        return found;
    }

    // Light that reaches point from target through the scene: solids block, glass tints.
    Vec3 transmission(const Vec3& point, const Vec3& target) const {
        Vec3 to = target - point;
        // The point and the target must differ, as the direction is divided by this distance.
        const double distance = length(to);
        const Ray ray{point, to / distance};
        Vec3 pass{1, 1, 1};
        for (const Shape& shape : scene.shapes) {
            Hit hit;
            if (!intersect(shape, ray, distance, hit)) continue;
            const Material& m = scene.materials[static_cast<std::size_t>(shape.material)];
            if (m.transmit <= 0) return {};
            // Only the part of the solid between point and target counts. Entering at 2 and
            // leaving at 5 with the target at 4 gives a chord of 2; from inside, the chord starts
            // at 0.
            const double chord = std::min(hit.exit_t, distance) - std::max(hit.inside ? 0.0 : hit.t, 0.0);
            // On top of the absorption, each solid takes a fixed share: transmit 1 passes 0.9 and
            // transmit 0.5 passes 0.625.
            pass = pass * exp3(m.absorb * -chord) * (0.35 + 0.55 * m.transmit);
        }
        return pass;
    }

    Vec3 point_on_light(const Light& light, const Vec3& from) const {
        // A point light draws no random numbers.
        if (light.radius <= 0) return light.position;
        // Uniform point on the disc of the light seen from the shaded point.
        const Vec3 w = normalize(light.position - from);
        // The helper axis is swapped when w is nearly vertical, because a cross product of almost
        // parallel vectors has no reliable direction.
        const Vec3 helper = std::abs(w.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 u = normalize(cross(helper, w));
        const Vec3 v = cross(w, u);
        // The square root spreads the points evenly by area: a quarter of them fall within half
        // the radius.
        const double r = light.radius * std::sqrt(random.uniform());
        const double a = 2 * PI * random.uniform();
        return light.position + u * (r * std::cos(a)) + v * (r * std::sin(a));
    }

    // Estimates how much of the surroundings is open, from 0.25 when fully enclosed to 1.
    // Directions near the normal are drawn more often, in proportion to their cosine, so plain
    // counting gives the right weighting.
    double occlusion(const Vec3& point, const Vec3& normal) const {
        if (scene.occlusion_samples <= 0) return 1;
        const Vec3 helper = std::abs(normal.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 u = normalize(cross(helper, normal));
        const Vec3 v = cross(normal, u);
        int open = 0;
        for (int i = 0; i < scene.occlusion_samples; ++i) {
            const double r = std::sqrt(random.uniform());
            const double a = 2 * PI * random.uniform();
            const Vec3 d = normalize(u * (r * std::cos(a)) + v * (r * std::sin(a)) + normal * std::sqrt(1 - r * r));
            Hit hit;
            // Surfaces beyond this range do not darken the point.
            hit.t = scene.occlusion_range;
            if (!closest(Ray{point, d}, hit) ||
                scene.materials[static_cast<std::size_t>(hit.shape->material)].transmit > 0)
                ++open;
        }
        // Three open rays out of four give 0.25 + 0.75 * 0.75 = 0.8125. The product is formed
        // first, in floating point, so the integer counts do not truncate.
        return 0.25 + 0.75 * open / scene.occlusion_samples;
    }

    // Adds the diffuse and highlight light of each lamp. Only the diffuse part is scaled by
    // diffuse_share, so clear glass keeps its highlights.
    Vec3 direct(const Vec3& point, const Surface& s, const Vec3& view, double diffuse_share) const {
        Vec3 total;
        for (const Light& light : scene.lights) {
            Vec3 received;
            // Sampling a light's disc softens its shadows; a point light gives the same answer
            // each time, so one sample will do. Area lights need shadow_samples of at least 1.
            const int samples = light.radius > 0 ? scene.shadow_samples : 1;
            for (int i = 0; i < samples; ++i) received += transmission(point, point_on_light(light, point));
            received *= 1.0 / samples;
            // The angle is taken to the centre of the light; the sampled points affect only the
            // shadowing.
            const Vec3 l = normalize(light.position - point);
            const double lambert = std::max(0.0, dot(s.normal, l));
            total += s.colour * light.colour * received * (lambert * diffuse_share);
            if (s.specular > 0 && lambert > 0) {
                // view points towards the surface, so subtracting it adds the direction back to
                // the viewer.
                const Vec3 h = normalize(l - view);
                total +=
                    light.colour * received * (s.specular * std::pow(std::max(0.0, dot(s.normal, h)), s.shininess));
            }
        }
        return total;
    }

    // Returns the light arriving along a ray. The weight is the share of the pixel this ray can
    // still affect; it only decides which branches to drop, and the caller does the scaling.
    Vec3 trace(const Ray& ray, int depth, double weight) const {
        Hit hit;
        const bool found = closest(ray, hit);
        if (scene.backdrop) {
            Vec3 far_colour;
            double distance = 0;
            const double cover = scene.backdrop(ray.direction, far_colour, distance);
            // hit.t is infinite when no shape was found, so a backdrop at any finite distance is
            // then in front.
            if (cover > 0 && distance < hit.t) {
                if (cover >= 1) return far_colour;
                // Partial cover, as at a soft edge, needs the colour behind it, so that is worked
                // out first and blended.
                return lerp(found ? shade(ray, hit, depth, weight) : scene.sky(ray.direction), far_colour, cover);
            }
        }
        if (!found) return scene.sky(ray.direction);
        return shade(ray, hit, depth, weight);
    }

    // Works out the colour leaving a hit point towards the ray's origin. It calls trace() for
    // secondary rays, and trace() calls it back one level deeper.
    Vec3 shade(const Ray& ray, const Hit& hit, int depth, double weight) const {
        const Material& m = scene.materials[static_cast<std::size_t>(hit.shape->material)];
        const Vec3 point = ray.origin + ray.direction * hit.t;
        // The pattern changes this copy, so the material shared by all threads stays as it is.
        Surface s{m.colour, hit.normal, m.reflect, m.specular, m.shininess};
        if (m.pattern) m.pattern(point, s);
        const Vec3 facing = hit.inside ? -s.normal : s.normal;
        // New rays start 0.0002 off the surface, well above EPSILON, so that rounding does not
        // make them hit the surface they leave.
        const Vec3 lift = point + facing * (EPSILON * 20);
        const double cos_i = std::clamp(-dot(ray.direction, facing), 0.0, 1.0);
        Vec3 colour = m.emission;

        if (m.transmit > 0) {
            // The ratio of indices for the crossing: with ior 1.5 it is 0.667 going in and 1.5
            // coming out.
            const double eta = hit.inside ? m.ior : 1.0 / m.ior;
            // Schlick's approximation of the reflected share: ior 1.5 gives 0.04 seen head on,
            // rising to 1 at grazing angles.
            const double r0 = std::pow((1 - m.ior) / (1 + m.ior), 2);
            double fresnel = r0 + (1 - r0) * std::pow(1 - cos_i, 5);
            // A negative k means total internal reflection. Inside glass of ior 1.5 at cos_i 0.6,
            // k is 1 - 2.25 * 0.64 = -0.44, so everything is reflected and there is no refracted
            // ray.
            const double k = 1 - eta * eta * (1 - cos_i * cos_i);
            Vec3 refracted;
            if (k < 0)
                fresnel = 1;
            else
                refracted = normalize(ray.direction * eta + facing * (eta * cos_i - std::sqrt(k)));
            Vec3 glass;
            // Branches that can add little to the pixel are left out.
            if (depth < scene.max_depth) {
                // A ray of weight 0.05 meeting a reflected share of 0.04 would add at most 0.002,
                // so it is not followed.
                if (weight * fresnel > 0.004)
                    glass += trace(Ray{lift, reflect(ray.direction, facing)}, depth + 1, weight * fresnel) * fresnel;
                // The refracted ray starts on the other side of the surface, hence the opposite
                // offset.
                if (k >= 0 && weight * (1 - fresnel) > 0.004)
                    glass += trace(Ray{point - facing * (EPSILON * 20), refracted}, depth + 1, weight * (1 - fresnel)) *
                             (1 - fresnel);
            }
            Surface lit = s;
            lit.normal = facing;
            colour += glass * m.transmit;
            // Lamps and ambient light act on the outer side only; a hit from inside gets just
            // emission and traced light.
            if (!hit.inside) {
                colour += direct(lift, lit, ray.direction, 1 - m.transmit);
                colour +=
                    s.colour * (1 - m.transmit) * lerp(scene.ambient_down, scene.ambient_up, 0.5 + 0.5 * facing.y);
            }
        } else {
            Surface lit = s;
            lit.normal = facing;
            const double ambient_light = occlusion(lift, facing);
            Vec3 local = direct(lift, lit, ray.direction, 1) +
                         s.colour * lerp(scene.ambient_down, scene.ambient_up, 0.5 + 0.5 * facing.y) * ambient_light;
            double mirror = s.reflect;
            // Reflection grows at grazing angles: 0.2 rises to 0.2 + 0.8 * 0.5 = 0.6 edge on. A
            // surface with no reflection stays matt at every angle.
            if (mirror > 0) mirror = mirror + (1 - mirror) * 0.5 * std::pow(1 - cos_i, 5);
            colour += local * (1 - mirror);
            // Metals tint the reflection with their own colour; other surfaces return it untinted.
            if (mirror > 0 && depth < scene.max_depth && weight * mirror > 0.01)
                colour += trace(Ray{lift, reflect(ray.direction, facing)}, depth + 1, weight * mirror) *
                          (m.metallic ? s.colour * mirror : Vec3{mirror, mirror, mirror});
        }
        // A ray that started inside has travelled hit.t through the solid. An absorb of 0.5 over 2
        // units leaves about 0.37 of the light.
        if (hit.inside) colour = colour * exp3(m.absorb * -hit.t);
        if (scene.fog_density > 0) {
            // Haze takes the colour of the sky just above the horizon in the direction of view.
            const Vec3 horizon = normalize(Vec3{ray.direction.x, 0.03, ray.direction.z});
            // A density of 0.01 over 50 units replaces about 0.39 of the colour with haze.
            colour = lerp(colour, scene.sky(horizon), 1 - std::exp(-scene.fog_density * hit.t));
        }
        return colour;
    }
};

}  // namespace

Material glass_material(double transmit, double ior, double specular, const Vec3& absorb) {
    Material glass;
    // White leaves the tint to absorb, which deepens with the thickness of the glass.
    glass.colour = rgb(255, 255, 255);
    glass.transmit = transmit;
    glass.ior = ior;
    glass.specular = specular;
    glass.absorb = absorb;
    return glass;
}

Shape make_sphere(const Vec3& centre, double radius, int material) {
    Shape s;
    s.kind = Shape::Kind::SPHERE;
    s.centre = centre;
    s.radius = radius;
    s.material = material;
    return s;
}

Shape make_plane(const Vec3& normal, double offset, int material) {
    Shape s;
    s.kind = Shape::Kind::PLANE;
    s.normal = normalize(normal);
    // The offset is measured along the unit normal and is not rescaled: normal {0, 2, 0} with
    // offset 3 is the plane y = 3.
    s.offset = offset;
    s.material = material;
    return s;
}

namespace {

// Turns a distance from the solid's centre into the offset from the origin that intersect()
// expects. For a centre at height 2, an upward face at distance 0.5 gets offset 2.5.
void add_face(Shape& s, const Vec3& centre, const Vec3& normal, double distance) {
    const Vec3 n = normalize(normal);
    s.faces.push_back({n, dot(n, centre) + distance});
}

// The axis must have unit length, or v will not have it either.
void basis(const Vec3& axis, Vec3& u, Vec3& v) {
    const Vec3 helper = std::abs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = normalize(cross(helper, axis));
    v = cross(axis, u);
}

}  // namespace

Shape make_box(const Vec3& centre, const Vec3& half_size, double turn_about_y, int material) {
    Shape s;
    s.kind = Shape::Kind::CONVEX;
    s.centre = centre;
    // The sphere around the solid must enclose its corners, since intersect() rejects any ray that
    // misses it. The small margin absorbs rounding.
    s.radius = length(half_size) * 1.001;
    s.material = material;
    const Vec3 ex{std::cos(turn_about_y), 0, std::sin(turn_about_y)};
    const Vec3 ez{-std::sin(turn_about_y), 0, std::cos(turn_about_y)};
    add_face(s, centre, ex, half_size.x);
    add_face(s, centre, -ex, half_size.x);
    add_face(s, centre, {0, 1, 0}, half_size.y);
    add_face(s, centre, {0, -1, 0}, half_size.y);
    add_face(s, centre, ez, half_size.z);
    add_face(s, centre, -ez, half_size.z);
    return s;
}

// The radius reaches to the corners of the cross-section, not to its sides.
Shape make_prism(const Vec3& centre, const Vec3& axis, double radius, double half_length, int sides, double turn,
                 int material) {
    Shape s;
    s.kind = Shape::Kind::CONVEX;
    s.centre = centre;
    s.radius = std::sqrt(radius * radius + half_length * half_length) * 1.001;
    s.material = material;
    const Vec3 a = normalize(axis);
    Vec3 u, v;
    basis(a, u, v);
    // Distance from the axis to the middle of a side: 0.866 for six sides and radius 1.
    const double apothem = radius * std::cos(PI / sides);
    for (int i = 0; i < sides; ++i) {
        // The half step points the normals between the corners, which puts the corners at turn
        // plus whole steps.
        const double angle = turn + (i + 0.5) * 2 * PI / sides;
        add_face(s, centre, u * std::cos(angle) + v * std::sin(angle), apothem);
    }
    add_face(s, centre, a, half_length);
    add_face(s, centre, -a, half_length);
    return s;
}

// Two pyramids share a base at the height of the centre. The upper one would peak at crown but is
// cut flat at height table, which must be below crown to cut anything.
Shape make_gem(const Vec3& centre, double radius, double crown, double table, double pavilion, int sides, double turn,
               int material) {
    Shape s;
    s.kind = Shape::Kind::CONVEX;
    s.centre = centre;
    s.radius = std::max({radius, crown, pavilion}) * 1.001;
    s.material = material;
    const double apothem = radius * std::cos(PI / sides);
    for (int i = 0; i < sides; ++i) {
        const double angle = turn + (i + 0.5) * 2 * PI / sides;
        const Vec3 out{std::cos(angle), 0, std::sin(angle)};
        // Crown face through the girdle edge and the apex crown above the centre.
        add_face(s, centre, out * crown + Vec3{0, apothem, 0}, apothem * crown / std::hypot(crown, apothem));
        // The same construction downwards: an apothem of 3 and a pavilion of 4 put the face 12 / 5
        // = 2.4 from the centre.
        add_face(s, centre, out * pavilion + Vec3{0, -apothem, 0}, apothem * pavilion / std::hypot(pavilion, apothem));
    }
    add_face(s, centre, {0, 1, 0}, table);
    return s;
}

Vec3 tone_map(const Vec3& linear, double exposure) {
    // A filmic curve (rational fit) followed by the display gamma.
    auto curve = [exposure](double x) {
        x = std::max(0.0, x * exposure);
        const double y = (x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14);
        // For very bright input the fit approaches 2.51 / 2.43, slightly above 1, hence the clamp.
        return std::pow(std::clamp(y, 0.0, 1.0), 1 / 2.2);
    };
    return {curve(linear.x), curve(linear.y), curve(linear.z)};
}

ColourImage render(const Scene& scene, int width, int height, int samples) {
    return render(scene, FramePart{}, width, height, samples);
}

ColourImage render(const Scene& scene, const FramePart& part, int width, int height, int samples) {
    ColourImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width * height));

    const Camera& cam = scene.camera;
    const Vec3 forward = normalize(cam.look_at - cam.position);
    // The camera's up vector must not be parallel to the view, or this cross product vanishes.
    const Vec3 right = normalize(cross(cam.up, forward));
    const Vec3 up = cross(forward, right);
    // Dividing by 360 both halves the angle and converts degrees to radians: a field of 60 gives
    // tan 30 degrees, 0.577.
    const double half_h = std::tan(cam.vertical_fov * PI / 360);
    // The width follows the shape of the display, not width / height, so pixels need not be
    // square.
    const double half_w = half_h * DISPLAY_ASPECT;

    auto render_row = [&](int y) {
        for (int x = 0; x < width; ++x) {
            // Seeding from the pixel's position makes the picture independent of the number of
            // threads and of the order of the rows.
            Random random(hash32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0x51u));
            Tracer tracer{scene, random};
            Vec3 sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Stratified position inside the pixel.
                    const double px = x + (sx + random.uniform()) / samples;
                    const double py = y + (sy + random.uniform()) / samples;
                    // The part is given in fractions of the full frame: left 0.5 and width 0.5 put
                    // the first column at the centre, where nx is 0. For ny the sign is turned, as
                    // rows count downwards.
                    const double nx = (2 * (part.left + part.width * px / width) - 1) * half_w;
                    const double ny = (1 - 2 * (part.top + part.height * py / height)) * half_h;
                    const Ray ray{cam.position, normalize(forward + right * nx + up * ny)};
                    sum += tracer.trace(ray, 0, 1);
                }
            }
            // The samples are averaged as linear light before the curve is applied. Each call
            // writes only its own row.
            image.at(x, y) = tone_map(sum / (samples * samples), scene.exposure);
        }
    };

    parallel_rows(height, render_row);
    return image;
}

// Calls row once for each index from several threads at a time, so row must not write to data that
// other rows use. It must not throw either, since an exception that leaves a thread's function
// ends the program.
void parallel_rows(int rows, const std::function<void(int)>& row) {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then gives one
    // thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Rows are dealt out in turn, so costly regions are shared: with 4 threads, thread 1
            // takes rows 1, 5, 9 and so on.
            for (int y = static_cast<int>(t); y < rows; y += static_cast<int>(threads)) row(y);
        });
    // The workers use references to this function's locals and arguments, so all must finish
    // before it returns.
    for (std::thread& worker : workers) worker.join();
}
