// The section functions of the roof-truss application over the relations
// "angle", "channel" and "isection" (db_sections.h).
#include <cstdint>
#include <cstdio>
#include <string>

#include "db_sections.h"
#include "db_tuple.h"
#include "fms_demons.h"
#include "userfns.h"

namespace orv {

namespace {

constexpr int result_string = 5;
constexpr int channel_table = 1;
constexpr unsigned channel_zxx = 8;
constexpr unsigned channel_zyy = 11;

// The relation of section table k, loading the tables when it is missing.
relation_type *section_relation(int k) {
    relation_type *rel = get_relation(section_tables[k].relation);
    if (rel == nullptr) {
        db_load_section_tables();
        rel = get_relation(section_tables[k].relation);
    }
    return rel;
}

int answer(const char *text) {
    std::snprintf(orv_proc_value.String, sizeof orv_proc_value.String, "%s", text);
    return result_string;
}

// The section table of a shape name; -1 for none.
int table_of_shape(const std::string &shape) {
    if (shape == "Single_Angle_Section" || shape == "Double_Angle_Section")
        return 0;
    if (shape == "Channel")
        return 1;
    if (shape == "Isection")
        return 2;
    return -1;
}

} // namespace

// The first channel, light to heavy, whose bending stress Mx/Zxx + My/Zyy
// is within fb.
int GetChannelSectionForBending() {
    double mx = 0, my = 0, fb = 0;
    ORV_unload_args({&mx, &my, &fb});
    relation_type *rel = section_relation(channel_table);
    VALUE *v = section_values(channel_table);
    for (int slot = -1; (slot = db_retrieve_tuple(rel, nullptr, v, slot)) >= 0;)
        if (mx / v[channel_zxx].Double + my / v[channel_zyy].Double <= fb)
            return answer(v[0].Char);
    return answer("Not_Available");
}

// The first section of the shape's table after slot n.
int GetTrialSection() {
    std::string shape;
    std::int16_t n = 0;
    ORV_unload_args({&shape, &n});
    int k = table_of_shape(shape);
    if (k < 0 || n < -1)
        return answer("Not_Available");
    relation_type *rel = section_relation(k);
    VALUE *v = section_values(k);
    if (db_retrieve_tuple(rel, nullptr, v, n) < 0)
        return answer("Not_Available");
    return answer(v[0].Char);
}

} // namespace orv
