// Truss configuration and analysis of the roof-truss application. The
// program "config" turns "config.in" into the geometry "config.out"; for
// each load case (dead, live, wind) the program "truss" solves the model
// written to "truss.dat" and writes the member forces to "truss.out". The
// forces go to "results.out" and, as frames, to "analysis.fbs", whose
// frames replace those of an earlier analysis on the working frame list.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "fms.h"
#include "fms_demons.h"
#include "fms_file.h"
#include "interp.h"
#include "tty.h"
#include "userfns.h"
#include "userfns_state.h"

namespace orv {

userfns_state uf_state;

void userfns_state::reset() { *this = userfns_state{}; }

namespace {

constexpr int result_int = 3;
// Counts beyond these are not a roof truss.
constexpr int most_nodes = 1000;
constexpr int most_members = 3000;

struct file_closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

enum class load_case { dead, live, wind };

const char *case_title(load_case c) {
    switch (c) {
    case load_case::dead: return "DEAD";
    case load_case::live: return "LIVE";
    default: return "WIND";
    }
}

const char *case_name(load_case c) {
    switch (c) {
    case load_case::dead: return "Dead";
    case load_case::live: return "Live";
    default: return "Wind";
    }
}

const char *case_lower(load_case c) {
    switch (c) {
    case load_case::dead: return "dead";
    case load_case::live: return "live";
    default: return "wind";
    }
}

// A word of at most 19 characters.
bool read_word(std::FILE *f, std::string &w) {
    char buf[64];
    if (std::fscanf(f, "%63s", buf) != 1 || std::string(buf).size() > 19)
        return false;
    w = buf;
    return true;
}

[[noreturn]] void bad_config() { orv_userfn_end("Invalid or short file: CONFIG.OUT\n"); }

void read_configuration() {
    truss_model &t = uf_state.truss;
    file_ptr f(std::fopen("config.out", "r"));
    if (!f)
        orv_userfn_end("Unable to open file: CONFIG.OUT\n\n");
    if (std::fscanf(f.get(), "%lf%lf%d%lf", &t.span, &t.rise, &t.np, &t.slope) != 4 ||
        !read_word(f.get(), t.shape) || !read_word(f.get(), t.dir))
        bad_config();
    if (std::fscanf(f.get(), "%d%d", &t.nnodes, &t.nmembs) != 2 || t.nnodes < 2 || t.nnodes > most_nodes ||
        t.nmembs < 1 || t.nmembs > most_members)
        bad_config();
    t.ndptr.assign(static_cast<std::size_t>(t.nnodes) + 1, node_type{});
    t.mbptr.assign(static_cast<std::size_t>(t.nmembs) + 1, memb_type{});
    std::vector<bool> seen(static_cast<std::size_t>(t.nnodes) + 1, false);
    for (int j = 1; j <= t.nnodes; ++j) {
        int no = 0;
        double x = 0, y = 0;
        if (std::fscanf(f.get(), "%d%lf%lf", &no, &x, &y) != 3 || no < 1 || no > t.nnodes || seen[no])
            bad_config();
        seen[no] = true;
        t.ndptr[no] = node_type{};
        t.ndptr[no].no = no;
        t.ndptr[no].x = x;
        t.ndptr[no].y = y;
    }
    std::vector<bool> mseen(static_cast<std::size_t>(t.nmembs) + 1, false);
    for (int j = 1; j <= t.nmembs; ++j) {
        int no = 0, bn = 0, fn = 0, type = 0;
        if (std::fscanf(f.get(), "%d%d%d%d", &no, &bn, &fn, &type) != 4 || no < 1 || no > t.nmembs || mseen[no] ||
            bn < 1 || bn > t.nnodes || fn < 1 || fn > t.nnodes)
            bad_config();
        if (type < 0 || type > 3)
            orv_userfn_end("Member [" + std::to_string(no) + "] in CONFIG.OUT has the type [" +
                           std::to_string(type) + "], not 0 to 3\n");
        mseen[no] = true;
        t.mbptr[no] = memb_type{bn, fn, type};
    }
}

bool rafter_node(int j) {
    truss_model &t = uf_state.truss;
    for (int m = 1; m <= t.nmembs; ++m)
        if (t.mbptr[m].type == 1 && (t.mbptr[m].bn == j || t.mbptr[m].fn == j))
            return true;
    return false;
}

bool lhs_node(int j) {
    const truss_model &t = uf_state.truss;
    return t.shape == "North_Light_Type" || t.ndptr[j].x < 0.5 * t.span;
}
bool rhs_node(int j) {
    const truss_model &t = uf_state.truss;
    return t.ndptr[j].x > 0.5 * t.span;
}
bool ridge_node(int j) {
    const truss_model &t = uf_state.truss;
    return t.ndptr[j].x > 0.5 * t.span - 0.1 && t.ndptr[j].x < 0.5 * t.span + 0.1;
}

void compute_loads(double DL, double LL, double WL) {
    truss_model &t = uf_state.truss;
    t.nf = 0;
    const double c = std::cos(t.slope), s = std::sin(t.slope);
    for (int j = 1; j <= t.nnodes; ++j) {
        if (!rafter_node(j))
            continue;
        ++t.nf;
        if (t.shape != "A_Type" && t.shape != "North_Light_Type")
            orv_userfn_end("Unknown truss shape\n");
        node_type &n = t.ndptr[j];
        bool end = n.x == 0.0 || n.x == t.span;
        double f = end ? 0.5 : 1.0;
        if (lhs_node(j)) {
            n.WLfx = -f * WL * s;
        } else if (rhs_node(j)) {
            n.WLfx = f * WL * s;
        } else if (ridge_node(j)) {
            f = 1.0;
            n.WLfx = 0.0;
        } else {
            continue;
        }
        n.DLfy = -f * DL;
        n.LLfy = -f * LL;
        n.WLfy = f * WL * c;
    }
}

void write_basic_data(std::FILE *f, load_case c) {
    truss_model &t = uf_state.truss;
    std::fprintf(f, "1\nANALYSIS FOR %s LOADS\n", case_title(c));
    std::fprintf(f, "%d,%d,%d,%d,%d,%d,%d\n", t.nnodes, t.nmembs, 2, 0, 1, 1, 2);
    for (int j = 1; j <= t.nnodes; ++j)
        std::fprintf(f, "%d,%d,%lf,%lf\n", j, 1, t.ndptr[j].x, t.ndptr[j].y);
    for (int j = 1; j <= t.nmembs; ++j)
        std::fprintf(f, "%d,%d,%d,%d\n", j, 1, t.mbptr[j].bn, t.mbptr[j].fn);
    std::fprintf(f, "1,1,1\n%d,%d,1\n0\n1,1,1,1\n%d,1,0,1\n", t.nmembs, t.nmembs - 1, t.nnodes);
    std::fprintf(f, "%lg,%lg\n", 2.0e10, 0.00068);
}

void write_loads(std::FILE *f, load_case c) {
    truss_model &t = uf_state.truss;
    std::fprintf(f, "%s Loads\n%d\n", case_name(c), t.nf);
    for (int j = 1; j <= t.nnodes; ++j) {
        const node_type &n = t.ndptr[j];
        double fy = c == load_case::dead ? n.DLfy : c == load_case::live ? n.LLfy : n.WLfy;
        double fx = c == load_case::wind ? n.WLfx : 0.0;
        if (fy != 0.0)
            std::fprintf(f, "%d,%lf,%lf\n", j, fx, fy);
    }
    std::fprintf(f, "0\n");
}

void run_case(load_case c) {
    truss_model &t = uf_state.truss;
    {
        file_ptr f(std::fopen("truss.dat", "w"));
        if (!f)
            orv_userfn_end("Unable to open file: TRUSS.DAT\n\n");
        write_basic_data(f.get(), c);
        write_loads(f.get(), c);
    }
    // The function runs on the operating-system screen already.
    pc::tty_write(std::string("\nAnalysing the truss for ") + case_lower(c) + " loads...\n");
    std::error_code ec;
    std::filesystem::remove("truss.out", ec);
    if (pc::run_command("truss") != 0)
        orv_userfn_end("Could not run external program [truss]\n");
    file_ptr f(std::fopen("truss.out", "r"));
    if (!f)
        orv_userfn_end("Unable to open file: TRUSS.OUT\n");
    for (int k = 1; k <= t.nmembs; ++k) {
        int no = 0;
        double force = 0;
        if (std::fscanf(f.get(), "%d%lf", &no, &force) != 2 || no != k || !std::isfinite(force))
            orv_userfn_end("Invalid or short file: TRUSS.OUT\n");
        memb_type &m = t.mbptr[k];
        (c == load_case::dead ? m.DLf : c == load_case::live ? m.LLf : m.WLf) = force;
    }
}

void write_results() {
    truss_model &t = uf_state.truss;
    file_ptr f(std::fopen("results.out", "w"));
    if (!f)
        orv_userfn_end("Unable to open file [RESULTS.OUT]\n");
    std::fprintf(f.get(), "%lf %lf %d  %lf  %s  %s\n", t.span, t.rise, t.np, t.slope, t.shape.c_str(),
                 t.dir.c_str());
    std::fprintf(f.get(), "%d  %d\n", t.nnodes, t.nmembs);
    for (int j = 1; j <= t.nnodes; ++j)
        std::fprintf(f.get(), "%d  %lf  %lf\n", j, t.ndptr[j].x, t.ndptr[j].y);
    for (int j = 1; j <= t.nmembs; ++j) {
        const memb_type &m = t.mbptr[j];
        std::fprintf(f.get(), "%d  %d  %d  %d", j, m.bn, m.fn, m.type);
        std::fprintf(f.get(), "  %lf  %lf  %lf\n", m.DLf, m.LLf, m.WLf);
    }
}

// One attribute: its header with the type and three demon flags, one value
// line and the end of its values.
void attr_line(std::FILE *f, const char *name, int type, const std::string &value) {
    std::fprintf(f, "  1 %s %d %d %d %d\n", name, type, 0, 0, 0);
    std::fprintf(f, "    1 %s\n    0\n", value.c_str());
}

std::string real_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", v);
    return buf;
}

void write_results_to_framebase() {
    truss_model &t = uf_state.truss;
    file_ptr fp(std::fopen("analysis.fbs", "w"));
    if (!fp)
        orv_userfn_end("Unable to open file [ANALYSIS.FBS]\n");
    std::FILE *f = fp.get();
    std::fprintf(f, "RFMS\n\n");
    std::fprintf(f, "1 truss_configuration\n");
    attr_line(f, "nnodes", 0, std::to_string(t.nnodes));
    attr_line(f, "nmembs", 0, std::to_string(t.nmembs));
    std::fprintf(f, "  0\n\n");
    for (int j = 1; j <= t.nnodes; ++j) {
        std::fprintf(f, "1 truss_node[%d]\n", j);
        attr_line(f, "x", 2, real_text(t.ndptr[j].x));
        attr_line(f, "y", 2, real_text(t.ndptr[j].y));
        attr_line(f, "connection_type", 0, j == 1 || j == t.nnodes ? "1" : "51");
        std::fprintf(f, "  0\n\n");
    }
    static constexpr char type_names[][9] = {"MAIN_TIE", "RAFTER", "STRUT", "SLING"};
    int rafters = 0, ties = 0, webs = 0;
    for (int l = 1; l <= t.nmembs; ++l) {
        const memb_type &m = t.mbptr[l];
        const node_type &b = t.ndptr[m.bn], &e = t.ndptr[m.fn];
        std::fprintf(f, "1 truss_member[%d]\n", l);
        attr_line(f, "bn", 0, std::to_string(m.bn));
        attr_line(f, "fn", 0, std::to_string(m.fn));
        attr_line(f, "bn_x", 2, real_text(b.x));
        attr_line(f, "bn_y", 2, real_text(b.y));
        attr_line(f, "fn_x", 2, real_text(e.x));
        attr_line(f, "fn_y", 2, real_text(e.y));
        attr_line(f, "length", 2, real_text(std::sqrt((e.x - b.x) * (e.x - b.x) + (e.y - b.y) * (e.y - b.y))));
        attr_line(f, "type", 3, type_names[m.type]);
        std::string id = m.type == 1   ? "r" + std::to_string(++rafters)
                         : m.type == 0 ? "t" + std::to_string(++ties)
                                       : "w" + std::to_string(++webs);
        attr_line(f, "id", 3, id);
        attr_line(f, "DLf", 2, real_text(m.DLf));
        attr_line(f, "LLf", 2, real_text(m.LLf));
        attr_line(f, "WLf", 2, real_text(m.WLf));
        std::fprintf(f, "  0\n\n");
    }
    std::fprintf(f, "0\n");
    if (std::fflush(f) != 0)
        orv_userfn_end("Unable to open file [ANALYSIS.FBS]\n");
}

void analyse(double DL, double LL, double WL) {
    read_configuration();
    compute_loads(DL, LL, WL);
    for (load_case c : {load_case::dead, load_case::live, load_case::wind})
        run_case(c);
    write_results();
    write_results_to_framebase();
}

// Removes every frame of that name from the working frame list.
void remove_frame(const std::string &name) {
    while (fms_chk_fr_exists(name) == 1)
        if (fms_del_frame(name) != 1)
            break;
}

// The truss frames of an earlier analysis go first, so that lookups find
// the new ones; then the file's frames are appended.
void append_frames(const char *path) {
    remove_frame("truss_configuration");
    for (const char *base : {"truss_node[", "truss_member["})
        for (int k = 1;; ++k) {
            std::string name = base + std::to_string(k) + "]";
            if (fms_chk_fr_exists(name) != 1)
                break;
            remove_frame(name);
        }
    file_ptr f(std::fopen(path, "r"));
    if (!f)
        orv_userfn_end(std::string("Unable to open file [") + path + "]\n");
    if (fmslow_load_frames(f.get()) != 1)
        orv_userfn_end(std::string("Invalid or short file [") + path + "]\n");
}

} // namespace

int ConfigureTruss() {
    double s = 0, r = 0;
    std::int16_t panels = 0;
    std::string sh, d;
    ORV_unload_args({&s, &r, &panels, &sh, &d});
    {
        file_ptr f(std::fopen("config.in", "w"));
        if (!f)
            orv_userfn_end("Unable to open file [config.in]\n");
        std::fprintf(f.get(), "%lf  %lf  %d  %s  %s\n", s, r, panels, sh.c_str(), d.c_str());
    }
    pc::tty_write("\nGenerating Truss Configuration...\n");
    if (pc::run_command("config") != 0)
        orv_userfn_end("Could not run external program [config]\n");
    orv_proc_value.Int = 1;
    return result_int;
}

int SetupAnalysis() {
    double DL = 0, LL = 0, WL = 0;
    ORV_unload_args({&DL, &LL, &WL});
    analyse(DL, LL, WL);
    append_frames("analysis.fbs");
    orv_proc_value.Int = 1;
    return result_int;
}

} // namespace orv
