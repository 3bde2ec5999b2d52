// Wind-load factors and the allowable axial compressive stress of the
// roof-truss application: the terrain and height factor, the least external
// pressure coefficient of a roof, and the stress for a slenderness ratio.
#include <cmath>
#include <cstdio>
#include <string>

#include "fms_demons.h"
#include "userfns.h"

namespace orv {

namespace {

constexpr int result_double = 4;

// Rows by height 5, 10, 20, 50; column 3 * terrain type + size class. The
// B column of terrain type 2 at 5 m stands as published.
constexpr float terrain_factor[4][12] = {
    {0.99f, 0.97f, 0.93f, 0.92f, 0.95f, 0.85f, 0.80f, 0.78f, 0.71f, 0.80f, 0.76f, 0.67f},
    {1.05f, 1.03f, 0.99f, 1.00f, 0.98f, 0.93f, 0.91f, 0.88f, 0.82f, 0.80f, 0.76f, 0.67f},
    {1.12f, 1.10f, 1.06f, 1.07f, 1.05f, 1.00f, 1.01f, 0.98f, 0.91f, 0.80f, 0.76f, 0.67f},
    {1.20f, 1.18f, 1.14f, 1.17f, 1.15f, 1.10f, 1.12f, 1.09f, 1.02f, 1.10f, 1.05f, 0.95f},
};

// Row 5 * height/width band + angle row (0, 5, 10, 20, 30 degrees).
constexpr float pressure_coefficient[15][4] = {
    {-0.8f, -0.4f, -0.8f, -0.4f}, {-0.9f, -0.4f, -0.8f, -0.4f}, {-1.2f, -0.4f, -0.8f, -0.6f},
    {-0.4f, -0.4f, -0.7f, -0.6f}, {0.0f, -0.4f, -0.7f, -0.6f},  {-0.8f, -0.6f, -1.0f, -0.6f},
    {-0.9f, -0.6f, -0.9f, -0.6f}, {-1.1f, -0.6f, -0.8f, -0.6f}, {-0.7f, -0.5f, -0.8f, -0.6f},
    {-0.2f, -0.5f, -0.8f, -0.8f}, {-0.7f, -0.6f, -0.9f, -0.7f}, {-0.7f, -0.6f, -0.8f, -0.8f},
    {-0.7f, -0.6f, -0.8f, -0.8f}, {-0.8f, -0.6f, -0.8f, -0.7f}, {-1.0f, -0.5f, -0.8f, -0.7f},
};

int answer(double v) {
    orv_proc_value.Double = v;
    return result_double;
}

} // namespace

// Linear in height between the rows for 5, 10, 20 and 50 m; 1.0 below 5 m
// and above 50 m.
int GetTerrainFactor() {
    std::string size_class, terrain;
    double h = 0;
    ORV_unload_args({&size_class, &h, &terrain});
    static const char *const classes[] = {"A", "B", "C"};
    static const char *const types[] = {"Type_1", "Type_2", "Type_3", "Type_4"};
    int c = -1, t = -1;
    for (int k = 0; k < 3; ++k)
        if (size_class == classes[k])
            c = k;
    for (int k = 0; k < 4; ++k)
        if (terrain == types[k])
            t = k;
    if (c < 0)
        orv_userfn_end("Unknown size class [" + size_class + "]\n");
    if (t < 0)
        orv_userfn_end("Unknown terrain type [" + terrain + "]\n");
    if (!(h >= 5.0 && h <= 50.0))
        return answer(1.0);
    int column = 3 * t + c;
    int lo = h < 10.0 ? 0 : h < 20.0 ? 1 : 2;
    static const double heights[] = {5.0, 10.0, 20.0, 50.0};
    double span = heights[lo + 1] - heights[lo];
    double d = h - heights[lo];
    double a = terrain_factor[lo][column], b = terrain_factor[lo + 1][column];
    return answer((b - a) * d / span + a);
}

// The least of the four coefficients, each linear in the roof angle within
// its height/width band; 0 degrees and less take the 0 degree row, 30 and
// more the 30 degree row.
int GetEPC() {
    double r = 0, a = 0;
    ORV_unload_args({&r, &a});
    int band = r <= 0.5 ? 0 : r <= 1.5 ? 1 : 2;
    int i = 0;
    double s = 1.0, d = 0.0;
    if (a <= 0.0) {
        i = 0;
    } else if (a <= 5.0) {
        i = 0, s = 5.0, d = a;
    } else if (a <= 10.0) {
        i = 1, s = 5.0, d = a - 5.0;
    } else if (a <= 20.0) {
        i = 2, s = 10.0, d = a - 10.0;
    } else if (a <= 30.0) {
        i = 3, s = 10.0, d = a - 20.0;
    } else {
        i = 4; // the last row, no interpolation
    }
    int row = 5 * band + i;
    int next = i == 4 ? row : row + 1;
    double least = 100.0;
    for (int k = 0; k < 4; ++k) {
        double lo = pressure_coefficient[row][k], hi = pressure_coefficient[next][k];
        double v = (hi - lo) * d / s + lo;
        if (v < least)
            least = v;
    }
    return answer(least);
}

// 10 * 0.6 * fcc * fy / (fcc^n + fy^n)^(1/n) with fcc the elastic critical
// stress pi^2 E / sr^2; when fcc is too large for its power (sr near 0)
// the equal form 0.6 * fy / (1 + (fy/fcc)^n)^(1/n) gives the limit.
int GetPc() {
    double sr = 0;
    ORV_unload_args({&sr});
    const double n = 1.4, fy = 250.0;
    double fcc = 1973917.54562 / (sr * sr);
    double sum = std::pow(fcc, n) + std::pow(fy, n);
    double pc = std::isfinite(sum) ? 0.6 * fcc * fy / std::pow(sum, 1.0 / n)
                                   : 0.6 * fy / std::pow(1.0 + std::pow(fy / fcc, n), 1.0 / n);
    return answer(10.0 * pc);
}

} // namespace orv
