// Text-mode reading (see textfile.h).
#include "textfile.h"

namespace pc {

int text_getc(std::FILE *f) {
    int c = std::getc(f);
    if (c != '\r')
        return c;
    int next = std::getc(f);
    if (next == '\n')
        return '\n';
    if (next != EOF)
        std::ungetc(next, f);
    return '\r';
}

bool text_read_line(std::FILE *f, std::string &line) {
    line.clear();
    int c;
    while ((c = text_getc(f)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

} // namespace pc
