// The installed dialogue, and the one in place before any is installed.
#include "dialogue_host.h"


#include "check.h"
#include "tty.h"

namespace orv {

namespace {

// Before a dialogue is installed: text goes to the teletype, questions
// get no answer, keys are 0 and screens stay as they are.
const dialogue_host no_dialogue = {
    [](unsigned) { return 0; },
    [](unsigned) { return 0; },
    [] { return 0; },
    [](unsigned, int) {},
    [](unsigned, long) {},
    [](int, std::uint16_t) {},
    []() -> goal_list_type * { return nullptr; },
    [](const std::string &text) { pc::tty_write(text); },
    [] { return 0; },
    [](int) {},
    [] { return false; },
    [](int code) { return code; },
    [] { return 0; },
    [] { return 0; },
};

dialogue_host installed = no_dialogue;

} // namespace

void ri_install_dialogue(const dialogue_host &host) {
    ORV_CHECK(host.ask_variable_value && host.volunteering && host.ask_if_override &&
              host.display_variable_value && host.display_with_format && host.display_chain_error &&
              host.get_goal_list && host.output && host.read_key && host.select_screen &&
              host.environment_shown && host.process_key && host.next_command && host.choose_rule_base);
    installed = host;
}

const dialogue_host &ri_dialogue() { return installed; }

} // namespace orv
