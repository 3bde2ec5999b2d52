// The dialogue installed into the engine, over the shell's windows and
// screens.
#include "dialogue.h"

#include "ask_value.h"
#include "console.h"
#include "dialogue_host.h"
#include "explain.h"
#include "fms_host.h"
#include "interp.h"
#include "scrnio.h"
#include "tty.h"
#include "window_io.h"

namespace orv {

namespace {

// Until install_dialogue runs, its pointers are all null. It holds the addresses of the window
// handles, not the handles, so a window opened or closed later is noticed without installing
// again; the handle variables must therefore outlive their use here.
dialogue_shell shell;

int read_key() {
    int k = 0;
    getkey(k);
    return k;
}

// The frame system's questions for a missing value, in the consultation
// screen's windows; its fatal errors end the run as the engine's do.
int frame_read_integer() { return ri_get_integer(1); }
// A null line from wgets becomes an empty string, because a std::string must not be built from a
// null pointer.
std::string frame_read_line() {
    const char *line = wgets(input_window(), 0);
    return line != nullptr ? line : "";
}
void frame_fatal(const std::string &message) { report_internal_error(message.c_str()); }

void install_frame_dialogue() {
    fms_host host;
    host.output = ri_output_text;
    host.read_integer = frame_read_integer;
    host.read_line = frame_read_line;
    host.beep = pc::beep;
    host.fatal = frame_fatal;
    fms_install_host(host);
}

} // namespace

// ri_display_chain_error calls switchto through this reference without a null test, so that
// pointer must be installed first.
const dialogue_shell &dialogue_shell_of() { return shell; }

// Null has two sources: no handle address installed yet, or a handle that is itself null.
wptr output_window() { return shell.woutput != nullptr ? *shell.woutput : nullptr; }
wptr input_window() { return shell.winput != nullptr ? *shell.winput : nullptr; }

// The window is looked up on each call, so output moves between teletype and window as the handle
// changes.
void ri_output_text(const std::string &text) {
    if (output_window() == nullptr)
        pc::tty_write(text);
    else
        wputtext(output_window(), text);
}

// The function pointers are copied into the host, so replacing one means calling this again.
void install_dialogue(const dialogue_shell &s) {
    shell = s;
    dialogue_host host;
    host.ask_variable_value = ri_ask_variable_value;
    host.volunteering = volunteering;
    host.ask_if_override = ri_ask_if_override;
    host.display_variable_value = ri_display_variable_value;
    host.display_with_format = ri_display_with_format;
    host.display_chain_error = ri_display_chain_error;
    host.get_goal_list = ri_get_goal_list;
    host.output = ri_output_text;
    host.read_key = read_key;
    host.select_screen = s.switchto;
    host.environment_shown = s.environment_shown;
    host.process_key = s.process_key;
    host.next_command = s.get_and_convert_key;
    host.choose_rule_base = s.get_rulebase_to_Load;
    ri_install_dialogue(host);
    install_frame_dialogue();
}

} // namespace orv
