// keytable_demo: reads keys through the environment's get_and_convert_key
// and lists, one line per key, the key's name, the code it became and the
// step mode it left ("-" when unchanged), until the key q, which ends the
// program with status 0.
#include "console.h"
#include "engine_state.h"
#include "keycodes.h"
#include "screens.h"
#include "tty.h"
#include "video.h"

#include <cstdio>
#include <string>

int main() {
    int status = 0;
    try {
        pc::pc_open();
        pc::clear_screen();
        pc::tty_write("key        code  stepmode\n");
        for (;;) {
            int next = 0;
            if (!pc::key_waiting(&next) || next == 'q')
                break;
            orv::ri_state.stepmode = -1;
            int code = orv::get_and_convert_key();
            std::string mode = orv::ri_state.stepmode < 0 ? "-" : std::to_string(orv::ri_state.stepmode);
            pc::tty_printf("%-10s %4d  %s\n", pc::key_name(next).c_str(), code, mode.c_str());
        }
        int k = 0;
        k = pc::read_key(); // the q, with the whole list on the screen before it
        (void)k;
    } catch (const pc::exit_request &e) {
        status = e.status;
    }
    pc::pc_close();
    return status;
}
