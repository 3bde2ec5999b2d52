// truss: the analysis of a plane pin-jointed truss. Reads "truss.dat" and
// writes "truss.out", one line per member in member order: its number and
// its axial force, tension positive.
//
// "truss.dat", fields separated by commas, one record a line:
//   the number of problems (1); a title;
//   nodes, members, 2 (dimensions), a reserved 0, material groups (1),
//     section groups (1), support records;
//   per node: number, a group number, x, y;
//   per member: number, its group, first node, second node;
//   three group records (members of the groups), skipped;
//   the support records: node, a group number, x restrained, y restrained
//     (1 restrained, 0 free);
//   E and A, the same for every member;
//   a load title; the number of loaded nodes; per loaded node: number,
//     force in x, force in y; a line "0".
// A mechanism (a singular stiffness matrix) is reported with status 2, a
// file that does not read with status 1.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "planetruss.h"

namespace {

class reader {
public:
    explicit reader(std::istream &in) : in_(in) {}

    // The next line as its comma-separated fields.
    bool fields(std::vector<std::string> &out) {
        std::string line;
        ++line_no;
        if (!std::getline(in_, line))
            return false;
        out.clear();
        std::istringstream s(line);
        std::string f;
        while (std::getline(s, f, ','))
            out.push_back(f);
        return true;
    }
    bool text(std::string &out) {
        ++line_no;
        return static_cast<bool>(std::getline(in_, out));
    }
    int line_no = 0;

private:
    std::istream &in_;
};

bool to_int(const std::string &s, long &v) {
    std::size_t used = 0;
    try {
        v = std::stol(s, &used);
    } catch (...) {
        return false;
    }
    return s.find_first_not_of(" \t\r", used) == std::string::npos;
}

bool to_real(const std::string &s, double &v) {
    std::size_t used = 0;
    try {
        v = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    return std::isfinite(v) && s.find_first_not_of(" \t\r", used) == std::string::npos;
}

// The line's fields as `n` numbers; reals where `real` says so.
bool numbers(reader &r, std::size_t n, std::vector<double> &v) {
    std::vector<std::string> f;
    if (!r.fields(f) || f.size() != n)
        return false;
    v.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k)
        if (!to_real(f[k], v[k]))
            return false;
    return true;
}

bool whole(double v, long lo, long hi) { return v == std::floor(v) && v >= lo && v <= hi; }

int bad(const reader &r) {
    std::fprintf(stderr, "truss: truss.dat does not read at line %d\n", r.line_no);
    return 1;
}

} // namespace

int main() {
    std::ifstream in("truss.dat");
    if (!in) {
        std::fprintf(stderr, "truss: cannot open truss.dat\n");
        return 1;
    }
    reader r(in);
    std::vector<double> v;
    std::string title;
    if (!numbers(r, 1, v) || !r.text(title))
        return bad(r);
    if (!numbers(r, 7, v) || !whole(v[0], 2, 2000) || !whole(v[1], 1, 6000) || v[2] != 2 ||
        !whole(v[6], 1, 100000))
        return bad(r);
    const long nn = static_cast<long>(v[0]), nm = static_cast<long>(v[1]), nsup = static_cast<long>(v[6]);
    std::vector<planetruss::node> nodes(nn);
    for (long j = 1; j <= nn; ++j) {
        if (!numbers(r, 4, v) || v[0] != j)
            return bad(r);
        nodes[j - 1].x = v[2];
        nodes[j - 1].y = v[3];
    }
    std::vector<planetruss::member> members(nm);
    for (long j = 1; j <= nm; ++j) {
        if (!numbers(r, 4, v) || v[0] != j || !whole(v[2], 1, nn) || !whole(v[3], 1, nn))
            return bad(r);
        members[j - 1] = {static_cast<int>(v[2]) - 1, static_cast<int>(v[3]) - 1};
    }
    std::vector<std::string> skip;
    for (int k = 0; k < 3; ++k)
        if (!r.fields(skip))
            return bad(r);
    for (long k = 0; k < nsup; ++k) {
        if (!numbers(r, 4, v) || !whole(v[0], 1, nn))
            return bad(r);
        planetruss::node &n = nodes[static_cast<long>(v[0]) - 1];
        n.fix_x = n.fix_x || v[2] != 0;
        n.fix_y = n.fix_y || v[3] != 0;
    }
    if (!numbers(r, 2, v) || !(v[0] > 0) || !(v[1] > 0))
        return bad(r);
    const double ea = v[0] * v[1];
    if (!r.text(title) || !numbers(r, 1, v))
        return bad(r);
    for (;;) {
        std::vector<std::string> f;
        if (!r.fields(f))
            return bad(r);
        long j = 0;
        if (f.size() == 1 && to_int(f[0], j) && j == 0)
            break;
        double x = 0, y = 0;
        if (f.size() != 3 || !to_int(f[0], j) || j < 1 || j > nn || !to_real(f[1], x) || !to_real(f[2], y))
            return bad(r);
        nodes[j - 1].fx += x;
        nodes[j - 1].fy += y;
    }

    std::vector<double> force;
    if (!planetruss::solve(nodes, members, ea, force)) {
        std::fprintf(stderr, "truss: the truss is a mechanism (its stiffness matrix is singular)\n");
        return 2;
    }
    std::FILE *out = std::fopen("truss.out", "w");
    if (out == nullptr) {
        std::fprintf(stderr, "truss: cannot write truss.out\n");
        return 1;
    }
    for (std::size_t k = 0; k < force.size(); ++k) {
        std::fprintf(out, "%zu %.10g\n", k + 1, force[k]);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
