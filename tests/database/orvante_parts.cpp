// orvante with the relations a run starts with made by this program: the
// first DBMS statement, finding no relation, has "parts" created and
// filled. Attributes: COUNT INTEGER, WEIGHT DOUBLE, LABEL STRING 12, SERIAL
// LONG, RATIO FLOAT, NOTE STRING 100.
#include <cstring>
#include <string>
#include <vector>

#include "db_relation.h"
#include "db_tuple.h"
#include "dbms.h"
#include "environment.h"

namespace {

struct part {
    int count;
    double weight;
    const char *label;
    long serial;
    float ratio;
};

void make_parts() {
    const char types[] = {'n', 'q', 12, 'o', 'p', 100};
    orv::relation_type *r = orv::db_create_rel("parts", 6, types, 2);
    const part parts[] = {{4, 2.5, "bolt", 70000, 0.5f}, {12, 0.75, "washer", -3, 1.25f},
                          {7, 10.0, "bracket_long_name", 123456, 2.0f}, {-1, 3.5, "bolt", 9, 0.25f}};
    std::string note(100, 'n'); // a full STRING of 100
    for (const part &p : parts) {
        std::vector<orv::VALUE> v(6);
        std::string label = p.label;
        v[0].Int = static_cast<std::int16_t>(p.count);
        v[1].Double = p.weight;
        v[2].Char = label.data();
        v[3].Long = static_cast<std::int32_t>(p.serial);
        v[4].Float = p.ratio;
        v[5].Char = note.data();
        orv::db_insert_tuple(r, v.data());
    }
}

} // namespace

int main(int argc, char **argv) {
    orv::dbms_state.load_databases = make_parts;
    return orv::orvante_main(argc, argv);
}
