// Demons: parsing "proc(a,b)", the argument classes, building the argument
// frame "fms_sysdata", looking the procedure up and calling it; and the
// unloading of an argument frame into a procedure's variables.
#include "fms_demons.h"

#include <cstdlib>
#include <type_traits>

#include "fms.h"
#include "fms_host.h"
#include "fms_state.h"
#include "fmslow.h"

namespace orv {

namespace {

// Demon arguments and CALL arguments live in separate frames, so a demon fired while a called
// procedure runs rebuilds only the first and leaves the CALL's arguments in place.
const char *const sysdata_frame = "fms_sysdata";
const char *const orvante_frame = "orvante_sysdata";

FMS_ATTR *find_attr(const std::string &frame, const std::string &attr) {
    FMS_FRAME *f = fmslow_chk_frame_exists(frame);
    return f ? fmslow_chk_attr_exists(f, attr) : nullptr;
}

// Also true for an empty string.
bool all_of(const std::string &s, const char *set) { return s.find_first_not_of(set) == std::string::npos; }

} // namespace

// Numbering starts at 1. fmslow_assign_args writes and unload_args reads by these names, so both
// depend on the same form.
std::string fmslow_get_attr_name(int n) { return "attr" + std::to_string(n); }

// The name is the text before the first "(", the arguments the text up to
// the last ")" after it, split at commas; empty pieces give no argument.
std::unique_ptr<fms_demon_type> fmslow_construct_demon(const std::string &text) {
    std::size_t open = text.find('(');
    if (open == std::string::npos)
        return nullptr;
    // The last ")" counts, so parentheses inside the arguments are kept and text after it is
    // ignored: "log(a(1),b)x" gives the name "log" and the arguments "a(1)" and "b".
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || close < open)
        return nullptr;
    auto demon = std::make_unique<fms_demon_type>();
    demon->name = text.substr(0, open).substr(0, fms_text_max);
    std::string args = text.substr(open + 1, close - open - 1);
    std::size_t start = 0;
    // With "a,,b" start takes the values 0, 2 and 3, giving "a", nothing and "b", and ends at 5.
    // Blanks are not trimmed: "a, b" gives " b" as its second argument.
    while (start <= args.size()) {
        std::size_t comma = args.find(',', start);
        if (comma == std::string::npos)
            comma = args.size();
        if (comma > start)
            fmslow_add_arg(*demon, args.substr(start, comma - start));
        start = comma + 1;
    }
    return demon;
}

void fmslow_add_arg(fms_demon_type &demon, const std::string &text) { demon.first_arg.push_back(text); }

int fmslow_get_fms_arg_type(const std::string &arg) {
    // The search begins at index 1 to allow a leading minus. The order of the tests matters, since
    // a decimal number also has a dot: "-5" is an Integer, "2.5" a Double, "car.color" a frame
    // reference and "red" a String. "5-3" has an inner minus and no dot, so it is a String.
    bool no_inner_minus = arg.find('-', 1) == std::string::npos;
    if (all_of(arg, "-0123456789") && no_inner_minus)
        return FMS_ARG_INTEGER;
    if (all_of(arg, "-0123456789.") && no_inner_minus)
        return FMS_ARG_DOUBLE;
    if (arg.find('.') != std::string::npos)
        return FMS_ARG_FRAME_REF;
    return FMS_ARG_STRING;
}

int fms_add_demon(const std::string &frame, const std::string &attr, int type, const std::string &text) {
    return fms_guarded([&] {
        FMS_ATTR *a = find_attr(frame, attr);
        if (!a)
            return -1;
        // The demon is built before the slot is touched, so a text without parentheses answers -1
        // and leaves the demon already attached as it was.
        std::unique_ptr<fms_demon_type> demon = fmslow_construct_demon(text);
        if (!demon)
            return -1;
        demon->type = type;
        if (auto *slot = a->slot(type))
            *slot = std::move(demon);
        return 1;
    });
}

int fms_delete_demon(const std::string &frame, const std::string &attr, int type) {
    FMS_ATTR *a = find_attr(frame, attr);
    if (!a)
        return -1;
    if (auto *slot = a->slot(type))
        slot->reset();
    return 1;
}

// Makes "fms_sysdata" anew, attr1, attr2, ... holding one value each: the
// argument's text read by its class, or the first value of the frame
// attribute it names (asked from the user in orvante when missing).
int fmslow_assign_args(const fms_demon_type &demon) {
    const std::vector<std::string> args = demon.first_arg; // a demon may go while values are asked
    fms_create_frame(sysdata_frame);
    for (std::size_t k = 1; k <= args.size(); ++k) {
        const std::string &arg = args[k - 1];
        const std::string name = fmslow_get_attr_name(static_cast<int>(k));
        fms_value_buffer value;
        switch (fmslow_get_fms_arg_type(arg)) {
        case FMS_ARG_INTEGER:
            // The number is narrowed to 16 bits: "40000" arrives as -25536.
            value = fms_int_value(static_cast<std::int16_t>(std::strtol(arg.c_str(), nullptr, 10)));
            break;
        case FMS_ARG_DOUBLE: value = fms_double_value(std::strtod(arg.c_str(), nullptr)); break;
        case FMS_ARG_STRING: value = fms_string_value(arg.substr(0, fms_text_max)); break;
        default: {
            // The first dot separates frame from attribute, so "car.engine.size" reads attribute
            // "engine.size" of frame "car".
            std::size_t dot = arg.find('.');
            std::string frame = arg.substr(0, dot).substr(0, fms_text_max);
            std::string attr = arg.substr(dot + 1).substr(0, fms_text_max);
            // On failure the argument frame keeps the arguments made so far; fmslow_activate_demon
            // then does not call the procedure.
            if (fms_get_val(frame, attr, 1, value) == -1)
                return -1;
        }
        }
        // The attribute must exist before its value can be inserted, and it takes the value's
        // type, so a referenced attribute passes on its own type. Being new, it has no demon, so
        // this insertion does not start another activation.
        fms_add_attr(sysdata_frame, name, value.type);
        fms_insert_val(sysdata_frame, name, value, 1);
    }
    return 0;
}

fms_funcptr_type fmslow_get_demon(const std::string &name) {
    // The table ends at a null name or at the "END_MARKER" row, whichever comes first. The
    // comparison is exact and the first matching row wins.
    for (const FMS_userfn *row = fms_state.userfn_table; row->name; ++row) {
        if (std::string(row->name) == "END_MARKER")
            return nullptr;
        if (name == row->name)
            return row->func;
    }
    return nullptr;
}

int fmslow_activate_demon(const std::string &frame, const std::string &attr, int type) {
    FMS_ATTR *a = find_attr(frame, attr);
    if (!a)
        return -1;
    // An attribute without a demon in this slot is a success, not an error; -1 is left for a
    // missing attribute, arguments that cannot be built and an unknown procedure.
    auto *slot = a->slot(type);
    if (!slot || !*slot)
        return 1;
    // The name is copied because building the arguments may ask the user, and the demon may be
    // gone afterwards; the slot is not read again after that step. A demon without arguments skips
    // it, so "fms_sysdata" then still holds what an earlier demon left there.
    const std::string name = (*slot)->name;
    if (!(*slot)->first_arg.empty() && fmslow_assign_args(**slot) == -1)
        return -1;
    fms_state.fms_wakeup = fmslow_get_demon(name);
    if (!fms_state.fms_wakeup)
        return -1;
    fms_state.fms_wakeup();
    return 1;
}

namespace {

const char *type_name(int type) {
    switch (type) {
    case FMS_INTEGER: return "an Integer";
    case FMS_DOUBLE: return "a Double";
    case FMS_STRING: return "a String";
    default: return "of no type";
    }
}

// The indexes follow the order of the alternatives in fms_arg_target; reordering the variant means
// changing this too.
int target_type(const fms_arg_target &t) {
    switch (t.index()) {
    case 0: return FMS_INTEGER;
    case 1: return FMS_DOUBLE;
    default: return FMS_STRING;
    }
}

// Checks first, then copies: attr1 .. attr<no_attr> of `frame`, one target
// each (a Float argument takes none). A missing argument answers -1; a
// mismatch in number or type ends the program.
int unload_args(const char *frame, std::initializer_list<fms_arg_target> targets) {
    FMS_FRAME *f = fmslow_chk_frame_exists(frame);
    if (!f)
        return -1;
    std::vector<FMS_ATTR *> args;
    bool missing = false;
    // Collection stops at the first missing argument. A Float is passed over even without a value,
    // so targets are counted without Floats: Integer, Float, String needs two targets.
    for (int k = 1; k <= f->no_attr() && !missing; ++k) {
        FMS_ATTR *a = fmslow_chk_attr_exists(f, fmslow_get_attr_name(k));
        if (!a || (a->type != FMS_FLOAT && a->no_val() == 0))
            missing = true;
        else if (a->type != FMS_FLOAT)
            args.push_back(a);
    }
    // The count is compared only when nothing is missing, because otherwise `args` is merely the
    // part before the gap. That part is still type-checked and copied: with attr1 present and
    // attr2 missing, the first target is written and the answer is -1.
    if (!missing && args.size() != targets.size())
        fms_fatal(std::string("argument frame ") + frame + ": " + std::to_string(args.size()) +
                  " arguments, but " + std::to_string(targets.size()) + " unloaded");
    const fms_arg_target *t = targets.begin();
    for (std::size_t i = 0; i < args.size() && t != targets.end(); ++i, ++t)
        if (args[i]->type != target_type(*t))
            fms_fatal(std::string("argument frame ") + frame + ": argument " + std::to_string(i + 1) + " is " +
                      type_name(args[i]->type) + ", unloaded as " + type_name(target_type(*t)));
    t = targets.begin();
    for (std::size_t i = 0; i < args.size() && t != targets.end(); ++i, ++t) {
        // front() relies on the first loop having let through only attributes that hold a value.
        const fms_value_type &v = args[i]->first_value.front().value;
        std::visit(
            [&](auto *p) {
                using P = std::remove_pointer_t<decltype(p)>;
                // This has to be decided at compile time: the lambda is built for each target
                // type, and a String cannot be assigned to an Integer target.
                if constexpr (std::is_same_v<P, std::int16_t>)
                    *p = v.Int;
                else if constexpr (std::is_same_v<P, double>)
                    *p = v.Double;
                else
                    *p = v.String.substr(0, fms_text_max);
            },
            *t);
    }
    return missing ? -1 : 1;
}

} // namespace

int FMS_unload_args(std::initializer_list<fms_arg_target> targets) {
    return fms_guarded([&] { return unload_args(sysdata_frame, targets); });
}

int ORV_unload_args(std::initializer_list<fms_arg_target> targets) {
    return fms_guarded([&] { return unload_args(orvante_frame, targets); });
}

} // namespace orv
