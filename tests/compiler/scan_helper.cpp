// In-process scanner runs for the tests (see scan_helper.h).
#include "scan_helper.h"

#include <cstdio>

#include "vlx.h"
#include "vlx_state.h"

namespace scantest {

std::string file_text(std::FILE *f) {
    std::string s;
    if (f == nullptr)
        return s;
    std::fflush(f);
    std::rewind(f);
    int c;
    while ((c = std::getc(f)) != EOF)
        s.push_back(static_cast<char>(c));
    return s;
}

scan_result scan_open_input() {
    scan_result r;
    std::FILE *msgs = std::tmpfile();
    std::FILE *out = vlx::cs.file != nullptr ? vlx::cs.file : std::tmpfile();
    vlx::cs.file = out;
    vlx::cs.yyerrfp = msgs;
    try {
        for (;;) {
            int code = vlx::vlx_yylex();
            if (code == 0)
                break;
            r.tokens.push_back({code, vlx::cs.vlx_token_text, vlx_yylineno});
        }
    } catch (const vlx::exit_request &e) {
        r.status = e.status;
    }
    r.final_line = vlx_yylineno;
    r.messages = file_text(msgs);
    std::fclose(msgs);
    // A fatal error has already closed (and deleted) the output.
    if (vlx::cs.file != nullptr)
        r.output = file_text(vlx::cs.file);
    vlx::cs.yyerrfp = stdout;
    vlx::vlx_close_files();
    return r;
}

scan_result scan(const std::string &source) {
    vlx::cs.reset();
    std::FILE *in = std::tmpfile();
    std::fwrite(source.data(), 1, source.size(), in);
    std::rewind(in);
    vlx_yyin = in;
    return scan_open_input();
}

} // namespace scantest
