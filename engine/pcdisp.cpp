// The dialogue entry points that the instructions call. Asking and the
// override question are the consultation dialogue's, which has not been
// built yet: until then no value is obtained and nothing is overridden.
#include "pcdisp.h"

#include <cstdio>

#include "chain.h"
#include "execrul.h"
#include "intfread.h"
#include "orvexit.h"
#include "rioutput.h"

namespace orv {

// No value is obtained until the consultation dialogue exists.
int ri_ask_variable_value(unsigned) { return 0; }

// Nothing is overridden until the consultation dialogue exists.
int ri_ask_if_override() { return 0; }

// The Output window stands in for the Explain Facility window too.
void ri_display_variable_value(unsigned v, int) {
    const var_type &t = *ri_get_variable_pointer(v);
    const var_info_type &i = t.info;
    if (!t.defined) {
        ri_output("\nVariable '%s' does not have a value!", t.name.c_str());
        return;
    }
    ri_output("Value of '%s' : ", t.name.c_str());
    switch (t.type) {
    case BOOLEAN_TYPE:
        if (i.bool_val.value == 1)
            ri_output(" TRUE (BOOLEAN)  CF:%d\n", i.bool_val.conf);
        else
            ri_output("FALSE  (BOOLEAN) CF:%d\n", i.bool_val.conf);
        break;
    case INTEGER_TYPE: ri_output("%d  (INTEGER) CF:%d\n ", i.intnum.value, i.intnum.conf); break;
    case DOUBLE_TYPE: ri_output("%lf  (DOUBLE) CF:%d\n", i.doublenum.value, i.doublenum.conf); break;
    case STRING_TYPE: ri_output("%s  (SINGLE) CF:%d\n", i.single.value.c_str(), i.single.conf); break;
    default: ri_output("Printing group values not provided !!!"); break;
    }
}

namespace {

// The text that stands for one variable of a display.
void print_display_value(const var_type &t) {
    const var_info_type &i = t.info;
    if (!t.defined || t.type == GROUP_TYPE) {
        ri_output(" ***** ");
        return;
    }
    switch (t.type) {
    case BOOLEAN_TYPE: ri_output(i.bool_val.value == 1 ? " (TRUE) " : " (FALSE) "); break;
    case INTEGER_TYPE: ri_output(" %d ", i.intnum.value); break;
    case DOUBLE_TYPE: ri_output(" %lf ", i.doublenum.value); break;
    default: ri_output(" %s ", i.single.value.c_str()); break;
    }
}

} // namespace

// The template ends at a double quote (or the run file's end).
void ri_display_with_format(unsigned d, long offset) {
    const display_type &disp = displaylist.at(d);
    std::size_t next = 0;
    ri_output("\n");
    if (intfptr == nullptr || std::fseek(intfptr, offset, SEEK_SET) != 0)
        return;
    int c;
    while ((c = std::fgetc(intfptr)) != EOF && c != '"') {
        if (c != '%') {
            ri_output("%c", c);
            continue;
        }
        int c2 = std::fgetc(intfptr);
        if (c2 != '%') {
            ri_output("%%");
            if (c2 == EOF || c2 == '"')
                break;
            ri_output("%c", c2);
            continue;
        }
        if (next >= disp.first_var.size()) {
            ri_output("Unknown error while trying to display with formats\n");
            ri_close_files();
            orv_exit(1);
        }
        print_display_value(*ri_get_variable_pointer(disp.first_var[next++]));
    }
}

} // namespace orv
