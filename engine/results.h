// The result codes of the engine, each written once: the interpreter's
// (ri_execute_code and the instruction handlers), the chaining
// strategies' and the control loop's, which the environment acts on. The
// control codes 3, 4, 5, 1001 and 1003 pass unchanged from the interpreter
// through the strategies to the control loop and on to the environment.
#pragma once

namespace orv {

// Results of ri_execute_code and of the handlers that end a rule's run.
enum exec_result : int {
    EXEC_CONTINUE = -1,  // a handler's: the next instruction follows
    EXEC_RULE_ENDED = 0, // OP_END_RULE
    EXEC_NEEDS_VAR = 1,  // var_reqd names the variable; IP is on the retry
    EXEC_STOP = 3,       // STOP
    EXEC_RESTART = 4,    // RESTART
    EXEC_LOAD = 5,       // LOAD; the rule base name is at rulebase_name_offset
    EXEC_USER_LOAD = 1001,  // the user chose another rule base at a stop
    EXEC_USER_RESET = 1003, // the user asked for a reset at a stop
};

// Results of the chaining strategies, besides the control codes above.
enum chain_result : int {
    CHAIN_KNOWN = 0,    // known already, volunteered or concluded
    CHAIN_FAILED = 1,   // the goal cannot be reached
    CHAIN_NO_RULES = 2, // backward only: no rule concludes the goal
};

// Results of the control loop ri_start_inferencing: how a pass of the
// environment ended.
enum infer_result : int {
    INFER_FINISHED = EXEC_STOP,     // every goal pursued, or STOP
    INFER_RESTART = EXEC_RESTART,   // RESTART in step mode
    INFER_SWITCHED = EXEC_LOAD,     // LOAD in step mode: curr_rbase names the new base
    INFER_LOAD = EXEC_USER_LOAD,    // the user's Load
    INFER_RESET = EXEC_USER_RESET,  // the user's Reset
};

} // namespace orv
