// In-process sessions of the synthesiser (see synth_support.h).
#include "synth_support.h"

#include "mld.h"
#include "mld_scan.h"

namespace synthtest {

std::string file_text(std::FILE *f) {
    std::string s;
    if (f == nullptr)
        return s;
    std::fflush(f);
    long at = std::ftell(f);
    std::rewind(f);
    int c;
    while ((c = std::getc(f)) != EOF)
        s.push_back(static_cast<char>(c));
    std::fseek(f, at, SEEK_SET);
    return s;
}

mld_session::mld_session() {
    mld::mld_reset_all();
    out_ = std::tmpfile();
    mld::io.out = out_;
    mld::io.asmf = std::fopen(path("moldar.dbg").c_str(), "w");
    mld::io.fp = std::fopen(path("moldar.cod").c_str(), "wb+");
}

mld_session::~mld_session() {
    mld::mld_reset_all();
    mld::io.out = stdout;
    std::fclose(out_);
}

std::string mld_session::messages() const { return file_text(out_); }
std::string mld_session::path(const std::string &name) const { return (dir_.path() / name).string(); }

std::string mld_session::listing() const {
    if (mld::io.asmf != nullptr)
        std::fflush(mld::io.asmf);
    return dir_.read("moldar.dbg");
}
int parse_source(mld_session &s, const std::string &dec, const std::string &pre) {
    s.write("d", dec);
    mld::io.fp_dec = std::fopen(s.path("d").c_str(), "r");
    if (!pre.empty()) {
        s.write("p", pre);
        mld::ss.precond_file_name = s.path("p");
    }
    return status_of([] { mld_yyparse(); });
}

void load_code(const mld_session &s) {
    std::string code = s.code();
    mld::ds.code.assign(code.begin(), code.end());
    if (!code.empty())
        mld::ds.code.push_back(0);
}

std::string mld_session::code() const { return file_text(mld::io.fp); }

} // namespace synthtest
