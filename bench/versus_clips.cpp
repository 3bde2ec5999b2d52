// Orvante against two peers, whole processes each:
//
// 1. A complete binary goal tree of depth d (node k has the children 2k and
//    2k+1; each internal node one rule "IF N2k AND N2k+1 THEN Nk CF 90"; the
//    2^d leaves asked and answered t with a confidence of 60 to 100),
//    consulted by orvante -r headless on a key script, against the same tree
//    in CLIPS (Debian's clips) in two forms:
//    - inference: the answers as facts and three generic rules, one placing
//      a node's value under its parent, one combining a parent's two
//      children into its value, 90 * min(left, right) / 100 in integer
//      arithmetic, one printing the top's value. This times CLIPS's
//      inference, as orvante's run times its own.
//    - one rule per node: a defrule per internal node, as the tree's rule
//      base has; each run then also builds a network of that many rules.
//    A BOOLEAN conclusion takes the truth value's own confidence (100), so
//    the results are checked on the INTEGER form of the tree (internal
//    nodes INTEGER, "IF N2k == 1 AND N2k+1 == 1 THEN Nk = 1 CF 90", whose
//    conclusion takes the rule's confidence as the engine computes it); its
//    top confidence in infer.log must equal the value each CLIPS form
//    prints. The runs of the three are interleaved, pinned to one core, and
//    their medians printed per depth 6 to 10 with the time per rule (of the
//    whole process, and net of the fixed cost: the depth-1 tree's time) and
//    CLIPS's time over orvante's; with orvante's screens to /dev/null,
//    written to a new file (the last run's file removed before the clock
//    starts), and written over the last run's file (truncated as the run
//    starts: on ext4 that waits for the last run's 14 MB to be freed and
//    makes the kernel start writing the new file back when it is closed).
//    Then orvante's start-up: one rule, one question.
// 2. vlx against luac5.4 -p (Debian's lua5.4) on generated Lua of the same
//    byte size and shape (declarations, then one conditional assignment a
//    rule), in MB/s, with the peak memory of each: on the depth-10 tree and
//    on the compile benchmark's rule bases of 1,000 to 20,000 rules.
//
// A peer that is not installed is skipped with a message.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

using bench::median;
using bench::run;

constexpr int PAIRS = 25;      // interleaved runs of each program per depth and mode
constexpr int COMPILE_RUNS = 15;

std::string num(long v) { return std::to_string(v); }

// The answer's confidence of leaf i (0 for the leftmost): 60 to 100.
int leaf_cf(long i) { return 60 + static_cast<int>((i * 7) % 41); }

// The rule base: BOOLEAN nodes throughout, or the INTEGER form with only
// the leaves BOOLEAN.
std::string rule_base(int depth, bool integer) {
    long first_leaf = 1L << depth, end = 2 * first_leaf;
    std::string s = "TITLE TREE\nCONFIDENCE ON\nTHRESHOLD 50\nGOALSELECT OFF\nCHAINMODE BACKWARD\n";
    for (long k = 1; k < end; ++k)
        s += (integer && k < first_leaf ? "INTEGER N" : "BOOLEAN N") + num(k) + "\n";
    s += "GOAL N1\n";
    for (long k = 1; k < first_leaf; ++k) {
        std::string l = "N" + num(2 * k), r = "N" + num(2 * k + 1);
        if (!integer)
            s += "RULE R" + num(k) + " IF " + l + " AND " + r + " THEN N" + num(k) + " CF 90\n";
        else if (2 * k >= first_leaf)
            s += "RULE R" + num(k) + " IF " + l + " AND " + r + " THEN N" + num(k) + " = 1 CF 90\n";
        else
            s += "RULE R" + num(k) + " IF " + l + " == 1 AND " + r + " == 1 THEN N" + num(k) +
                 " = 1 CF 90\n";
    }
    for (long k = first_leaf; k < end; ++k)
        s += "QUERY N" + num(k) + " \"Is N" + num(k) + " true?\"\n";
    return s + "END\n";
}

// Backward chaining asks the leaves left to right: t and the confidence
// each, then leaves the explanations.
std::string key_script(int depth) {
    std::string keys;
    for (long i = 0; i < (1L << depth); ++i)
        keys += "t\n" + num(leaf_cf(i)) + "\n";
    return keys + " 4";
}

// The tree for CLIPS in the inference form: a fact per answer and three
// generic rules (a node's value placed under its parent as its left (0)
// or right (1) child; two children combined into their parent; the top's
// value printed).
std::string clips_inference(int depth) {
    long first_leaf = 1L << depth, end = 2 * first_leaf;
    std::string s = "(deftemplate node (slot id) (slot cf))\n"
                    "(deftemplate child (slot up) (slot side) (slot cf))\n(deffacts answers\n";
    for (long k = first_leaf; k < end; ++k)
        s += "  (node (id " + num(k) + ") (cf " + num(leaf_cf(k - first_leaf)) + "))\n";
    return s + ")\n"
               "(defrule place (node (id ?k&~1) (cf ?c))\n"
               "  => (assert (child (up (div ?k 2)) (side (mod ?k 2)) (cf ?c))))\n"
               "(defrule combine (child (up ?p) (side 0) (cf ?a)) (child (up ?p) (side 1) (cf ?b))\n"
               "  => (assert (node (id ?p) (cf (div (* 90 (min ?a ?b)) 100)))))\n"
               "(defrule top (node (id 1) (cf ?c)) => (printout t \"TOP \" ?c crlf))\n";
}

// The same tree for CLIPS with one rule per node: a fact per answer, a rule
// per internal node, and one that prints the top's value.
std::string clips_per_node(int depth) {
    long first_leaf = 1L << depth, end = 2 * first_leaf;
    std::string s = "(deftemplate n (slot id) (slot cf))\n(deffacts answers\n";
    for (long k = first_leaf; k < end; ++k)
        s += "  (n (id " + num(k) + ") (cf " + num(leaf_cf(k - first_leaf)) + "))\n";
    s += ")\n";
    for (long k = 1; k < first_leaf; ++k)
        s += "(defrule r" + num(k) + " (n (id " + num(2 * k) + ") (cf ?a)) (n (id " + num(2 * k + 1) +
             ") (cf ?b)) => (assert (n (id " + num(k) + ") (cf (div (* 90 (min ?a ?b)) 100)))))\n";
    return s + "(defrule top (n (id 1) (cf ?c)) => (printout t \"TOP \" ?c crlf))\n";
}

// The top's value as the engine computes it.
int expected_top(int depth) {
    std::vector<int> cf(2UL << depth);
    long first_leaf = 1L << depth;
    for (long k = 2 * first_leaf - 1; k >= 1; --k)
        cf[k] = k >= first_leaf ? leaf_cf(k - first_leaf) : 90 * std::min(cf[2 * k], cf[2 * k + 1]) / 100;
    return cf[1];
}

// A program on PATH, or nothing.
std::optional<std::string> find_program(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        fs::path p = fs::path(d.empty() ? "." : d) / name;
        if (access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return std::nullopt;
}

std::string read_text(const fs::path &p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

[[noreturn]] void die(const std::string &msg) {
    std::fprintf(stderr, "%s\n", msg.c_str());
    std::exit(1);
}

// Compiles and links a rule base in `dir` as its run file.
void build(const fs::path &dir, const std::string &source) {
    std::ofstream(dir / "tree.rl") << source;
    int status = 0;
    run(dir, {VLX_PATH, "tree"}, "", "", &status);
    if (status != 0)
        die("vlx failed on the generated tree");
    run(dir, {VLXLINK_PATH, "tree"}, "", "", &status);
    if (status != 0)
        die("vlxlink failed on the generated tree");
}

// The confidence of the last "RESULT: N1 = ..." line of infer.log.
int logged_top(const fs::path &dir, const std::string &value) {
    std::string log = read_text(dir / "infer.log");
    std::string key = "RESULT: N1 = " + value + " [CF:";
    size_t at = log.rfind(key);
    if (at == std::string::npos)
        return -1;
    return std::atoi(log.c_str() + at + key.size());
}

// Pins the benchmark, and so every program it starts, to one core it may use.
void pin_to_one_core() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return;
    for (int c = CPU_SETSIZE - 1; c >= 0; --c)
        if (CPU_ISSET(c, &set)) {
            CPU_ZERO(&set);
            CPU_SET(c, &set);
            if (sched_setaffinity(0, sizeof set, &set) == 0)
                std::printf("pinned to core %d\n", c);
            return;
        }
}

// The CLIPS forms, in the order printed.
constexpr int FORMS = 2;
const char *const FORM_NAME[FORMS] = {"inference", "rule per node"};

// The medians of one depth, screens to /dev/null [0] and to a file [1];
// CLIPS's (per form) are 0 when it is not installed.
// The ways orvante's screens are written: thrown away, into a new file
// (the last run's removed before the clock starts), and over the last
// run's file, truncated when the run starts, as a shell's redirection does.
enum screens_mode { SCREENS_NULL, SCREENS_NEW_FILE, SCREENS_OVER_FILE, SCREENS_MODES };
const char *const screens_label[SCREENS_MODES] = {"null", "file", "file/ow"};

struct timing {
    double orv[SCREENS_MODES] = {};
    double clp[FORMS][SCREENS_MODES] = {};
};

// Writes a CLIPS form of the tree and its batch file into dir, runs it once
// and checks the top's value; the arguments that run it.
std::vector<std::string> clips_form(const fs::path &dir, const std::string &clips, int form, int depth,
                                    int want) {
    std::string name = form == 0 ? "inference" : "pernode";
    std::ofstream(dir / (name + ".clp")) << (form == 0 ? clips_inference(depth) : clips_per_node(depth));
    std::ofstream(dir / (name + ".bat")) << "(load* \"" + name + ".clp\")\n(reset)\n(run)\n(exit)\n";
    std::vector<std::string> args = {clips, "-f2", name + ".bat"};
    int status = 0;
    run(dir, args, "", (dir / "clips.out").string(), &status);
    std::string out = read_text(dir / "clips.out");
    size_t at = out.find("TOP ");
    int top = at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 4);
    if (status != 0 || top != want)
        die("depth " + num(depth) + ": CLIPS (" + FORM_NAME[form] + ") printed " + num(top) + ", expected " +
            num(want));
    return args;
}

// Builds, checks and times one depth.
timing versus(const fs::path &root, int depth, const std::optional<std::string> &clips) {
    fs::path dir = root / ("d" + num(depth));
    fs::create_directories(dir);
    std::ofstream(dir / "keys") << key_script(depth);
    std::string keys = (dir / "keys").string();
    int status = 0;

    // The INTEGER form: its top's confidence against the computed one.
    build(dir, rule_base(depth, true));
    run(dir, {ORVANTE_PATH, "-r"}, keys, "", &status);
    int want = expected_top(depth), got = logged_top(dir, "1");
    if (status != 1 || got != want)
        die("depth " + num(depth) + ": orvante's top confidence " + num(got) + ", expected " + num(want));

    build(dir, rule_base(depth, false));
    run(dir, {ORVANTE_PATH, "-r"}, keys, "", &status);
    if (status != 1 || logged_top(dir, "True") != 100)
        die("depth " + num(depth) + ": orvante did not conclude N1 = True [CF:100]");

    std::vector<std::string> clips_args[FORMS];
    if (clips)
        for (int form = 0; form < FORMS; ++form)
            clips_args[form] = clips_form(dir, *clips, form, depth, want);

    timing t;
    for (int mode = 0; mode < SCREENS_MODES; ++mode) {
        std::string screens = mode == SCREENS_NULL ? "" : (dir / "screens.txt").string();
        std::vector<double> orv, clp[FORMS];
        for (int i = 0; i < PAIRS; ++i) {
            if (mode == SCREENS_NEW_FILE)
                fs::remove(screens);
            orv.push_back(run(dir, {ORVANTE_PATH, "-r"}, keys, screens, &status));
            if (status != 1)
                die("orvante ended with status " + num(status));
            if (clips)
                for (int form = 0; form < FORMS; ++form)
                    clp[form].push_back(run(dir, clips_args[form], "", "", &status));
        }
        t.orv[mode] = median(orv);
        for (int form = 0; form < FORMS; ++form)
            t.clp[form][mode] = clips ? median(clp[form]) : 0;
    }
    return t;
}

// One line per output mode: the medians, the time per rule of the whole
// process and net of the fixed cost (the depth-1 tree's time), and each
// CLIPS form's time with CLIPS's time over orvante's.
void print_depth(int depth, const timing &t, const timing &base, bool with_clips) {
    long rules = (1L << depth) - 1;
    for (int f = 0; f < SCREENS_MODES; ++f) {
        std::printf("%5d %6ld %-7s %10.2f %8.2f %8.2f", depth, rules, screens_label[f], t.orv[f] * 1e3,
                    t.orv[f] / rules * 1e6, (t.orv[f] - base.orv[f]) / (rules - 1) * 1e6);
        if (with_clips)
            for (int form = 0; form < FORMS; ++form)
                std::printf(" %10.2f %8.2f %6.2f", t.clp[form][f] * 1e3,
                            (t.clp[form][f] - base.clp[form][f]) / (rules - 1) * 1e6, t.clp[form][f] / t.orv[f]);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Orvante's start-up: one rule, one question, answered; the median.
void startup(const fs::path &root) {
    fs::path dir = root / "startup";
    fs::create_directories(dir);
    build(dir, "TITLE ONE\nCONFIDENCE ON\nBOOLEAN N1\nBOOLEAN N2\nGOAL N1\nRULE R1 IF N2 THEN N1 CF 90\n"
               "QUERY N2 \"Is N2 true?\"\nEND\n");
    std::ofstream(dir / "keys") << "t\n80\n 4";
    std::string keys = (dir / "keys").string();
    // Interleaved: over the last run's infer.log, which the run truncates,
    // and as a first run in the folder, the last run's infer.log removed
    // before the clock starts.
    std::vector<double> over, first;
    int status = 0;
    for (int i = 0; i < 4 * PAIRS; ++i) {
        over.push_back(run(dir, {ORVANTE_PATH, "-r"}, keys, "", &status));
        if (status != 1)
            die("orvante ended with status " + num(status) + " on the one-rule base");
        fs::remove(dir / "infer.log");
        first.push_back(run(dir, {ORVANTE_PATH, "-r"}, keys, "", &status));
        if (status != 1)
            die("orvante ended with status " + num(status) + " on the one-rule base");
    }
    if (logged_top(dir, "True") != 100)
        die("orvante did not conclude N1 = True [CF:100] on the one-rule base");
    std::printf("\nstart-up (one rule, one question, screens to /dev/null): %.2f ms; "
                "as a first run in its folder (no infer.log to truncate): %.2f ms\n",
                median(over) * 1e3, median(first) * 1e3);
}

// Lua of the same shape as the tree's rule base (declarations, then one
// conditional assignment a line) and at least `bytes` long.
std::string lua_like_tree(size_t bytes) {
    std::string s = "-- TREE\n";
    long k = 1;
    for (; s.size() < bytes / 3; ++k)
        s += "N" + num(k) + " = false\n";
    for (long r = 1; s.size() < bytes; ++r)
        s += "if N" + num(2 * r) + " and N" + num(2 * r + 1) + " then N" + num(r) +
             " = 90 * math.min(N" + num(2 * r) + ", N" + num(2 * r + 1) + ") // 100 end\n";
    return s;
}

// The compile benchmark's rule base of `rules` rules: a pool of variables,
// each rule with two antecedents, an ELSE part and a confidence.
std::string compile_base(int rules) {
    int vars = std::max(4, rules / 4);
    std::string s = "TITLE BENCHMARK DISPLAY \"generated rule base\"\nCONFIDENCE ON\n";
    for (int v = 0; v < vars; ++v)
        s += "DOUBLE X" + num(v) + "\nBOOLEAN B" + num(v) + "\n";
    s += "GOAL B0\n";
    for (int r = 0; r < rules; ++r) {
        std::string a = num(r % vars), b = num((r * 7 + 3) % vars);
        s += "RULE R" + num(r) + "\nIF X" + a + " > " + num(r % 100) + " AND B" + b + "\nTHEN X" + b + " = X" + a +
             " * 1.5 + 2 CF 90\nELSE NOT B" + a + "\n";
    }
    for (int v = 0; v < vars; ++v)
        s += "QUERY X" + num(v) + " \"Value of X" + num(v) + "?\"\n";
    return s + "END\n";
}

// Lua of that shape (the declarations, then one conditional assignment
// with an else part a rule, then the questions' texts) and at least
// `bytes` long.
std::string lua_like_rules(int rules, size_t bytes) {
    int vars = std::max(4, rules / 4);
    std::string s = "-- BENCHMARK generated rule base\n";
    for (int v = 0; v < vars; ++v)
        s += "X" + num(v) + " = 0.0\nB" + num(v) + " = false\n";
    for (long r = 0; s.size() < bytes; ++r) {
        std::string a = num(r % vars), b = num((r * 7 + 3) % vars);
        s += "if X" + a + " > " + num(r % 100) + " and B" + b + " then\nX" + b + " = X" + a +
             " * 1.5 + 2\nelse B" + a + " = not B" + a + " end\n";
    }
    return s;
}

// A compiler's median MB/s over a source of `bytes`, and its peak memory.
struct compile_figures {
    double mb_per_s = 0;
    long peak_kb = 0;
};

// The peak resident memory of one run in KB, as /usr/bin/time reports it
// (the rusage of a child spawned here would count this process's own
// memory, which the child shares until it starts its program); 0 without
// /usr/bin/time.
long peak_kb(const fs::path &dir, const std::vector<std::string> &args) {
    if (access("/usr/bin/time", X_OK) != 0)
        return 0;
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", (dir / "peak").string()};
    timed.insert(timed.end(), args.begin(), args.end());
    int status = 0;
    run(dir, timed, "", "", &status);
    return status == 0 ? std::atol(read_text(dir / "peak").c_str()) : 0;
}

compile_figures rate(const fs::path &dir, const std::vector<std::string> &args, size_t bytes) {
    std::vector<double> t;
    for (int i = 0; i < COMPILE_RUNS; ++i) {
        int status = 0;
        t.push_back(run(dir, args, "", "", &status));
        if (status != 0)
            die(args[0] + " failed on the generated source");
    }
    return {bytes / median(t) / 1e6, peak_kb(dir, args)};
}

// vlx against luac -p on Lua of the same size: the depth-10 tree, then the
// compile benchmark's rule bases. Each line: the source sizes, each one's
// MB/s and peak memory, and vlx's throughput over luac's.
void compilers(const fs::path &root) {
    fs::path dir = root / "compile";
    fs::create_directories(dir);
    auto luac = find_program("luac5.4");
    if (!luac)
        std::printf("\nluac5.4 is not installed (Debian package lua5.4): vlx runs alone\n");
    std::printf("\n%-12s %9s %9s %9s %8s %9s %8s %9s\n", "source", "bytes", "vlx MB/s", "vlx KB", "luac MB/s",
                "luac KB", "lua bytes", "vlx/luac");
    struct input {
        std::string name, rl;
        int rules;
    };
    std::vector<input> inputs = {{"tree d10", rule_base(10, false), 0}};
    for (int rules : {1000, 5000, 10000, 20000})
        inputs.push_back({num(rules) + " rules", compile_base(rules), rules});
    for (const auto &in : inputs) {
        std::ofstream(dir / "src.rl") << in.rl;
        compile_figures v = rate(dir, {VLX_PATH, "src"}, in.rl.size());
        std::printf("%-12s %9zu %9.2f %9ld", in.name.c_str(), in.rl.size(), v.mb_per_s, v.peak_kb);
        if (luac) {
            std::string lua = in.rules == 0 ? lua_like_tree(in.rl.size()) : lua_like_rules(in.rules, in.rl.size());
            std::ofstream(dir / "src.lua") << lua;
            compile_figures l = rate(dir, {*luac, "-p", "src.lua"}, lua.size());
            std::printf(" %9.2f %9ld %8zu %9.2f", l.mb_per_s, l.peak_kb, lua.size(), v.mb_per_s / l.mb_per_s);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

} // namespace

int main() {
    fs::path root = fs::temp_directory_path() / ("orvversus-" + std::to_string(getpid()));
    fs::create_directories(root);
    pin_to_one_core();
    auto clips = find_program("clips");
    if (!clips)
        std::printf("clips is not installed (Debian package clips): orvante runs alone\n");
    else
        std::printf("CLIPS: %s (batch file, output to /dev/null)\n", clips->c_str());
    std::printf("%d interleaved runs of each per line; screens: orvante's standard output to /dev/null (null),\n"
                "to a new file (file) or over the last run's file (file/ow);\n"
                "per form of CLIPS: its median, net us/rule, and CLIPS / orvante\n\n",
                PAIRS);
    std::printf("%5s %6s %-7s %10s %8s %8s", "", "", "", "orvante", "", "");
    if (clips)
        for (int form = 0; form < FORMS; ++form)
            std::printf(" %-26s", (std::string("  CLIPS, ") + FORM_NAME[form]).c_str());
    std::printf("\n%5s %6s %-7s %10s %8s %8s", "depth", "rules", "screens", "ms", "us/rule", "net");
    if (clips)
        for (int form = 0; form < FORMS; ++form)
            std::printf(" %10s %8s %6s", "ms", "net", "ratio");
    std::printf("\n");
    timing base = versus(root, 1, clips); // the fixed cost of one process
    for (int depth = 6; depth <= 10; ++depth)
        print_depth(depth, versus(root, depth, clips), base, clips.has_value());
    startup(root);
    compilers(root);
    fs::remove_all(root);
    return 0;
}
