// Size checks and the texts about a terminal that is too small.
#include "termsize.h"

#include "texel.h"

namespace pc {

bool term_size_fits(int cols, int rows) { return cols >= screen_cols && rows >= screen_rows; }

// An 80 x 24 window is common, so the text says how to get the 25th row.
std::string term_too_small_message(int cols, int rows) {
    std::string need = std::to_string(screen_cols) + " columns and " + std::to_string(screen_rows) + " rows";
    std::string size = std::to_string(screen_cols) + " -y " + std::to_string(screen_rows);
    return "This program needs a terminal of at least " + need + ";\n" +
           "this one has " + std::to_string(cols) + " columns and " + std::to_string(rows) + " rows.\n" +
           "Enlarge the window, or set the size with \"stty cols " + std::to_string(screen_cols) +
           " rows " + std::to_string(screen_rows) + "\"\n" +
           "(in tmux: \"tmux resize-window -x " + size + "\"), and start it again.\n";
}

std::vector<std::string> term_small_notice(int cols, int rows) {
    return {"The terminal is too small: " + std::to_string(cols) + " x " + std::to_string(rows) + ".",
            "Make it at least " + std::to_string(screen_cols) + " x " + std::to_string(screen_rows) +
                " to go on."};
}

} // namespace pc
