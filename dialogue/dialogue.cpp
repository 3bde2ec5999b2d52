// The dialogue installed into the engine, over the shell's windows and
// screens.
#include "dialogue.h"

#include "ask_value.h"
#include "dialogue_host.h"
#include "explain.h"
#include "scrnio.h"
#include "tty.h"
#include "window_io.h"

namespace orv {

namespace {

dialogue_shell shell;

int read_key() {
    int k = 0;
    getkey(k);
    return k;
}

} // namespace

const dialogue_shell &dialogue_shell_of() { return shell; }

wptr output_window() { return shell.woutput != nullptr ? *shell.woutput : nullptr; }
wptr input_window() { return shell.winput != nullptr ? *shell.winput : nullptr; }

void ri_output_text(const std::string &text) {
    if (output_window() == nullptr)
        pc::tty_write(text);
    else
        wputtext(output_window(), text);
}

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
}

} // namespace orv
