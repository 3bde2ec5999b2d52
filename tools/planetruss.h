// A plane pin-jointed truss solved by the direct stiffness method: nodes
// with coordinates, members joining two nodes with the same E and A,
// restrained directions and nodal loads. The forces are tension positive.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace planetruss {

struct node {
    double x = 0, y = 0;
    bool fix_x = false, fix_y = false;
    double fx = 0, fy = 0;
};

struct member {
    int a = 0, b = 0; // node indices from 0
};

// Solves for the member forces; false when the stiffness matrix is
// singular (the truss is a mechanism).
inline bool solve(const std::vector<node> &nodes, const std::vector<member> &members, double ea,
                  std::vector<double> &forces) {
    const std::size_t n = 2 * nodes.size();
    std::vector<std::vector<double>> k(n, std::vector<double>(n + 1, 0.0));
    for (const member &m : members) {
        double dx = nodes[m.b].x - nodes[m.a].x, dy = nodes[m.b].y - nodes[m.a].y;
        double len = std::hypot(dx, dy);
        if (len == 0.0)
            return false;
        double c = dx / len, s = dy / len, st = ea / len;
        double e[4] = {-c, -s, c, s};
        std::size_t dof[4] = {2 * std::size_t(m.a), 2 * std::size_t(m.a) + 1, 2 * std::size_t(m.b),
                              2 * std::size_t(m.b) + 1};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                k[dof[i]][dof[j]] += st * e[i] * e[j];
    }
    double scale = 0;
    for (std::size_t i = 0; i < n; ++i)
        scale = std::max(scale, std::fabs(k[i][i]));
    // A restrained direction: its row and column become the identity.
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        k[2 * j][n] = nodes[j].fx;
        k[2 * j + 1][n] = nodes[j].fy;
        for (int d = 0; d < 2; ++d) {
            if (!(d == 0 ? nodes[j].fix_x : nodes[j].fix_y))
                continue;
            std::size_t r = 2 * j + d;
            for (std::size_t i = 0; i < n; ++i)
                k[r][i] = k[i][r] = 0.0;
            k[r][r] = scale > 0 ? scale : 1.0;
            k[r][n] = 0.0;
        }
    }
    // Gaussian elimination with partial pivoting.
    const double tiny = 1e-10 * (scale > 0 ? scale : 1.0);
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t p = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::fabs(k[r][col]) > std::fabs(k[p][col]))
                p = r;
        if (std::fabs(k[p][col]) < tiny)
            return false;
        std::swap(k[p], k[col]);
        for (std::size_t r = col + 1; r < n; ++r) {
            double f = k[r][col] / k[col][col];
            if (f == 0.0)
                continue;
            for (std::size_t c = col; c <= n; ++c)
                k[r][c] -= f * k[col][c];
        }
    }
    std::vector<double> u(n, 0.0);
    for (std::size_t i = n; i-- > 0;) {
        double v = k[i][n];
        for (std::size_t c = i + 1; c < n; ++c)
            v -= k[i][c] * u[c];
        u[i] = v / k[i][i];
    }
    forces.clear();
    for (const member &m : members) {
        double dx = nodes[m.b].x - nodes[m.a].x, dy = nodes[m.b].y - nodes[m.a].y;
        double len = std::hypot(dx, dy);
        double du = u[2 * m.b] - u[2 * m.a], dv = u[2 * m.b + 1] - u[2 * m.a + 1];
        forces.push_back(ea / len * (du * dx + dv * dy) / len);
    }
    return true;
}

} // namespace planetruss
