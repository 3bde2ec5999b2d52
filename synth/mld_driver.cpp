// The driver of moldar: the command line, the files of a run, the phases in
// their order with their listing lines, and the parser's hooks.
#include "mld.h"

#include <cstring>
#include <ctime>

#include "check.h"

#include "fms_host.h"
#include "fms_state.h"
#include "mld_copy.h"
#include "mld_core.h"
#include "mld_emit.h"
#include "mld_eval.h"
#include "mld_interpret.h"
#include "mld_frames.h"
#include "mld_functions.h"
#include "mld_parse_actions.h"
#include "mld_scan.h"
#include "mld_synthesis.h"

namespace mld {

namespace {

struct option_word {
    char word[6];
    run_option option;
};

constexpr option_word option_words[] = {
    {"-S", OPT_SYNTHESISE}, {"-s", OPT_SYNTHESISE}, {"-SYN", OPT_SYNTHESISE}, {"-syn", OPT_SYNTHESISE},
    {"-C", OPT_COMPILE},    {"-c", OPT_COMPILE},    {"-CHK", OPT_COMPILE},    {"-chk", OPT_COMPILE},
    {"-A", OPT_ASK},        {"-a", OPT_ASK},        {"-ASK", OPT_ASK},        {"-ask", OPT_ASK},
    {"-D", OPT_DUMP},       {"-d", OPT_DUMP},       {"-DUMP", OPT_DUMP},      {"-dump", OPT_DUMP},
};

constexpr std::size_t LISTING_BUFFER = 1 << 20;

constexpr const char *DISK_ERROR = "Unknown disk error -- unable to open moldar files\n";

// Opens the code file and the listing, and removes the solution files of an
// earlier run.
void open_run_files() {
    io.fp = std::fopen(CODE_FILE, "wb+");
    io.asmf = std::fopen(LISTING_FILE, "w");
    if (io.fp == nullptr || io.asmf == nullptr) {
        mld_print("%s", DISK_ERROR);
        mld_exit(1);
    }
    // The synthesis log is long: written through a large buffer, flushed
    // before each question and when the file is closed.
    std::setvbuf(io.asmf, nullptr, _IOFBF, LISTING_BUFFER);
    io.list_buffered = true;
    io.list_pending.reserve(LIST_PENDING_SIZE);
    std::remove(SOLUTION_FILE);
    std::remove(STATIC_FILE);
}

void open_decomposition(const char *name, const char *failure) {
    io.fp_dec = std::fopen(name, "r");
    if (io.fp_dec == nullptr) {
        mld_print(failure, name);
        mld_exit(1);
    }
}

// Takes the arguments by their count: the decomposition file, then a
// precondition file or an option, or both.
void read_arguments(int argc, char **argv) {
    const char *fatal_open = "FATAL ERROR: Unable to open decomposition file : %s \n";
    switch (argc) {
    case 0:
    case 1:
        mld_print("FATAL ERROR: Decomposition file name not specified\n");
        mld_print("%s", USAGE);
        mld_exit(1);
    case 2:
        open_decomposition(argv[1], fatal_open);
        break;
    case 3:
        open_decomposition(argv[1], fatal_open);
        ds.option = static_cast<std::int16_t>(mld_option_of(argv[2]));
        if (ds.option == OPT_NONE) {
            ds.option = OPT_SYNTHESISE;
            ss.precond_file_name = argv[2];
        }
        break;
    case 4:
        open_decomposition(argv[1], "Unable to open decomposition file : %s \n");
        ds.option = static_cast<std::int16_t>(mld_option_of(argv[3]));
        if (ds.option == OPT_NONE) {
            mld_print("FATAL ERROR: Unknown option");
            mld_exit(1);
        }
        ss.precond_file_name = argv[2];
        break;
    default:
        mld_print("FATAL ERROR: Too many arguments\n");
        mld_print("%s", USAGE);
        mld_exit(1);
    }
}

// Compiles the decomposition and the precondition file in one parser run.
void compile() {
    mld_list("Opcodes for all expressions in the entire knowledge base\n\n");
    mld_print("\n => Compiling the decomposition file\n");
    ds.whlstk.reserve(25);
    mld_scanner_reset();
    mld_yyparse();
    mld_list("\nEnd of expression code\n\n\n\n\n");
    mld_list("SYNTHESIS LOG\n");
    mld_list("--------------\n\n");
}

// Reads the whole code file into memory, followed by a zero byte.
void load_code() {
    long size = std::ftell(io.fp);
    std::fclose(io.fp);
    io.fp = nullptr;
    if (size > MAX_CODE_SIZE) {
        mld_print("code file of %ld bytes is longer than %ld bytes\n", size, MAX_CODE_SIZE);
        mld_exit(1);
    }
    io.fp = std::fopen(CODE_FILE, "rb");
    if (io.fp == nullptr) {
        mld_print("error reading codefile\n");
        mld_exit(1);
    }
    if (size > 0) {
        ds.code.assign(static_cast<std::size_t>(size) + 1, 0);
        std::rewind(io.fp);
        if (std::fread(ds.code.data(), 1, static_cast<std::size_t>(size), io.fp) != static_cast<std::size_t>(size)) {
            mld_print("error reading codefile\n");
            mld_exit(1);
        }
    }
    std::fclose(io.fp);
    io.fp = nullptr;
}

// Prepares the synthesis: the goal tree, its counters, the stacks and
// "static.fil".
system_type *prepare_synthesis() {
    mld_list("--evaluating the reschedule planning rules\n");
    mld_evaluate_reschedule_planning();
    mld_list("--generating the goal tree\n");
    system_type *root = mld_generate_goal_tree();
    mld_list("--assigning counters and cycle values to goal tree\n");
    mld_assign_counters(root);
    mld_assign_cycles(root);
    ds.fr_val.assign(100, 0);
    ds.opstack.reserve(100);
    ds.goal_stack.reserve(1000);
    ds.argstack.reserve(25);
    ds.model_fixed = true;
    mld_frames_begin();
    io.sf = std::fopen(STATIC_FILE, "w+");
    if (io.sf == nullptr) {
        mld_print("%s", DISK_ERROR);
        mld_exit(1);
    }
    return root;
}

// Synthesises every combination of the root and reports the time taken.
void synthesise(system_type *root) {
    std::int32_t combinations = mld_system_combinations(root);
    if (root != nullptr)
        root->file_offset = 0;
    mld_list("\nSTARTING SYNTHESIS...\n");
    mld_list("------------------------\n\n");
    ds.sol_att_num = 1;
    mld_list("\n\n solution attempt no: %d\n", ds.sol_att_num);
    mld_list("-------------------------------\n");
    mld_print("\n\n => synthesising ...\n");
    std::time_t start = std::time(nullptr);
    // "static.fil" and "int.fil" are written out however the synthesis ends.
    struct static_file_writer {
        ~static_file_writer() {
            mld_flush_static_file();
            mld_write_int_file();
        }
    } writer;
    for (std::int32_t i = 0; i < combinations; ++i) {
        mld_synthesise_system(root, i, nullptr, nullptr);
        // Every goal pushed below the root was expanded or taken back.
        ORV_CHECK(ds.goal_stack.empty());
    }
    mld_frames_end();
    mld_free_system(ms.final_system);
    ms.final_system = nullptr;
    double elapsed = static_cast<double>(static_cast<std::int32_t>(std::time(nullptr) - start));
    if (!(elapsed > 0))
        mld_print(" time taken by synthesiser is < 1 second \n");
    else
        mld_print(" time taken by synthesiser is %lf seconds \n", elapsed);
    mld_list("SYNTHESIS ENDS HERE!!!");
    mld_close_listing();
}

void run(int argc, char **argv) {
    open_run_files();
    ss.precond_file_name = NO_PRECONDITIONS;
    read_arguments(argc, argv);
    compile();
    mld_check_func_availability();
    if (ds.option == OPT_COMPILE) {
        mld_print(" => Compilation successfully completed\n");
        mld_exit(1);
    }
    load_code();
    synthesise(prepare_synthesis());
}

} // namespace

void driver_state::reset() { *this = driver_state{}; }

int mld_option_of(const std::string &word) {
    for (const option_word &o : option_words)
        if (word == o.word)
            return o.option;
    return OPT_NONE;
}

const char *mld_parser_message(const char *msg) {
    return std::strcmp(msg, "memory exhausted") == 0 ? "yacc stack overflow" : msg;
}

void moldar_state::reset() {
    io.close_all();
    ms.reset(); // destroys the model's records and copies
    mld_free_released_blocks();
    ds.reset();
    ss.reset();
    ps.reset();
    ev = eval_state{};
    fn_ptr = nullptr;
    fn_value = fnv{};
    line_num = 1;
}

void mld_reset_all() {
    st.reset();
    mld_scanner_reset();
    orv::fms_start(orv::fms_policy::moldar);
    orv::fms_host host;
    host.fatal = [](const std::string &message) {
        mld_print("%s", message.c_str());
        mld_exit(1);
    };
    orv::fms_install_host(host);
}

int mld_main(int argc, char **argv) {
    mld_reset_all();
    int status = 0;
    try {
        run(argc, argv);
    } catch (const exit_request &e) {
        status = e.status;
    }
    std::fflush(io.out);
    mld_reset_all();
    return status;
}

} // namespace mld

// Prints the parser's message and the line, and ends the run.
void mld_yyerror(const char *text) {
    mld::mld_print("%s\n", text);
    mld::mld_print("syntax error on line no: %d ", mld::line_num);
    mld::mld_exit(1);
}

// No further input is offered at the end of the scanner's input.
extern "C" int mld_yywrap(void) { return 1; }
