// The run-file reader on run files built by vlx and vlxlink: the records of
// a loaded rule base, the re-binding of globals across switches, the title,
// the directory and the load errors with their lines.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "control.h"
#include "interp.h"
#include "runfile_load.h"
#include "loadrun.h"
#include "opstack.h"
#include "shellvars.h"
#include "video.h"

using loadtest::load_all;
using loadtest::outcome;
using loadtest::read_error_screen;
using loadtest::run_in;
using testsupport::scratch_dir;

namespace {

// The three rule bases that share globals, linked from "first".
class SharedGlobals : public ::testing::Test {
protected:
    void SetUp() override {
        std::string note;
        ASSERT_TRUE(loadtest::build_runfile(dir,
                                            {{"first", loadtest::fixture("first.rl")},
                                             {"second", loadtest::fixture("second.rl")},
                                             {"third", loadtest::fixture("third.rl")}},
                                            "first", note))
            << note;
    }
    void TearDown() override {
        // The engine's state is shared by the whole program, so each test has to leave it empty
        // for the next.
        orv::ri_state.reset(orv::reset_depth::start);
    }

    // Loads `name` after clearing the rule base before it; fails the test
    // on a load error.
    void load(const std::string &name) {
        orv::ri_clear_rbase_info();
        // If the loader ends by its fatal exit, run_in swallows that and the -1 remains to fail
        // the check.
        int rc = -1;
        run_in(dir, [&] { rc = orv::ri_read_rbase_info(name); });
        // An ASSERT in a helper leaves the helper and not the test, which goes on after the
        // failure.
        ASSERT_EQ(rc, 0) << name;
    }

    // Opens the directory and loads the first rule base.
    void start() {
        outcome o = load_all(dir, {"first"});
        ASSERT_EQ(o.status, 0) << o.printed;
    }

    // The folder must outlast the loaded rule base: questions are kept as positions in its run
    // file and read from there by template_at.
    scratch_dir dir;
};

// The variable of the loaded rule base with that number.
orv::var_type &var(int number) {
    // Negative entries count globals from -1 and positive ones locals from 1, so with six globals
    // and two locals number 5 is globvar[5] and number 6 is locvar[0].
    std::int16_t m = orv::ri_state.maptable.at(number);
    return m < 0 ? *orv::ri_state.globvar.at(-m - 1) : *orv::ri_state.locvar.at(m - 1);
}

int count_globals() {
    int n = 0;
    // Walks the chain of all known globals, which outlives a rule base. `globvar` holds the
    // pointers of the loaded one and is empty after ri_clear_rbase_info.
    for (auto *p = orv::ri_state.globvar_list; p != nullptr; p = p->next_var)
        ++n;
    return n;
}

TEST_F(SharedGlobals, DirectoryAndStartState) {
    start();
    ASSERT_NE(orv::ri_state.rbase_list_ptr, nullptr);
    std::vector<std::string> names;
    for (auto *e = orv::ri_state.rbase_list_ptr; e != nullptr; e = e->next)
        names.push_back(e->rbase_name);
    // All three linked rule bases are listed although just the first has been loaded.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(orv::ri_state.rbase_list_ptr->rbase_offset, 8);
    EXPECT_EQ(orv::ri_state.curr_rbase, "first");
    EXPECT_EQ(orv::ri_state.opstack_ptr.size(), 1000u);
    EXPECT_EQ(orv::ri_state.temp_frm_value.size(), 100u);
}

TEST_F(SharedGlobals, RecordsOfTheFirstRuleBase) {
    start();
    EXPECT_EQ(orv::ri_state.title, "FIRST STAGE");
    ASSERT_EQ(orv::ri_state.globvar.size(), 6u);
    ASSERT_EQ(orv::ri_state.locvar.size(), 2u);
    // Variables 0 to 5 are the globals and 6 and 7 the locals; the checks below address them by
    // these numbers.
    EXPECT_EQ(orv::ri_state.maptable, (std::vector<std::int16_t>{-1, -2, -3, -4, -5, -6, 1, 2}));
    EXPECT_EQ(count_globals(), 6);
    EXPECT_EQ(orv::ri_state.globvar_list->var.name, "M"); // newest first

    const orv::var_type &n = var(0);
    EXPECT_EQ(n.name, "N");
    EXPECT_EQ(n.type, orv::INTEGER_TYPE);
    EXPECT_TRUE(n.defined);
    EXPECT_TRUE(n.clear);
    EXPECT_EQ(n.info.intnum.value, 5);
    EXPECT_EQ(n.info.intnum.conf, 80);
    // An initial value counts as given, while X, which has none, is marked as having no setter.
    EXPECT_EQ(n.explain_flag, orv::EXPLAIN_GIVEN);
    EXPECT_EQ(n.rule_antc, (std::vector<std::uint16_t>{1}));

    const orv::var_type &x = var(1);
    EXPECT_FALSE(x.defined);
    EXPECT_TRUE(x.overridable);
    EXPECT_EQ(x.explain_flag, orv::EXPLAIN_NO_SETTER);
    // The record holds a position in the run file and not the text, so the question is read back
    // from the file.
    EXPECT_EQ(loadtest::template_at(dir, x.ask_loc), "How big is X?");
    EXPECT_EQ(loadtest::template_at(dir, x.explain_loc), "X is the size.");
    EXPECT_EQ(x.low, 1.0);
    EXPECT_EQ(x.high, 10.0);

    const orv::var_type &s = var(2);
    EXPECT_EQ(s.info.single.value, "ALPHA");
    EXPECT_EQ(s.info.single.conf, 90);
    EXPECT_EQ(s.info.single.num_menu_items, 0);

    const orv::var_type &g = var(3);
    ASSERT_EQ(g.info.group.num_value, 2);
    EXPECT_EQ(g.info.group.first_value[0].value, "RED");
    EXPECT_EQ(g.info.group.first_value[0].conf, 60);
    EXPECT_EQ(g.info.group.first_value[1].value, "BLUE");
    EXPECT_EQ(g.info.group.first_value[1].conf, 100);

    const orv::var_type &k = var(4);
    EXPECT_TRUE(k.defined);
    // The record keeps a false value as it was declared, 0 with CF 70. The complement is formed
    // when the value is pushed on the operand stack.
    EXPECT_EQ(k.info.bool_val.value, 0);
    EXPECT_EQ(k.info.bool_val.conf, 70);

    const orv::var_type &done = var(6);
    EXPECT_FALSE(done.defined);
    // The order of the two rule numbers matters here, so the whole vector is compared and not just
    // its contents.
    EXPECT_EQ(done.rule_cons, (std::vector<std::uint16_t>{0, 1})); // CF 100 before CF 60
    const orv::var_type &choice = var(7);
    EXPECT_EQ(choice.info.single.menu_items, (std::vector<std::string>{"LARGE"}));
    EXPECT_EQ(loadtest::template_at(dir, choice.ask_loc), "Which one?");

    EXPECT_EQ(orv::ri_state.conf_on, 0);
    EXPECT_EQ(orv::ri_state.threshold, 50);
    EXPECT_EQ(orv::ri_state.goalsel_on, 0);
    EXPECT_EQ(orv::ri_state.chain, 0);
    ASSERT_EQ(orv::ri_state.top_goal.size(), 1u);
    // Goals name their variable by number; 6 is the first local, checked above as `done`.
    EXPECT_EQ(orv::ri_state.top_goal[0].var_num, 6);
    EXPECT_EQ(orv::ri_state.top_goal[0].num_subgoals, 0);
    EXPECT_EQ(orv::ri_state.displaylist.size(), 0u);
}

TEST_F(SharedGlobals, RulesStartUntriedWithNothingNoted) {
    start();
    ASSERT_EQ(orv::ri_state.rulelist.size(), 2u);
    EXPECT_EQ(orv::ri_state.rulelist[0].rule_name, "PICK");
    EXPECT_EQ(orv::ri_state.rulelist[1].rule_name, "OTHER");
    EXPECT_EQ(orv::ri_state.rulelist[0].code_offset, 0);
    EXPECT_EQ(orv::ri_state.rulelist[0].startline, 19);
    // A connection of 2 joins an antecedent to the one before it by OR; the first antecedent of
    // both rules has 1, as the loop checks.
    EXPECT_EQ(orv::ri_state.rulelist[1].antc.at(1).connection, 2);
    for (unsigned k = 0; k < orv::ri_state.rulelist.size(); ++k) {
        const orv::rule_type &r = orv::ri_state.rulelist[k];
        EXPECT_EQ(r.rule_no, k);
        EXPECT_EQ(r.status, orv::RULE_NOT_TRIED);
        EXPECT_EQ(r.antc_index + r.tcons_index + r.econs_index, 0);
        // The counts are stored apart from the vectors, so they are compared for each rule.
        EXPECT_EQ(r.no_antc, r.antc.size());
        EXPECT_EQ(r.no_tcons, r.tcons.size());
        EXPECT_EQ(r.no_econs, r.econs.size());
        EXPECT_EQ(r.antc[0].connection, 1);
        for (const orv::antc_type &a : r.antc) {
            // The mark for "nothing noted" is -1 because 0 is a confidence that a run can note.
            EXPECT_EQ(a.conf, -1);
            EXPECT_EQ(a.opstk_ht, 0);
        }
    }
    EXPECT_EQ(orv::ri_state.rulelist[0].no_tcons, 2);
    EXPECT_EQ(orv::ri_state.rulelist[0].tcons[1].stmt_type, 4); // the LOAD is an action statement
}

TEST_F(SharedGlobals, SwitchRebindsGlobalsByName) {
    start();
    // The addresses are kept for comparing after the switch: globals must be the same records and
    // not equal copies.
    std::vector<orv::var_type *> before(orv::ri_state.globvar.begin(), orv::ri_state.globvar.end());
    long question = var(1).ask_loc, explanation = var(1).explain_loc;
    // These three fields are spoiled on purpose, so that the checks below can tell whether the
    // switch sets them anew.
    var(0).ignorant_flag = 1; // as if answered "don't know"
    var(0).explain_flag = 1;  // as if concluded by rule 1
    var(1).trying = 1;
    load("second");

    // The same six records, none added.
    EXPECT_EQ(std::vector<orv::var_type *>(orv::ri_state.globvar.begin(), orv::ri_state.globvar.end()), before);
    // An unchanged count shows that no second record was made for a name already known.
    EXPECT_EQ(count_globals(), 6);
    EXPECT_EQ(orv::ri_state.locvar.size(), 1u);
    EXPECT_EQ(orv::ri_state.title, "SECOND");

    // An initial value replaces the old one and counts as given.
    const orv::var_type &n = var(0);
    EXPECT_EQ(n.info.intnum.value, 9);
    EXPECT_EQ(n.info.intnum.conf, 50);
    EXPECT_EQ(n.ignorant_flag, 0);
    EXPECT_EQ(n.explain_flag, orv::EXPLAIN_GIVEN);
    EXPECT_FALSE(n.clear); // flags come from the new record
    // Rule numbers belong to one rule base, so the list {1} of the first must be replaced and not
    // extended.
    EXPECT_EQ(n.rule_antc, (std::vector<std::uint16_t>{0}));

    // The question of the first rule base stays; the range is the second's.
    const orv::var_type &x = var(1);
    // Positions stay usable across the switch because all the rule bases lie in the same run file.
    EXPECT_EQ(x.ask_loc, question);
    EXPECT_EQ(x.explain_loc, explanation);
    EXPECT_EQ(loadtest::template_at(dir, x.ask_loc), "How big is X?");
    // The range of 1 to 10 from the first load is overwritten, unlike the question.
    EXPECT_EQ(x.low, -1.0);
    EXPECT_EQ(x.high, -1.0);
    EXPECT_FALSE(x.overridable);
    EXPECT_FALSE(x.trying);

    // EXTERN keeps the value; a new GROUP value replaces the members.
    EXPECT_EQ(var(2).info.single.value, "ALPHA");
    EXPECT_EQ(var(2).info.single.conf, 90);
    // The two members RED and BLUE are gone, not joined by the new one.
    ASSERT_EQ(var(3).info.group.num_value, 1);
    EXPECT_EQ(var(3).info.group.first_value[0].value, "GREEN");
    EXPECT_TRUE(var(4).defined); // no value given: kept

    // A question only the second rule base has.
    const orv::var_type &m = var(5);
    EXPECT_EQ(loadtest::template_at(dir, m.ask_loc), "How many?");
    EXPECT_EQ(m.low, 0.0);
    EXPECT_EQ(m.high, 5.0);
    // M gets a question here but no value, which is what the EXTERN tests below build on.
    EXPECT_FALSE(m.defined);
    EXPECT_EQ(m.explain_flag, orv::EXPLAIN_NO_SETTER);

    // The new local starts undefined.
    EXPECT_FALSE(var(6).defined);
    EXPECT_EQ(var(6).name, "OK");
}

TEST_F(SharedGlobals, ExternNeedsAValue) {
    start();
    load("second");
    orv::ri_clear_rbase_info();
    // M is still undefined after "second", and "third" takes it as EXTERN, so the load ends with
    // an error even though the record exists.
    outcome o = run_in(dir, [] {
        if (int rc = orv::ri_read_rbase_info("third"))
            orv::ri_display_read_error(rc);
    });
    EXPECT_EQ(o.status, 1);
    // third's title has no display text: its line end comes first.
    EXPECT_EQ(o.printed, "\n" + read_error_screen("Undefined extern variable encounterd while "
                                                  "reading interface file\n"));
}

TEST_F(SharedGlobals, ExternKeepsAValueGivenWhileTheEarlierRuleBaseRan) {
    start();
    load("second");
    // The reference stays valid through the next load, because clearing a rule base leaves the
    // globals' records in place.
    orv::var_type &m = var(5);
    m.defined = 1; // as if the user had answered
    m.info.intnum.value = 3;
    m.info.intnum.conf = 100;
    load("third");
    // Number 0 of "third" and number 5 of "second" are one record: variable numbers change with
    // the rule base, the record does not.
    EXPECT_EQ(&var(0), &m);
    EXPECT_EQ(var(0).info.intnum.value, 3);
    EXPECT_TRUE(var(0).defined);
    // The question came from "second" and is still attached.
    EXPECT_EQ(loadtest::template_at(dir, var(0).ask_loc), "How many?");
}

TEST_F(SharedGlobals, ExternInAFreshStartFails) {
    // Here M has no record at all, as no earlier rule base declared it. The outcome is the same
    // error as for a record without a value.
    outcome o = load_all(dir, {"third"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.printed.find("Undefined extern variable"), std::string::npos) << o.printed;
}

TEST_F(SharedGlobals, ClearingFreesTheRuleBaseAndTheGlobals) {
    start();
    // Clearing has two steps. This one drops what belongs to the rule base and leaves the six
    // globals; the call to ri_clear_global_variables further down drops those.
    orv::ri_clear_rbase_info();
    EXPECT_TRUE(orv::ri_state.maptable.empty());
    EXPECT_TRUE(orv::ri_state.rulelist.empty());
    EXPECT_TRUE(orv::ri_state.top_goal.empty());
    EXPECT_EQ(orv::ri_state.first_locvar, nullptr);
    EXPECT_EQ(orv::ri_state.rulelist.size() + orv::ri_state.globvar.size() + orv::ri_state.locvar.size() + orv::ri_state.top_goal.size(), 0u);
    EXPECT_EQ(count_globals(), 6);
    orv::ri_clear_global_variables();
    EXPECT_EQ(orv::ri_state.globvar_list, nullptr);
    // Loading again after a full reset makes every record anew.
    load("first");
    EXPECT_EQ(count_globals(), 6);
    // N has its declared value again, read from the file into a new record.
    EXPECT_EQ(var(0).info.intnum.value, 5);
}

TEST_F(SharedGlobals, LoadNamesAreExactAndShort) {
    start();
    // Case, a trailing blank, an empty name and a longer name that merely begins with "first" must
    // all miss: the comparison covers the whole name.
    for (const char *name : {"First", "FIRST", "first ", "", "first_and_more"}) {
        SCOPED_TRACE(name);
        // Starting from 0 makes the check fail if the loader ends the run without returning a
        // code.
        int rc = 0;
        run_in(dir, [&] { rc = orv::ri_read_rbase_info(name); });
        EXPECT_EQ(rc, orv::LOAD_NO_RBASE);
    }
    // The same failure reported as the engine does it: the code goes to ri_display_read_error,
    // which prints its line and exits with status 1.
    outcome o = run_in(dir, [] { orv::ri_display_read_error(orv::ri_read_rbase_info("Second")); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.printed,
              read_error_screen("Specified rule base cannot be found in interface file\n"));
}

TEST_F(SharedGlobals, TitleTextIsPrintedWithTabsAsBlanks) {
    outcome o = load_all(dir, {"first"});
    ASSERT_EQ(o.status, 0);
    // A tab becomes a fixed number of blanks and does not move to the next tab stop: after the six
    // letters of "Sizing" eight blanks follow, where a stop at column 8 would need two.
    EXPECT_EQ(o.printed, "Sizing        one\n        two\n");
    o = run_in(dir, [] {
        // Has to be set inside the calls, because run_in puts the spacing to 8 just before them.
        orv::ri_state.tab_spacing = 3;
        orv::ri_clear_rbase_info();
        orv::ri_read_rbase_info("first");
    });
    EXPECT_EQ(o.printed, "Sizing   one\n   two\n");
    // Without a display text only the line end is printed.
    o = run_in(dir, [] { orv::ri_read_rbase_info("second"); });
    // The lone line end does not show here, since screen_now returns an empty string for it.
    EXPECT_EQ(o.printed, "");
    EXPECT_EQ(orv::ri_state.title, "SECOND");
}

// A rule base of many globals and locals, declared interleaved, and a
// second, loaded from it, that declares the same globals in the reverse order and adds more.
std::string many_variables(bool reverse, int extra, const std::string &next) {
    constexpr int N = 300;
    std::string s = "TITLE MANY\n";
    for (int i = 0; i < N; ++i) {
        // In reverse order the first global declared is G299 and the last G0, while the locals
        // keep rising from L0.
        int g = reverse ? N - 1 - i : i;
        s += "GLOBAL INTEGER G" + std::to_string(g) + "\nBOOLEAN L" + std::to_string(i) + "\n";
    }
    for (int i = 0; i < extra; ++i)
        s += "GLOBAL INTEGER H" + std::to_string(i) + "\n";
    // `next` is appended to the THEN part, which lets the first rule base name the second in a
    // LOAD. DONE is one more local, so 300 L variables make 301 locals.
    return s + "BOOLEAN DONE\nGOAL DONE\nRULE LAST IF G0 > 2 AND L0 THEN DONE" + next + "\nEND\n";
}

TEST(ManyVariables, RecordsKeepTheirOrderAndGlobalsTheirRecords) {
    scratch_dir dir;
    std::string note;
    ASSERT_TRUE(loadtest::build_runfile(
        dir, {{"many", many_variables(false, 0, " AND LOAD again")}, {"again", many_variables(true, 5, "")}}, "many", note))
        << note;
    outcome o = load_all(dir, {"many"});
    ASSERT_EQ(o.status, 0) << o.printed;
    // These are references to the engine's own vectors, so after the switch below `glob` shows the
    // new rule base's globals.
    const auto &glob = orv::ri_state.globvar;
    const auto &loc = orv::ri_state.locvar;
    ASSERT_EQ(glob.size(), 300u);
    ASSERT_EQ(loc.size(), 301u);
    for (std::size_t i = 0; i < glob.size(); ++i)
        EXPECT_EQ(glob[i]->name, "G" + std::to_string(i));
    // The locals' chain holds the records of locvar, in declaration order.
    std::size_t k = 0;
    for (auto *p = orv::ri_state.first_locvar; p != nullptr; p = p->next_var, ++k) {
        // Guards the index in the next line in case the chain is longer than the vector; the check
        // after the loop catches a shorter one.
        ASSERT_LT(k, loc.size());
        EXPECT_EQ(&p->var, loc[k]);
    }
    EXPECT_EQ(k, loc.size());
    EXPECT_EQ(loc[0]->name, "L0");
    EXPECT_EQ(loc[299]->name, "L299");
    EXPECT_EQ(orv::ri_state.globvar_list->var.name, "G299"); // newest first
    EXPECT_EQ(count_globals(), 300);
    // Each mapped number leads back to its variable number; 0 maps no variable.
    const std::size_t n = orv::ri_state.maptable.size();
    for (std::size_t v = 0; v < n; ++v)
        EXPECT_EQ(orv::reverse_map(orv::ri_state.maptable[v]), v);
    // The number of variables, 601, is the answer for "no such variable". Besides 0 this covers
    // the first values past both ends: -301 with 300 globals and 302 with 301 locals.
    EXPECT_EQ(orv::reverse_map(0), n);
    EXPECT_EQ(orv::reverse_map(-301), n);
    EXPECT_EQ(orv::reverse_map(302), n);

    // After a switch the known globals are the first load's records, found
    // by name whatever their order; only the new ones are added.
    std::map<std::string, orv::var_type *> before;
    // Both loads happen in one run, and the addresses are noted between them, so they belong to
    // the records that the second load has to find again.
    o = run_in(dir, [&before] {
        ASSERT_EQ(orv::ri_read_initial_info(), 0);
        ASSERT_EQ(orv::ri_read_rbase_info("many"), 0);
        for (orv::var_type *v : orv::ri_state.globvar)
            before[v->name] = v;
        // Just the rule base is cleared; clearing the globals as well would leave nothing to find
        // by name.
        orv::ri_clear_rbase_info();
        ASSERT_EQ(orv::ri_read_rbase_info("again"), 0);
    });
    ASSERT_EQ(o.status, 0) << o.printed;
    // The 300 known globals and the five H variables that "again" adds.
    ASSERT_EQ(glob.size(), 305u);
    EXPECT_EQ(count_globals(), 305);
    for (std::size_t i = 0; i < 300; ++i) {
        EXPECT_EQ(glob[i]->name, "G" + std::to_string(299 - i));
        // Compares addresses: glob[0] is now G299 and must be the record that stood last before.
        EXPECT_EQ(glob[i], before.at(glob[i]->name));
    }
    EXPECT_EQ(orv::ri_state.globvar_list->var.name, "H4");
    EXPECT_EQ(glob[304]->name, "H4");
    orv::ri_state.reset(orv::reset_depth::start);
}

TEST(ReadErrors, EveryCodeHasItsLine) {
    // The codes 0, 6 and -1 have no line of their own: the heading is still printed and the status
    // is still 1.
    const std::pair<int, const char *> cases[] = {
        {1, "Unable to open interface file\n"},
        {2, "Wrong interface file encountered\n"},
        {3, "Out of memeory while reading interface file\n"},
        {4, "Specified rule base cannot be found in interface file\n"},
        {5, "Undefined extern variable encounterd while reading interface file\n"},
        {0, ""},
        {6, ""},
        {-1, ""},
    };
    scratch_dir dir;
    for (auto [code, line] : cases) {
        SCOPED_TRACE(code);
        outcome o = run_in(dir, [code] { orv::ri_display_read_error(code); });
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.printed, read_error_screen(line));
    }
}

TEST(ReadErrors, NoRunFile) {
    scratch_dir dir;
    // No rule base is named, so the error comes from reading the directory: the folder has no run
    // file.
    outcome o = load_all(dir, {});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.printed, read_error_screen("Unable to open interface file\n"));
}

TEST(ReadErrors, MagicDifferingInAnyByte) {
    scratch_dir dir;
    std::string note;
    ASSERT_TRUE(loadtest::build_runfile(dir, {{"third", loadtest::fixture("third.rl")}}, "third",
                                        note))
        << note;
    const std::string good = dir.read("runfile");
    // Each of the four bytes is replaced in turn while the rest of the file stays intact, so a
    // check that skipped one of them would be noticed.
    for (std::size_t i = 0; i < 4; ++i)
        for (char c : {'\0', 'v', '?'}) {
            SCOPED_TRACE(i);
            std::string bad = good;
            // The '?' is not written itself; it stands for the original byte with bit 0x20
            // flipped, which changes the case of a letter.
            bad[i] = c == '?' ? static_cast<char>(good[i] ^ 0x20) : c;
            // A replacement equal to the original byte would leave a good file that loads, so it
            // is passed over.
            if (bad[i] == good[i])
                continue;
            dir.write("runfile", bad);
            outcome o = load_all(dir, {});
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.printed, read_error_screen("Wrong interface file encountered\n"));
        }
    // With three bytes the file ends inside the four that are compared, and the reader stops with
    // its own message and not with a load error.
    dir.write("runfile", "VQZ");
    outcome o = load_all(dir, {});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.printed, "End of file reached !\n"); // the screen's row; no line end printed
    // The message has 21 characters, so the cursor still standing behind it shows that no line end
    // was printed.
    EXPECT_EQ(pc::cursor_x(), 21);
}

TEST(ExampleKnowledgeBase, PumpAndSealLoad) {
    scratch_dir dir;
    std::string note;
    // This file is written but not compiled on its own. It has to be in the folder before
    // build_runfile starts compiling the other two.
    dir.write("pumpvars.rl", testsupport::read_file(EXAMPLES_DIR "/pumpvars.rl"));
    ASSERT_TRUE(loadtest::build_runfile(dir,
                                        {{"pump", testsupport::read_file(EXAMPLES_DIR "/pump.rl")},
                                         {"seal", testsupport::read_file(EXAMPLES_DIR "/seal.rl")}},
                                        "pump", note))
        << note;
    outcome o = load_all(dir, {"pump"});
    ASSERT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(o.printed, "Pump selection for a process line\n        Answer the questions about "
                         "the fluid and the duty point.\n");
    EXPECT_EQ(orv::ri_state.title, "PUMP SELECTION");
    EXPECT_EQ(orv::ri_state.globvar.size(), 4u);
    EXPECT_EQ(orv::ri_state.locvar.size(), 9u);
    EXPECT_EQ(orv::ri_state.rulelist.size(), 10u);
    EXPECT_EQ(orv::ri_state.displaylist.size(), 3u);
    EXPECT_EQ(orv::ri_state.conf_on, 1);
    EXPECT_EQ(orv::ri_state.threshold, 40);
    ASSERT_EQ(orv::ri_state.top_goal.size(), 3u);
    EXPECT_EQ(orv::ri_state.top_goal[0].num_subgoals, 0);
    // One name in brackets after the goal makes one subgoal, where the first goal has none.
    EXPECT_EQ(orv::ri_state.top_goal[1].num_subgoals, 1); // DUTY CLASS [POWER]
    EXPECT_EQ(loadtest::template_at(dir, orv::ri_state.displaylist[2].display_offset),
              "Pump type: %%, duty class %%\nDrive: %% for %% kW");
    // The four numbers match the four %% places of the template in order, so the second place
    // shows variable 2 and the third variable 1.
    EXPECT_EQ(orv::ri_state.displaylist[2].first_var, (std::vector<std::uint16_t>{0, 2, 1, 3}));

    // seal takes PUMP TYPE as EXTERN: only once pump has concluded it.
    o = load_all(dir, {"pump", "seal"});
    // Loading alone runs no rules, so PUMP TYPE has no value yet when "seal" asks for it.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.printed.find("Undefined extern variable"), std::string::npos) << o.printed;
    o = run_in(dir, [] {
        ASSERT_EQ(orv::ri_read_initial_info(), 0);
        ASSERT_EQ(orv::ri_read_rbase_info("pump"), 0);
        // The value is set by hand in place of a run of the rules. The assignment must come after
        // "pump" is loaded, which creates the record, and before "seal" checks it.
        orv::var_type &pump_type = *orv::ri_state.globvar.at(0);
        pump_type.defined = 1;
        pump_type.info.single.value = "CENTRIFUGAL";
        orv::ri_clear_rbase_info();
        // An error here ends the run with a status other than 0, which the check after the call
        // reports.
        if (int rc = orv::ri_read_rbase_info("seal"))
            orv::ri_display_read_error(rc);
    });
    ASSERT_EQ(o.status, 0) << o.printed;
    ASSERT_EQ(orv::ri_state.globvar.size(), 4u);
    EXPECT_EQ(orv::ri_state.globvar[0]->name, "PUMP TYPE");
    EXPECT_EQ(orv::ri_state.globvar[0]->info.single.value, "CENTRIFUGAL");
    EXPECT_EQ(orv::ri_state.title, "SHAFT SEAL");
    orv::ri_state.reset(orv::reset_depth::start);
}

} // namespace
