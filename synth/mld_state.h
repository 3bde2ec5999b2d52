// The synthesiser's one mutable state: the files of a run, the model, the
// driver's work stacks and buffers, the scanner's, the parser's, the
// evaluator's and the function interpreter's parts, the records made and
// the released copy records. Each module reaches its part through the short
// name it has always used (io, ms, ds, ss, ps, expr_value, fn_ptr,
// fn_value: constant references to the members, declared in the module's
// header); st.reset() starts a new run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "mld_records.h"

namespace mld {

// The run modes of the option words.
enum run_option : std::int16_t {
    OPT_NONE = 0,  // no option word: as OPT_SYNTHESISE
    OPT_SYNTHESISE = 1,
    OPT_COMPILE = 2,
    OPT_ASK = 3,   // ask after each design
    OPT_DUMP = 4,  // ask and offer a frame dump
};

// Designs found and not yet in "solution.fil". One write per design costs
// more than finding it, so a design waits here until about a millisecond
// has passed since the oldest waiting one was found, the queue is full, a
// question is asked, a function or a program is started or the run ends,
// however it ends; then the designs go out in one write. The first `len` bytes of
// `buf` are what a fatal signal's clean-up writes out to `fd`.
struct design_queue {
    static constexpr std::size_t capacity = 64 * 1024;
    std::unique_ptr<char[]> buf;
    std::atomic<std::size_t> len{0};
    std::atomic<int> fd{-1};
    std::int64_t oldest = 0; // when the oldest waiting design was queued (ns)
    unsigned attempts = 0;   // attempts since the clock was last read
};

// The files of a run. Null when not open.
struct mld_files {
    std::FILE *fp_dec = nullptr; // the decomposition file, the scanner's first input
    std::FILE *fp_pre = nullptr; // the precondition file, while the scanner reads it
    std::FILE *fp = nullptr;     // "moldar.cod", the expression code
    std::FILE *asmf = nullptr;   // "moldar.dbg", the code listing and the synthesis log
    std::FILE *sf = nullptr;     // "static.fil"
    std::FILE *work = nullptr;   // "moldar.tmp", the work file of outside programs
    std::FILE *tf = nullptr;     // "solution.fil", open for appending from the first design on
    std::FILE *intf = nullptr;   // "int.fil", created at the first partial design copied
    std::FILE *out = stdout;     // where the program's messages go
    std::FILE *in = stdin;       // the operator's answers
    // Listing bytes not yet handed to "moldar.dbg", when the run buffers
    // the listing itself (list_buffered); written out when they fill the
    // buffer, before each question and when the listing is closed.
    bool list_buffered = false;
    std::string list_pending;
    design_queue designs; // for "solution.fil"

    // Closes every open file (the message stream stays).
    void close_all();
};

// The model's heads, one object with one reset.
struct model_state {
    system_type *first_system = nullptr;  // the top of the decomposition
    system_type *second_system = nullptr; // the goal tree
    system_type *final_system = nullptr;  // the copy of the root being synthesised
    var_list_type *first_var = nullptr;
    globvar_list_type *first_globvar = nullptr;
    proc_list_type *proc_list_ptr = nullptr;
    index_list_type *first_index = nullptr;
    meta_constraint_type *first_meta_constraint = nullptr;
    func_list_type *first_procedure = nullptr;
    program_list_type *first_program = nullptr;

    // Forgets the model and destroys every record.
    void reset();
};

enum int_file_state_value { INT_FILE_UNTRIED = 0, INT_FILE_OPEN = 1, INT_FILE_FAILED = -1 };

// The names of the frames and attributes that the synthesis writes and
// reads, each numbered once (mld_frames.h). The numbers are good for as long
// as the table: `epoch` tells one table from another.
struct name_table {
    std::deque<std::string> text; // stays in place as names are added
    std::unordered_map<std::string, std::int32_t> number;
    std::uint32_t epoch = 0;
};

// The design's frames held back from the frame system (mld_frames.h),
// frames and attributes by their numbers in the name table.
struct held_attr {
    std::int32_t name = -1;
    int type = 0; // the frame system's type
    opstack_data_type value;
};
struct held_frame {
    std::int32_t name = -1;
    // The first `used` in the order the frame system keeps them; those after
    // are storage kept for the next attributes.
    std::vector<held_attr> attrs;
    std::size_t used = 0;
};
struct frame_hold {
    bool active = false;
    std::vector<held_frame> held;      // in creation order
    std::vector<std::int32_t> deleted; // frames gone from the frame system
    std::vector<held_frame> spare;     // storage for the next held frames
};

// The driver's state: the run mode, the code held in memory and the work
// stacks, each starting at its first capacity.
struct driver_state {
    std::int16_t option = OPT_NONE;
    std::int32_t sol_att_num = 0;    // the current solution attempt
    std::int32_t solution_count = 0; // designs found
    std::vector<unsigned char> code; // the code file and one zero byte; empty when no code
    std::vector<char> fr_val;        // 100 bytes for values fetched from frames
    std::vector<whlst> whlstk;       // while stack, 25 entries at start
    std::vector<opstack_struct> opstack;
    std::vector<goal_struct> goal_stack;
    std::vector<opstack_struct> argstack;
    std::string line; // a listing or "static.fil" line being assembled
    std::string design_bytes; // a design's "solution.fil" bytes, written at once
    name_table names;
    frame_hold frames;
    // While the model is fixed (during synthesis), what each name of the
    // code stands for, by the name's code offset.
    bool model_fixed = false;
    std::unordered_map<std::uint32_t, name_ref> name_refs;
    // While the model is fixed, what the expression at each code offset is:
    // 0 not yet seen, 1 anything, 2 one name (its entry in name_refs).
    std::vector<std::uint8_t> expr_shape;
    std::vector<const name_ref *> expr_name;
    // "static.fil" as the synthesis writes it: its bytes and the position,
    // written out to the file by mld_flush_static_file.
    std::string static_bytes;
    std::size_t static_pos = 0;
    // "int.fil": whether it could be created, and the last partial design
    // copied into it, written out by mld_write_int_file.
    int int_file_state = 0; // int_file_state values
    std::string int_bytes;

    // The code, or null when the code file was empty.
    const unsigned char *code_ptr() const { return code.empty() ? nullptr : code.data(); }
    void reset();
};

// The precondition file name that means "no precondition file".
inline constexpr const char *NO_PRECONDITIONS = "quellarin";

struct scan_state {
    // 0 reading the decomposition file, 1 after its end, 2 reading the
    // precondition file.
    int mld_filestatus = 0;
    std::string precond_file_name = NO_PRECONDITIONS;
    bool at_end = false;                // the end of all input has been met
    std::deque<std::string> token_pool; // texts handed to the parser

    void reset();
};

namespace parse {
// The parse's own state: the kind of the ONE_OF values seen so far, the
// number of the last meta constraint.
struct parse_state {
    int val_type = 0;
    int meta_cons_no = 0;
    std::string func_name;
    void reset() { *this = parse_state{}; }
};
} // namespace parse

// The evaluator's read position, the last text read from the code and the
// result of the last successful evaluation.
struct eval_state {
    std::size_t IP = 0;
    std::string str;
    expression expr_value;
};

// A record made by mld_new, with the function that destroys it.
struct owned_record {
    void *p;
    void (*destroy)(void *);
};

// The heads of the lists of released copy records, one per record type
// that copies are made of.
struct record_pools {
    void *system = nullptr, *attr = nullptr, *value = nullptr, *rule = nullptr, *order = nullptr,
         *antc = nullptr, *constr = nullptr, *program = nullptr, *procedure = nullptr, *arg = nullptr,
         *index = nullptr;
    std::uint64_t last_stamp = 0; // the last stamp given to a copy

    template <class T> void *&head() {
        if constexpr (std::is_same_v<T, system_type>) return system;
        else if constexpr (std::is_same_v<T, attr_type>) return attr;
        else if constexpr (std::is_same_v<T, value_type>) return value;
        else if constexpr (std::is_same_v<T, rule_type>) return rule;
        else if constexpr (std::is_same_v<T, string_list_type>) return order;
        else if constexpr (std::is_same_v<T, antc_type>) return antc;
        else if constexpr (std::is_same_v<T, constr_type>) return constr;
        else if constexpr (std::is_same_v<T, program_type>) return program;
        else if constexpr (std::is_same_v<T, procedure_type>) return procedure;
        else if constexpr (std::is_same_v<T, arg_type>) return arg;
        else {
            static_assert(std::is_same_v<T, indx>, "a record type without a pool");
            return index;
        }
    }
};

struct moldar_state {
    mld_files io;
    int line_num = 1;
    model_state ms;
    driver_state ds;
    scan_state ss;
    parse::parse_state ps;
    eval_state ev;
    func_list_type *fn_ptr = nullptr; // the function being run
    fnv fn_value;                     // its result
    std::vector<owned_record> records;
    record_pools pools;

    // Closes the files and forgets every part: the model's records are
    // destroyed and the released blocks returned to the system.
    void reset();
};
extern moldar_state st;

} // namespace mld
