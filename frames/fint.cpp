// The frame instruction executor: each instruction's operands from the
// engine's operand stack (names taken from the top down), the conversion of
// a rule operand to the attribute's type through the engine's 100-byte
// frame value buffer, the frame interface call, and the fatal ends.
#include "fint.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fms.h"
#include "fms_demons.h"
#include "fms_state.h"
#include "fmslow.h"
#include "interp.h"
#include "opcodes.h"
#include "services_host.h"

namespace orv {

namespace {

// The longest frame or frame base name, and attribute name, taken from
// the stack.
constexpr std::size_t frame_name_max = 199;
constexpr std::size_t attr_name_max = 99;
// The frame value buffer's size; a text in it holds at most one less.
constexpr std::size_t frame_value_size = 100;

// The mnemonic of the instruction being executed, for messages.
const char *current_mnemonic = "";

// The entry `depth` places below the top (0 is the top).
const opstack_struct &entry_at(long depth) {
    if (depth < 0 || depth >= ri_state.opstack_pos)
        report_internal_error("OpStack Underflow.");
    return ri_state.opstack_ptr[static_cast<std::size_t>(ri_state.opstack_pos - 1 - depth)];
}

// The entry at `depth` must be of `type`, else the code is damaged.
const opstack_struct &expect(long depth, std::uint8_t type) {
    const opstack_struct &e = entry_at(depth);
    if (e.type != type)
        fint_inform();
    return e;
}

// At most `max` characters of a text.
std::string cut(const char *text, std::size_t max) { return std::string(text, strnlen(text, max)); }

// The string and integer operands at `depth`, checked for their type.
std::string text_at(long depth, std::size_t max) { return cut(expect(depth, OPS_STRING).data.Char, max); }

int int_at(long depth) { return expect(depth, OPS_INT).data.Int; }

// The count N of a name list; a negative one is damaged code.
int count_at(long depth) {
    int n = int_at(depth);
    if (n < 0)
        fint_inform();
    return n;
}

// Ends the run for a frame operation that failed, naming the statement.
[[noreturn]] void fail(const std::string &what) {
    report_internal_error((std::string(current_mnemonic) + ": " + what).c_str());
}

// "[frame -> attribute]" of the messages.
std::string pair(const std::string &frame, const std::string &attr) { return "[" + frame + " -> " + attr + "]"; }

// ---- The frame value buffer ----------------------------------------------

// The engine's frame value buffer, 100 bytes; values are staged in it in
// the attribute's type on their way to and from the frame interface.
char *value_buffer() {
    if (ri_state.temp_frm_value.size() < frame_value_size)
        ri_state.temp_frm_value.assign(frame_value_size, 0);
    return ri_state.temp_frm_value.data();
}

// An integer or a double through the buffer, as the frame interface gets it.
fms_value_buffer stage_int(std::int16_t v) {
    char *b = value_buffer();
    std::memcpy(b, &v, sizeof v);
    std::int16_t back;
    std::memcpy(&back, b, sizeof back);
    return fms_int_value(back);
}

fms_value_buffer stage_double(double v) {
    char *b = value_buffer();
    std::memcpy(b, &v, sizeof v);
    double back;
    std::memcpy(&back, b, sizeof back);
    return fms_double_value(back);
}

// A text cut to what the buffer holds.
fms_value_buffer stage_text(const std::string &text) {
    char *b = value_buffer();
    std::snprintf(b, frame_value_size, "%s", text.c_str());
    return fms_string_value(b);
}

// A value fms_get_val returned, as it passes through the buffer.
fms_value_buffer stage(const fms_value_buffer &v) {
    switch (v.type) {
    case FMS_INTEGER: return stage_int(v.value.Int);
    case FMS_DOUBLE: return stage_double(v.value.Double);
    case FMS_STRING: return stage_text(v.value.String);
    default: return v;
    }
}

// A value entry converted to an attribute of `type` of frame.attr.
fms_value_buffer convert(const opstack_struct &e, int type, const std::string &frame, const std::string &attr) {
    char text[frame_value_size];
    switch (e.type) {
    case OPS_INT:
        if (type == FMS_INTEGER)
            return stage_int(e.data.Int);
        if (type == FMS_DOUBLE)
            return stage_double(e.data.Int);
        std::snprintf(text, sizeof text, "%d", e.data.Int);
        return stage_text(text);
    case OPS_DOUBLE:
        if (type == FMS_INTEGER)
            return stage_int(ri_double_to_int(e.data.Double));
        if (type == FMS_DOUBLE)
            return stage_double(e.data.Double);
        std::snprintf(text, sizeof text, "%lf", e.data.Double);
        return stage_text(text);
    default:
        if (type == FMS_INTEGER || type == FMS_DOUBLE)
            fail("a text cannot be stored in the " + std::string(type == FMS_INTEGER ? "Integer" : "Double") +
                 " attribute " + pair(frame, attr));
        return stage_text(e.data.Char);
    }
}

// A value entry in its own type, for delete by value.
fms_value_buffer own_type(const opstack_struct &e) {
    if (e.type == OPS_INT)
        return stage_int(e.data.Int);
    if (e.type == OPS_DOUBLE)
        return stage_double(e.data.Double);
    return stage_text(e.data.Char);
}

const opstack_struct &value_at(long depth) {
    const opstack_struct &e = entry_at(depth);
    if (e.type != OPS_INT && e.type != OPS_DOUBLE && e.type != OPS_STRING)
        fint_inform();
    return e;
}

// ---- The instructions ------------------------------------------------------

// names: each one, nameN first, through `op`; a -1 ends the program with
// `what`, whose "%s" is the name.
template <class Op> int each_name(Op op, const std::string &what) {
    int n = count_at(0);
    fint_pop_opstack(1);
    int r = 1;
    for (int k = 0; k < n; ++k) {
        std::string name = text_at(0, frame_name_max);
        fint_pop_opstack(1);
        r = op(name);
        if (r == -1)
            fail(std::string(what).replace(what.find("%s"), 2, name));
    }
    return r;
}

// names: truth with confidence 100 when each exists; the names after the
// first missing one are popped unexamined.
template <class Test> int all_exist(Test test) {
    int n = count_at(0);
    fint_pop_opstack(1);
    int k = 0, conf = 100;
    for (; k < n; ++k) {
        std::string name = text_at(0, frame_name_max);
        fint_pop_opstack(1);
        if (test(name) != 1) {
            conf = 0;
            ++k;
            break;
        }
    }
    fint_pop_opstack(n - k);
    push_opstack(OPS_TRUTH, int_data(1), static_cast<std::uint8_t>(conf));
    return 1;
}

// The attribute type of an OP_FADD_ATTR type entry: 3, 4, 5 are Integer,
// Double, String.
int attr_type(int code) {
    switch (code) {
    case ops::FATTR_INTEGER: return FMS_INTEGER;
    case ops::FATTR_DOUBLE: return FMS_DOUBLE;
    case ops::FATTR_STRING: return FMS_STRING;
    default: fint_inform();
    }
}

// frame attr1 .. attrN N type.
int add_attrs() {
    int type = attr_type(int_at(0));
    int n = count_at(1);
    std::string frame = text_at(n + 2, frame_name_max);
    fint_pop_opstack(2);
    for (int k = 0; k < n; ++k) {
        std::string attr = text_at(0, attr_name_max);
        fint_pop_opstack(1);
        if (fms_add_attr(frame, attr, type) == -1)
            fail("the attribute " + pair(frame, attr) + " could not be added");
    }
    fint_pop_opstack(1);
    return 1;
}

// frame attr1 .. attrN N: each attribute deleted, or its existence tested.
int attr_list(bool test) {
    int n = count_at(0);
    std::string frame = text_at(n + 1, frame_name_max);
    fint_pop_opstack(1);
    int k = 0, conf = 100;
    for (; k < n; ++k) {
        std::string attr = text_at(0, attr_name_max);
        fint_pop_opstack(1);
        if (test) {
            if (fms_chk_attr_exists(frame, attr) != 1) {
                conf = 0;
                ++k;
                break;
            }
        } else if (fms_del_attr(frame, attr) == -1) {
            fail("there is no attribute " + pair(frame, attr));
        }
    }
    fint_pop_opstack(n - k + 1);
    if (test)
        push_opstack(OPS_TRUTH, int_data(1), static_cast<std::uint8_t>(conf));
    return 1;
}

// frame attr position value: the value converted to the attribute's type,
// inserted or replacing the one at the position.
int insert_or_modify(bool modify) {
    const opstack_struct &value = value_at(0);
    int position = int_at(1);
    std::string attr = text_at(2, attr_name_max);
    std::string frame = text_at(3, frame_name_max);
    FMS_FRAME *f = fmslow_chk_frame_exists(frame);
    FMS_ATTR *a = f ? fmslow_chk_attr_exists(f, attr) : nullptr;
    int r = -1;
    if (a != nullptr && a->type != FMS_FLOAT) {
        fms_value_buffer v = convert(value, a->type, frame, attr);
        r = modify ? fms_modify_pos(frame, attr, v, position) : fms_insert_val(frame, attr, v, position);
    }
    fint_pop_opstack(4);
    return r;
}

// frame attr position: the value pushed with confidence 100.
int frame_get() {
    int position = int_at(0);
    std::string attr = text_at(1, attr_name_max);
    std::string frame = text_at(2, frame_name_max);
    fint_pop_opstack(3);
    fms_value_buffer v;
    int r = fms_get_val(frame, attr, position, v);
    if (r == -1)
        report_internal_error(("Requested frame value " + pair(frame, attr) +
                               " does not exist!\nError in Knowledge Base\n").c_str());
    v = stage(v);
    switch (v.type) {
    case FMS_INTEGER: push_opstack(OPS_INT, int_data(v.value.Int), 100); break;
    case FMS_DOUBLE: push_opstack(OPS_DOUBLE, double_data(v.value.Double), 100); break;
    default: push_opstack(OPS_STRING, text_data(v.value.String.c_str()), 100); break;
    }
    return r;
}

// frame attr position, for delete and the existence test.
int position_op(bool test) {
    int position = int_at(0);
    std::string attr = text_at(1, attr_name_max);
    std::string frame = text_at(2, frame_name_max);
    fint_pop_opstack(3);
    if (!test)
        return fms_del_pos(frame, attr, position);
    int r = fms_chk_pos_exists(frame, attr, position);
    push_opstack(OPS_TRUTH, int_data(1), r == 1 ? 100 : 0);
    return 1;
}

// frame attr value: the value as it stands.
int delete_value() {
    const opstack_struct &value = value_at(0);
    std::string attr = text_at(1, attr_name_max);
    std::string frame = text_at(2, frame_name_max);
    fms_value_buffer v = own_type(value);
    fint_pop_opstack(3);
    return fms_del_value(frame, attr, v);
}

int duplicate() {
    int b = int_at(0);
    int a = int_at(1);
    std::string frame = text_at(2, frame_name_max);
    fint_pop_opstack(3);
    fms_duplicate(frame, a, b);
    return 1;
}

int select_base() {
    std::string name = text_at(0, frame_name_max);
    fint_pop_opstack(1);
    return fms_select_framebase(name);
}

} // namespace

void fint_pop_opstack(int n) {
    for (int k = 0; k < n; ++k)
        pop_opstack();
}

void fint_inform() {
    char text[64];
    std::snprintf(text, sizeof text, "Frame code generation error\nIP is %ld\n", static_cast<long>(ri_state.IP));
    report_internal_error(text);
}

int Frame_Interpreter() {
    using namespace ops;
    std::uint8_t code = char_code();
    const opinfo *info = lookup(code);
    current_mnemonic = info != nullptr ? info->name + (std::strncmp(info->name, "OP_", 3) == 0 ? 3 : 0) : "";
    switch (code) {
    case OP_FDEL_FBASE: return each_name(fms_del_fr_base, "there is no frame base [%s]");
    case OP_FCREATE_FRAME: return each_name(fms_create_frame, "the frame [%s] could not be created");
    case OP_FADD_ATTR: return add_attrs();
    case OP_FINSERT_VAL: return insert_or_modify(false);
    case OP_FDEL_FRAME: return each_name(fms_del_frame, "there is no frame [%s]");
    case OP_FDEL_ATTR: return attr_list(false);
    case OP_FDEL_POS: return position_op(false);
    case OP_FDEL_VAL: return delete_value();
    case OP_FMOD_POS: return insert_or_modify(true);
    case OP_FDUPLICATE: return duplicate();
    case OP_FRAME_GET: return frame_get();
    case OP_FEXIST_FRAME: return all_exist(fms_chk_fr_exists);
    case OP_FEXIST_ATTR: return attr_list(true);
    case OP_FEXIST_POS: return position_op(true);
    case OP_FEXIST_FBASE: return all_exist(fms_chk_fr_base_exists);
    case OP_FSELECT_FBASE: return select_base();
    case OP_FLOAD_FBASE: return each_name(fms_load_fr_base, "cannot open the frame base file [%s]");
    case OP_FSAVE_FBASE: return each_name(fms_save_fr_base, "cannot save the frame base [%s]");
    case OP_FCREATE_FBASE: return each_name(fms_create_framebase, "the frame base [%s] exists already");
    default: return 1; // not a frame instruction: no effect
    }
}

void fint_make_call_frame(int n) {
    const char *frame = "orvante_sysdata";
    fms_create_frame(frame);
    for (int k = n; k >= 1; --k) {
        const opstack_struct &e = entry_at(0);
        std::string attr = fmslow_get_attr_name(k);
        fms_value_buffer v;
        switch (e.type) {
        case OPS_INT: v = stage_int(e.data.Int); break;
        case OPS_DOUBLE: v = stage_double(e.data.Double); break;
        case OPS_STRING: v = stage_text(e.data.Char); break;
        default: report_internal_error("unknown error");
        }
        fms_add_attr(frame, attr, v.type);
        fms_insert_val(frame, attr, v, 1);
        pop_opstack();
    }
}

void fint_install_services() {
    fms_start(fms_policy::orvante);
    services_host host;
    host.frame_interpreter = Frame_Interpreter;
    host.make_call_frame = fint_make_call_frame;
    ri_install_services(host);
}

} // namespace orv
