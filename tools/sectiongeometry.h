// The nominal geometry of the rolled steel sections of the roof-truss
// example and the properties of their outlines. Dimensions in mm, properties
// in cm (cm2, cm4).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sections {

struct point {
    double x, y;
};

// A corner of an outline and the radius it is rounded with (0: sharp).
struct corner {
    point p;
    double r = 0;
};

// Area, centroid and second moments about the centroidal axes parallel to
// x and y, and the least principal second moment.
struct properties {
    double area = 0, cx = 0, cy = 0, ixx = 0, iyy = 0, ixy = 0, imin = 0;
    double weight() const { return area * 0.785; } // kg/m: cm2 x 7850 kg/m3
};

// The closed outline, counter-clockwise, with each rounded corner drawn as
// `chords` straight pieces of the arc tangent to its two edges.
inline std::vector<point> outline(const std::vector<corner> &corners, int chords = 720) {
    std::vector<point> out;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const corner &c = corners[k];
        if (c.r <= 0) {
            out.push_back(c.p);
            continue;
        }
        point a = corners[(k + n - 1) % n].p, b = corners[(k + 1) % n].p;
        double ux = a.x - c.p.x, uy = a.y - c.p.y, vx = b.x - c.p.x, vy = b.y - c.p.y;
        double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        ux /= lu, uy /= lu, vx /= lv, vy /= lv;
        double phi = std::acos(std::max(-1.0, std::min(1.0, ux * vx + uy * vy)));
        double tangent = c.r / std::tan(phi / 2);
        double bx = ux + vx, by = uy + vy, lb = std::hypot(bx, by);
        point centre{c.p.x + bx / lb * c.r / std::sin(phi / 2), c.p.y + by / lb * c.r / std::sin(phi / 2)};
        point t1{c.p.x + ux * tangent, c.p.y + uy * tangent}, t2{c.p.x + vx * tangent, c.p.y + vy * tangent};
        double a1 = std::atan2(t1.y - centre.y, t1.x - centre.x);
        double a2 = std::atan2(t2.y - centre.y, t2.x - centre.x);
        double sweep = a2 - a1;
        while (sweep > M_PI)
            sweep -= 2 * M_PI;
        while (sweep < -M_PI)
            sweep += 2 * M_PI;
        for (int i = 0; i <= chords; ++i) {
            double t = a1 + sweep * i / chords;
            out.push_back({centre.x + c.r * std::cos(t), centre.y + c.r * std::sin(t)});
        }
    }
    return out;
}

// The properties of a polygon given in mm, in cm.
inline properties polygon_properties(const std::vector<point> &poly) {
    double a = 0, sx = 0, sy = 0, ixx = 0, iyy = 0, ixy = 0; // about the origin
    for (std::size_t k = 0; k < poly.size(); ++k) {
        point p = poly[k], q = poly[(k + 1) % poly.size()];
        double cr = p.x * q.y - q.x * p.y;
        a += cr / 2;
        sx += (p.x + q.x) * cr / 6;
        sy += (p.y + q.y) * cr / 6;
        ixx += (p.y * p.y + p.y * q.y + q.y * q.y) * cr / 12;
        iyy += (p.x * p.x + p.x * q.x + q.x * q.x) * cr / 12;
        ixy += (p.x * q.y + 2 * p.x * p.y + 2 * q.x * q.y + q.x * p.y) * cr / 24;
    }
    properties r;
    r.area = a / 100;
    double cx = sx / a, cy = sy / a;
    r.cx = cx / 10;
    r.cy = cy / 10;
    r.ixx = (ixx - a * cy * cy) / 1e4;
    r.iyy = (iyy - a * cx * cx) / 1e4;
    r.ixy = (ixy - a * cx * cy) / 1e4;
    double mid = (r.ixx + r.iyy) / 2, half = std::hypot((r.ixx - r.iyy) / 2, r.ixy);
    r.imin = mid - half;
    return r;
}

// An equal angle: leg b and thickness t, sharp-cornered.
struct angle_dims {
    std::string name;
    double b, t;
};

// A channel or a beam: depth h, flange width b, web thickness tw, flange
// thickness tf half way along the outstand, root radius r1, toe radius r2,
// flange slope in degrees.
struct channel_dims {
    std::string name;
    double h, b, tf, tw, r1, r2, slope;
};
using beam_dims = channel_dims;

inline std::string angle_name(int b, int t) {
    return "ISA" + std::to_string(b) + "x" + std::to_string(b) + "x" + std::to_string(t);
}

// 26 equal angles across the whole series, light to heavy: the lighter
// ones thin for their legs (a leg at most 16 thicknesses long), the heavy
// ones up to the heaviest angle rolled.
inline std::vector<angle_dims> angle_series() {
    const int legs[][2] = {{20, 3},   {25, 3},   {30, 3},   {35, 3},   {40, 3},   {45, 3},   {50, 4},
                              {55, 5},   {60, 5},   {65, 5},   {70, 5},   {75, 6},   {80, 6},   {90, 6},
                              {90, 8},   {100, 8},  {110, 8},  {110, 10}, {130, 10}, {130, 12}, {150, 12},
                              {150, 15}, {150, 18}, {200, 15}, {200, 18}, {200, 25}};
    std::vector<angle_dims> s;
    for (const auto &l : legs)
        s.push_back({angle_name(l[0], l[1]), double(l[0]), double(l[1])});
    return s;
}

// The angle with its heel at the origin and its legs along x and y.
inline properties angle_properties(const angle_dims &a) {
    std::vector<corner> c = {{{0, 0}}, {{a.b, 0}}, {{a.b, a.t}}, {{a.t, a.t}}, {{a.t, a.b}}, {{0, a.b}}};
    return polygon_properties(outline(c));
}

// The channel with the back of its web on x = 0 and its flanges toward +x;
// cx is then the distance of the centroid from the back of the web.
inline properties channel_properties(const channel_dims &c) {
    double taper = std::tan(c.slope * M_PI / 180);
    double at = c.tw + (c.b - c.tw) / 2; // where tf is measured
    double root = c.tf + (at - c.tw) * taper, toe = c.tf - (c.b - at) * taper;
    double y = c.h / 2;
    std::vector<corner> k = {{{0, -y}},
                             {{c.b, -y}},
                             {{c.b, -y + toe}, c.r2},
                             {{c.tw, -y + root}, c.r1},
                             {{c.tw, y - root}, c.r1},
                             {{c.b, y - toe}, c.r2},
                             {{c.b, y}},
                             {{0, y}}};
    return polygon_properties(outline(k));
}

// The beam centred on the origin.
inline properties beam_properties(const beam_dims &s) {
    double taper = std::tan(s.slope * M_PI / 180);
    double w = s.tw / 2, e = s.b / 2, at = w + (e - w) / 2;
    double root = s.tf + (at - w) * taper, toe = s.tf - (e - at) * taper;
    double y = s.h / 2;
    std::vector<corner> k = {{{-e, -y}},
                             {{e, -y}},
                             {{e, -y + toe}, s.r2},
                             {{w, -y + root}, s.r1},
                             {{w, y - root}, s.r1},
                             {{e, y - toe}, s.r2},
                             {{e, y}},
                             {{-e, y}},
                             {{-e, y - toe}, s.r2},
                             {{-w, y - root}, s.r1},
                             {{-w, -y + root}, s.r1},
                             {{-e, -y + toe}, s.r2}};
    return polygon_properties(outline(k));
}

// Medium-weight channels: depth, width, flange and web thickness, root and
// toe radius, flange slope.
inline std::vector<channel_dims> channel_series() {
    return {
        {"ISMC75", 75, 40, 7.3, 4.4, 8.5, 2.4, 6},        {"ISMC100", 100, 50, 7.5, 4.7, 9, 2.4, 6},
        {"ISMC125", 125, 65, 8.1, 5.0, 9.5, 2.4, 6},      {"ISMC150", 150, 75, 9.0, 5.4, 10, 2.4, 6},
        {"ISMC175", 175, 75, 10.2, 5.7, 10.5, 3.2, 6},    {"ISMC200", 200, 75, 11.4, 6.1, 11, 3.2, 6},
        {"ISMC225", 225, 80, 12.4, 6.4, 12, 3.2, 6},      {"ISMC250", 250, 80, 14.1, 7.1, 12, 3.2, 6},
        {"ISMC300", 300, 90, 13.6, 7.6, 13, 3.2, 6},      {"ISMC350", 350, 100, 13.5, 8.1, 14, 4.8, 6},
        {"ISMC400", 400, 100, 15.3, 8.6, 15, 4.8, 6},
    };
}

// Medium-weight beams, as the channels.
inline std::vector<beam_dims> beam_series() {
    return {
        {"ISMB100", 100, 75, 7.2, 4.0, 9, 4.5, 8},      {"ISMB125", 125, 75, 7.6, 4.4, 9, 4.5, 8},
        {"ISMB150", 150, 80, 7.6, 4.8, 9, 4.5, 8},      {"ISMB175", 175, 90, 8.6, 5.5, 10, 5, 8},
        {"ISMB200", 200, 100, 10.8, 5.7, 11, 5.5, 8},   {"ISMB225", 225, 110, 11.8, 6.5, 12, 6, 8},
        {"ISMB250", 250, 125, 12.5, 6.9, 13, 6.5, 8},   {"ISMB300", 300, 140, 12.4, 7.5, 14, 7, 8},
        {"ISMB350", 350, 140, 14.2, 8.1, 14, 7, 8},     {"ISMB400", 400, 140, 16.0, 8.9, 14, 7, 8},
        {"ISMB450", 450, 150, 17.4, 9.4, 15, 7.5, 8},   {"ISMB500", 500, 180, 17.2, 10.2, 17, 8.5, 8},
        {"ISMB550", 550, 190, 19.3, 11.2, 18, 9, 8},    {"ISMB600", 600, 210, 20.8, 12.0, 20, 10, 8},
    };
}

} // namespace sections
