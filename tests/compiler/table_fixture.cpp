// The files of one compilation in a scratch folder (see table_fixture.h).
#include "table_fixture.h"

#include "disasm.h"
#include "lerecord.h"
#include "vlx.h"
#include "vlx_state.h"
#include "symtab.h"
#include "writer.h"

namespace tabletest {

void TableFixture::restart() {
    vlx::cs.reset();
    if (msgs != nullptr)
        std::fclose(msgs);
    msgs = std::tmpfile();
    vlx::cs.yyerrfp = msgs;
    vlx_yylineno = 12;
    vlx::cs.vlx_token_text = "tok";
    vlx::cs.dbg_flag = 1;
    vlx::cs.file = std::fopen("t.rbs", "w+b");
    for (int i = 0; i < 6; ++i)
        le::put_i32(vlx::cs.file, -1);
    vlx::cs.string_table_offset = 24;
    vlx::vlx_write_string("pre");
    vlx::cs.asmf = std::fopen("t.dbg", "w");
    vlx::cs.codef = std::fopen("orvvlx.cod", "w+b");
}

void TableFixture::TearDown() {
    vlx::cs.reset();
    std::fclose(msgs);
    msgs = nullptr;
}

int TableFixture::run(const std::function<void()> &action) {
    try {
        action();
    } catch (const vlx::exit_request &e) {
        return e.status;
    }
    return -1;
}

std::vector<unsigned char> TableFixture::code() { return vlx::cs.code.contents(vlx::cs.codef); }

std::string TableFixture::listing() {
    std::fflush(vlx::cs.asmf);
    return dir.read("t.dbg");
}

std::string TableFixture::messages() {
    std::fflush(msgs);
    std::rewind(msgs);
    std::string s;
    for (int c; (c = std::getc(msgs)) != EOF;)
        s.push_back(static_cast<char>(c));
    return s;
}

std::string TableFixture::disassembly() {
    std::vector<unsigned char> bytes = code();
    auto strings = [](std::int32_t offset) { return vlx::vlx_read_string(offset); };
    auto displays = [](std::int32_t num) {
        for (const vlx::display_list_type &d : vlx::cs.displays)
            if (d.num == num)
                return d.name;
        return std::string("?");
    };
    return ops::disassemble(bytes.data(), bytes.size(), strings, displays);
}

vlx::string_list_type *names(std::initializer_list<const char *> list) {
    vlx::string_list_type *head = nullptr;
    for (auto it = std::rbegin(list); it != std::rend(list); ++it)
        head = head == nullptr ? vlx::vlx_create_string_list(*it) : vlx::vlx_add_string_list(*it, head);
    return head;
}

vlx::string_and_int_list_type *members(
    std::initializer_list<std::pair<const char *, int>> list) {
    vlx::string_and_int_list_type *head = nullptr;
    for (auto it = std::rbegin(list); it != std::rend(list); ++it)
        head = head == nullptr ? vlx::vlx_create_string_and_int_list(it->first, it->second)
                               : vlx::vlx_add_string_and_int_list(it->first, it->second, head);
    return head;
}

} // namespace tabletest
