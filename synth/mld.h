// moldar, the design synthesiser: the driver's state, its phases and the
// hooks the generated scanner and parser call.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mld_model.h"

// The parser's hooks (generated parser and scanner; global namespace).
int yyparse();
[[noreturn]] void yyerror(const char *text);
extern "C" int yywrap(void);

namespace mld {

// The run modes of the option words.
enum run_option : std::int16_t {
    OPT_NONE = 0,  // no option word: as OPT_SYNTHESISE
    OPT_SYNTHESISE = 1,
    OPT_COMPILE = 2,
    OPT_ASK = 3,   // ask after each design
    OPT_DUMP = 4,  // ask and offer a frame dump
};

// The option of an option word, matched exactly; 0 for no option word.
int mld_option_of(const std::string &word);

inline constexpr const char *USAGE = "USAGE: moldar <decomposition file> [precondition file] [option]";

enum int_file_state_value { INT_FILE_UNTRIED = 0, INT_FILE_OPEN = 1, INT_FILE_FAILED = -1 };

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
    // While the model is fixed (during synthesis), what each name of the
    // code stands for, by the name's code offset.
    bool model_fixed = false;
    std::unordered_map<std::uint32_t, name_ref> name_refs;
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
extern driver_state ds;

// The whole run: the command line, compiling, checking, loading the code and
// synthesising. Returns the exit status.
int mld_main(int argc, char **argv);

// The parser's message for bison's own texts ("memory exhausted" is the
// stack overflow).
const char *mld_parser_message(const char *msg);

// Forgets every subsystem's state (driver, scanner, model, files).
void mld_reset_all();

} // namespace mld
