// The executor of the rule language's frame instructions (105 and 110 to
// 127) and the builder of a CALL's argument frame, over the engine's
// operand stack and the frame interface; installed into the engine as its
// services.
#pragma once

namespace orv {

// Carries out the frame instruction whose opcode stands at IP. Returns 1,
// -1 or the result of the frame operation; the engine ignores it.
int Frame_Interpreter();

// Pops n entries off the operand stack.
void fint_pop_opstack(int n);

// "Frame code generation error" with the IP; ends the program.
[[noreturn]] void fint_inform();

// Makes "orvante_sysdata" anew from the top n stack entries, the k-th
// written argument as attr<k>, and pops them.
void fint_make_call_frame(int n);

// Installs the executor and the argument-frame builder into the engine
// and starts the frame system with orvante's policy.
void fint_install_services();

} // namespace orv
