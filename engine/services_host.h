// What the engine core asks of the services above it: the executor of the
// frame instructions and the builder of a CALL's argument frame. The
// program installs them at start-up; until then those instructions end the
// run with a message that the program has no frame system.
#pragma once

namespace orv {

struct services_host {
    // Carries out the frame instruction whose opcode stands at IP (105 or
    // 110 to 127), operands from the operand stack; its result, which the
    // interpreter ignores.
    int (*frame_interpreter)() = nullptr;
    // Builds the argument frame "orvante_sysdata" from the top n entries
    // of the operand stack (the last written argument on top) and pops
    // them.
    void (*make_call_frame)(int n) = nullptr;
};

// Installs `host`; members left null stay unavailable.
void ri_install_services(const services_host &host);

// The installed services.
const services_host &ri_services();

} // namespace orv
