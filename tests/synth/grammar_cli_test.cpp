// The grammars through the real moldar: a decomposition with every kind of
// construct against its hand-checked listing, and a table of bad inputs,
// each with its exact console output. An action's line is the line of the
// last token read: the token that ends the construct, or the token after it
// when only that one shows the construct has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runprog.h"

namespace {

using testsupport::run_program;
using testsupport::scratch_dir;

// Expected outputs are put together from these pieces. TITLED copies COMPILING when it is
// initialised, so COMPILING has to stay defined above it. TITLED fits only sources whose title is
// exactly "t"; tests with another title start from COMPILING.
const std::string COMPILING = "\n => Compiling the decomposition file\n";
const std::string TITLED = COMPILING + "\n TITLE: t\n";
const std::string DONE = " => Compilation successfully completed\n";

// FIXTURE_DIR is wrapped in a std::string first because + needs a std::string operand to join
// text.
std::string fixture(const std::string &name) { return testsupport::read_file(std::string(FIXTURE_DIR) + "/" + name); }

TEST(MoldarGrammar, AGearBoxAgainstItsListing) {
    scratch_dir dir;
    dir.write("gear.dec", fixture("gear.dec"));
    dir.write("gear.pre", fixture("gear.pre"));
    auto r = run_program({MOLDAR_PATH, "gear.dec", "gear.pre", "-c"}, dir.path());
    // A run with -c ends with status 1 even when the output closes with DONE, while LoadIsQuiet
    // runs the same two files without the option and gets 0. The status therefore cannot tell an
    // accepted source from a rejected one, and the tests have to compare the whole output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, COMPILING + "\n TITLE: gear box 2\n\r\n => Compiling the preconditions file\n" +
                         "\n Warning(6): Invalid path 'lube.grade' in constraint. Ignored.\n" + DONE);
    EXPECT_EQ(dir.read("moldar.dbg"), fixture("gear.dbg.golden"));
    std::string code = dir.read("moldar.cod");
    // The size covers every expression of the fixture: grammar_model_test.cpp finds the last one
    // at offset 172, and an integer operand (3 bytes) with its end mark (1 byte) brings that to
    // 176. The comparison below gives the length 16 explicitly because the bytes contain zeros,
    // and a std::string built without it would stop at the first one.
    ASSERT_EQ(code.size(), 176u);
    // p - q * r ^ 2: the operands in order, then ^, *, - and the end.
    EXPECT_EQ(code.substr(0, 16), std::string("\x0Ep\0\x0Eq\0\x0Er\0\x0B\x02\0\x28\x29\x2C\x32", 16));
}

// LOAD reads a frame-base file without a word, whether it holds frames,
// is no frame-base file at all, or is missing; the run goes on to the
// synthesis of the goal tree.
TEST(MoldarGrammar, LoadIsQuiet) {
    // The three rounds are a file with a frame, a file with other text, and nullptr for no file at
    // all.
    const char *files[] = {"RFMS\n1\ngear\n1\nteeth\n0\n0\n0\n0\n1\n20\n0\n0\n0\n", "no frames here\n", nullptr};
    for (const char *frames : files) {
        SCOPED_TRACE(frames != nullptr ? frames : "(missing)");
        // The directory is made inside the loop, so the round without a frames file cannot pick up
        // the one written in an earlier round.
        scratch_dir dir;
        dir.write("gear.dec", fixture("gear.dec"));
        dir.write("gear.pre", fixture("gear.pre"));
        if (frames != nullptr)
            dir.write("frames", frames);
        // Without -c the run does not stop after the check, which is why the status is 0 here and
        // the synthesis lines take the place of DONE.
        auto r = run_program({MOLDAR_PATH, "gear.dec", "gear.pre"}, dir.path());
        EXPECT_EQ(r.status, 0);
        // The whole output is the same for all three rounds, so one extra word about the frames
        // file fails the test. The time line is part of the comparison too, so the synthesis has
        // to report less than a second.
        EXPECT_EQ(r.out, COMPILING + "\n TITLE: gear box 2\n\r\n => Compiling the preconditions file\n" +
                             "\n Warning(6): Invalid path 'lube.grade' in constraint. Ignored.\n" +
                             "\n\n => synthesising ...\n time taken by synthesiser is < 1 second \n");
        std::string listing = dir.read("moldar.dbg");
        // The listing is searched only for the heading of the goal tree, which shows that the run
        // got past the frames file; AGearBoxAgainstItsListing compares the listing of a -c run in
        // full.
        EXPECT_NE(listing.find("--generating the goal tree\n"), std::string::npos);
    }
}

TEST(MoldarGrammar, ATallBuildingAgainstItsListing) {
    scratch_dir dir;
    dir.write("tower.dec", fixture("tower.dec"));
    // No precondition file is named, so the line about compiling one must not appear in the
    // output. -CHK is expected to act like -c: status 1 and DONE at the end.
    auto r = run_program({MOLDAR_PATH, "tower.dec", "-CHK"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, COMPILING + "\n TITLE: tall building layout\n\r" + DONE);
    EXPECT_EQ(dir.read("moldar.dbg"), fixture("tower.dbg.golden"));
    // Only the size of the code file is checked here; its contents are not compared byte by byte
    // as the start of the gear box code is.
    EXPECT_EQ(dir.read("moldar.cod").size(), 188u);
}

const std::string H = "TITLE t\nSYSTEM top, sub\nPROGRAM prog\nPROCEDURE f\nDECOMPOSITION\n";

// Wraps attribute and rule lines in a definition of top. Each line in attrs must bring its own
// newline, or END_SYSTEM runs into it. The default rest closes the decomposition; a case that adds
// functions, constraints or preconditions passes its own rest and must then write END itself.
std::string top(const std::string &attrs, const std::string &rest = "END\n") {
    return H + "SYSTEM top\n" + attrs + "END_SYSTEM\n" + rest;
}

// Defines the subsystem that H only declares. Cases that must get past the linking of systems
// append it, because "s SUBSYSTEM sub" without it already ends in "Could not find system sub".
const std::string SUB = "SYSTEM sub\n j ONE_OF x\nEND_SYSTEM\n";
// At 55 characters this is over the 50 that names are cut to. A long attribute or function name
// gives a warning that shows it uncut, while the same name inside a path is an error.
const std::string LONG(55, 'n');

// Also serves the Warnings table, whose sources are accepted. Each source must begin with "TITLE
// t", since the loops put TITLED in front of out.
struct bad_case {
    const char *title;
    std::string source;
    std::string out; // after the title line
};

TEST(MoldarGrammar, BadInputs) {
    const bad_case cases[] = {
        {"undeclared system", H + "SYSTEM nope\n k ONE_OF a\nEND_SYSTEM\nEND\n",
         "\n error(8): undefined symbol 'nope' "},
        {"a program as system", H + "SYSTEM prog\n k ONE_OF a\nEND_SYSTEM\nEND\n",
         "\n error(8): wrong name 'prog' used for system"},
        {"declared ONE_OF name", top(" prog ONE_OF a\n"),
         "\n error(8): cannot use this name 'prog' for ONE_OF attribute\n"},
        {"declared ONE_OF value", top(" k ONE_OF a, prog\n"),
         "\n error(7): cannot use this name 'prog' for ONE_OF value"},
        {"texts and systems", top(" k ONE_OF a, sub\n", SUB + "END\n"),
         "\n error(7): cannot mix strings and systems in ONE_OF list"},
        {"declared EXPRESSION name", top(" sub EXPRESSION 1\n"),
         "\n error(8): cannot use this name 'sub' for EXPRESSION attribute\n"},
        {"undeclared subsystem", top(" s SUBSYSTEM nope\n"), "\n error(7): undefined symbol 'nope'\n"},
        {"a program as subsystem", top(" s SUBSYSTEM prog\n"), "\n error(7): wrong name 'prog' used for subsystem\n"},
        {"a program naming a subsystem attribute", top(" prog SUBSYSTEM sub\n"),
         "\n error(7): cannot use this name 'prog' for attribute"},
        {"another system naming a subsystem attribute", top(" top SUBSYSTEM sub\n"),
         "\n error(7): the two system names 'top' and 'sub' MUST match"},
        {"a program name of nine characters", top(" p PROGRAM progra123\n"),
         "\n error(8): program name 'progra123' too long (>8 char)"},
        {"undeclared program", top(" p PROGRAM nope\n"), "\n error(8): undefined symbol 'nope'"},
        {"a system as program", top(" p PROGRAM sub\n"), "\n error(8): wrong name 'sub' used for program"},
        {"undeclared procedure", top(" p PROCEDURE nope\n"), "\n error(8): undefined symbol 'nope'"},
        {"a program as procedure", top(" p PROCEDURE prog\n"), "\n error(8): wrong name 'prog' used for procedure"},
        {"undeclared repeated system", top(" s SUBSYSTEM sub\n FOR i = 1, 2 REPEAT nope\n"),
         "\n error(8): Undefined symbol 'nope'\n"},
        {"a program repeated", top(" s SUBSYSTEM sub\n FOR i = 1, 2 REPEAT prog\n"),
         "\n error(8): cannot use this name 'prog' for system"},
        {"an index of two rules", top(" s SUBSYSTEM sub\n FOR i = 1, 2 REPEAT sub\n FOR i = 1, 3 REPEAT sub\n", SUB + "END\n"),
         "Error! Index i has been used in more than one planning rule"},
        {"a function nothing refers to", top(" k ONE_OF a\n", "END\ng() { RETURN(1); }\n"),
         "\n error(10): procedure 'g' not relevant to decomposition\n"},
        {"an undeclared variable", top(" k PROCEDURE f\n", "END\nf() { x = 1; }\n"),
         "\n error(10): undefined symbol x in function f \n"},
        {"an undeclared index variable", top(" k PROCEDURE f\n", "END\nf() { INTEGER x; x = top[j].k; }\n"),
         "\n error(10): undefined symbol j in function f \n"},
        {"BREAK outside a loop", top(" k PROCEDURE f\n", "END\nf() { INTEGER x; x = 1; BREAK; }\n"),
         "error! misplaced BREAK statement in function f\n"},
        {"CONTINUE outside a loop", top(" k PROCEDURE f\n", "END\nf() { CONTINUE; }\n"),
         "error! misplaced CONTINUE statement in function f\n"},
        {"a declared precondition name", top(" k ONE_OF a\n", "END\nPRECONDITIONS\n sub = 1\n"),
         "\n error(11): cannot use this name 'sub' in preconditions\n"},
        {"an index as precondition value", top(" s SUBSYSTEM sub\n FOR i = 1, 2 REPEAT sub\n", SUB + "END\nPRECONDITIONS\n v = i\n"),
         "\n error(15): cannot use index name 'i' in preconditions"},
        {"a text value of 101 characters", top(" k ONE_OF a\n", "END\nPRECONDITIONS\n v = " + std::string(101, 'w') + "\n"),
         "\n error(11): string value '" + std::string(101, 'w') + "' too long (>100 char)"},
        {"a path name of 55 characters", top(" k EXPRESSION top." + LONG + "\n"),
         "\n error(7): invalid path top." + LONG + " in expression\n"},
        {"an indexed path name of 55 characters", top(" k PROCEDURE f\n", "END\nf() { INTEGER x; x = top[x]." + LONG + "; }\n"),
         "\n error(10): invalid path top." + LONG + " in expression\n"},
        {"an index as precondition name", top(" s SUBSYSTEM sub\n FOR i = 1, 2 REPEAT sub\n", SUB + "END\nPRECONDITIONS\n i = 1\n"),
         "\n error(15): cannot use index name 'i' in preconditions"},
        {"an undefined subsystem", top(" s SUBSYSTEM sub\n"),
         " error while establishing system links\nCould not find system sub\n"},
        {"an incomplete RESCHEDULE", top(" a ONE_OF x\n b ONE_OF y\n IF (a == 1) THEN RESCHEDULE a\n"),
         "error in RESCHEDULE planning rule of system top. Attribute list is incomplete.\n"},
        {"a referred function never defined", top(" k PROCEDURE f\n"),
         "\rUnknown error in the syntax of function code of one or more functions\n"
         "probably mismatch of opening and closing braces in functions\n"},
        {"a REPEAT of a system not its own", top(" s SUBSYSTEM sub\n FOR i = 1, 2 REPEAT top\n", SUB + "END\n"),
         "error in REPEAT planning rule of system 'top'\n"
         "cannot repeat system 'top' since it does not belong to this system\n"},
        {"a RESCHEDULE naming an attribute twice", top(" a ONE_OF p\n b ONE_OF q\n IF (a == 1) THEN RESCHEDULE a, a\n"),
         "error in RESCHEDULE planning rule of system top. Unknown attribute in attribute list\n"},
        {"a shared subsystem with subsystems",
         "TITLE t\nSYSTEM top, x, y, sub, leaf\nDECOMPOSITION\nSYSTEM top\n s ONE_OF x, y\nEND_SYSTEM\n"
         "SYSTEM x\n a SUBSYSTEM sub\nEND_SYSTEM\nSYSTEM y\n b SUBSYSTEM sub\nEND_SYSTEM\n"
         "SYSTEM sub\n c SUBSYSTEM leaf\nEND_SYSTEM\nSYSTEM leaf\n d ONE_OF p\nEND_SYSTEM\nEND\n",
         "Error in Decomposition! Infinite loop involving system sub"},
        {"two systems containing each other",
         "TITLE t\nSYSTEM top, x, y\nDECOMPOSITION\nSYSTEM top\n s SUBSYSTEM x\nEND_SYSTEM\n"
         "SYSTEM x\n a SUBSYSTEM y\nEND_SYSTEM\nSYSTEM y\n b SUBSYSTEM x\nEND_SYSTEM\nEND\n",
         "Error in Decomposition! Infinite loop involving system x"},
        {"a loop the chains do not follow",
         "TITLE t\nSYSTEM top, x, y\nDECOMPOSITION\nSYSTEM top\n s SUBSYSTEM x\nEND_SYSTEM\n"
         "SYSTEM x\n a SUBSYSTEM y\n b ONE_OF y, top\nEND_SYSTEM\nSYSTEM y\n c ONE_OF p\nEND_SYSTEM\nEND\n",
         "Error in Decomposition! Infinite loop involving system top"},
        {"one of two functions defined",
         "TITLE t\nSYSTEM top\nPROCEDURE f, g\nDECOMPOSITION\nSYSTEM top\n a PROCEDURE f\n b PROCEDURE g\n"
         "END_SYSTEM\nEND\nf() { RETURN(1); }\n",
         "\rerror in decomposition! the code for function 'g' is not available\n"},
        {"DEACTIVATE of an alternative",
         "TITLE t\nSYSTEM top, x, y\nDECOMPOSITION\nSYSTEM top\n s ONE_OF x, y\nEND_SYSTEM\n"
         "SYSTEM x\n a ONE_OF p\nEND_SYSTEM\nSYSTEM y\n b ONE_OF q\nEND_SYSTEM\nEND\nPRECONDITIONS\n DEACTIVATE y\n",
         "error(15): cannot deactivate a system in a ONE_OF list\n"
         "try limiting the choice by giving a constraint as <path> == <name>"},
        {"IS", top(" k ONE_OF a\n", "IS\nEND\n"), "syntax error\nsyntax error on line no: 9 "},
        {"a path in a longer right side", top(" k PROCEDURE f\n", "END\nf() { INTEGER x; x = top.k + 1; }\n"),
         "syntax error\nsyntax error on line no: 10 "},
        {"RETURN without parentheses", top(" k PROCEDURE f\n", "END\nf() { RETURN 1; }\n"),
         "syntax error\nsyntax error on line no: 10 "},
        {"a body without statements", top(" k PROCEDURE f\n", "END\nf() { }\n"),
         "syntax error\nsyntax error on line no: 10 "},
        {"no END", top(" k ONE_OF a\n", ""), "\rsyntax error\nsyntax error on line no: 1 "},
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.title);
        scratch_dir dir;
        dir.write("d", c.source);
        auto r = run_program({MOLDAR_PATH, "d", "-c"}, dir.path());
        EXPECT_EQ(r.status, 1);
        // The comparison is exact, so the run must stop at the first error: a second message, or
        // DONE after it, fails the case.
        EXPECT_EQ(r.out, TITLED + c.out);
    }
}

// A number is accepted later in a title, as in "gear box 2", but not as its first word.
TEST(MoldarGrammar, ATitleThatStartsWithANumber) {
    scratch_dir dir;
    dir.write("d", "TITLE 2 boxes\n");
    auto r = run_program({MOLDAR_PATH, "d", "-c"}, dir.path());
    EXPECT_EQ(r.status, 1);
    // This starts from COMPILING and not TITLED, because the error comes before any title line is
    // printed.
    EXPECT_EQ(r.out, COMPILING + "syntax error\nsyntax error on line no: 1 ");
}

TEST(MoldarGrammar, Warnings) {
    const bad_case cases[] = {
        {"a long attribute name and a long PROGRAM attribute name", top(" " + LONG + " ONE_OF a\n p" + LONG + " PROGRAM prog\n"),
         "\n Warning(8): Symbol '" + LONG + "' too long. Truncated to 50 characters\n"
         "warning(9): Symbol 'p" + LONG + "' too long. Truncated to 50 characters\n\r" + DONE},
        {"a long function name",
         "TITLE t\nSYSTEM top\nPROCEDURE f" + LONG + "\nDECOMPOSITION\nSYSTEM top\n k PROCEDURE f" + LONG +
             "\nEND_SYSTEM\nEND\nf" + LONG + "() { RETURN(1); }\n",
         "\n Warning(3): Symbol 'f" + LONG + "' too long. Truncated to 50 characters\n"
         "\n Warning(7): Symbol 'f" + LONG + "' too long. Truncated to 50 characters\n"
         "\n Warning(9): name 'f" + LONG + "' too long. Truncated to 50 characters\n\r" + DONE},
        {"a redeclaration", "TITLE t\nSYSTEM top\nPROGRAM top\nDECOMPOSITION\nSYSTEM top\n k ONE_OF a\nEND_SYSTEM\nEND\n",
         "Redeclaration of variable top Ignored\r" + DONE},
        {"a precondition defined twice", top(" k ONE_OF a\n", "END\nPRECONDITIONS\n x = 1\n x = 2\n"),
         "Redefinition of variable x=2 in precondition. Ignored\n\r" + DONE},
        {"DEACTIVATE of the top", top(" k ONE_OF a\n", "END\nPRECONDITIONS\n DEACTIVATE top\n"),
         "\n Warning(11): cannot deactivate system 'top'. Ignored.\n\r" + DONE},
        {"DEACTIVATE of no system", top(" k ONE_OF a\n", "END\nPRECONDITIONS\n DEACTIVATE sub\n"),
         "\n Warning(11): system 'sub' not found. cannot DEACTIVATE. Ignored.\n\r" + DONE},
        {"a constraint on no attribute", top(" k ONE_OF a\n", "CONSTRAINTS\n top.x == 1\nEND\n"),
         "\n Warning(11): Invalid path 'top.x' in constraint. Ignored.\n\r" + DONE},
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.title);
        scratch_dir dir;
        dir.write("d", c.source);
        auto r = run_program({MOLDAR_PATH, "d", "-c"}, dir.path());
        // The same status as in BadInputs, so here too only the text shows that the source was
        // accepted.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, TITLED + c.out);
    }
}

TEST(MoldarGrammar, TitleLimit) {
    struct title_case {
        std::string words;
        std::string shown;
        bool warned;
    };
    // At most 195 characters are kept, and the warning starts at exactly that length: 194 passes
    // silently, while 195 is shown whole but still warned about. In the last case 190 characters,
    // a space and "abcdefgh" make 199, so 190 + 1 + 4 are kept and the title ends in "abcd".
    const title_case cases[] = {
        {"gear box 2", "gear box 2", false},
        {std::string(194, 'x'), std::string(194, 'x'), false},
        {std::string(195, 'x'), std::string(195, 'x'), true},
        {std::string(190, 'x') + " abcdefgh", std::string(190, 'x') + " abcd", true},
    };
    for (const title_case &c : cases) {
        // The last two cases both trace as 195; the titles in a failed comparison tell them apart.
        SCOPED_TRACE(c.shown.size());
        scratch_dir dir;
        // The source is written out in full because H fixes the title as "t".
        dir.write("d", "TITLE " + c.words + "\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n k ONE_OF a\nEND_SYSTEM\nEND\n");
        auto r = run_program({MOLDAR_PATH, "d", "-c"}, dir.path());
        EXPECT_EQ(r.status, 1);
        // The truncation warning is expected before the title line. The parentheses are needed,
        // since + binds tighter than ?: and would otherwise become part of the condition.
        EXPECT_EQ(r.out, COMPILING + (c.warned ? "\n Warning(2): Title string too long. Truncated\n" : "") +
                             "\n TITLE: " + c.shown + "\n\r" + DONE);
    }
}

// The 201 names of one SYSTEM list are enough to exceed the stack, so the run must end with the
// overflow message and not with a crash or a silent cut.
TEST(MoldarGrammar, TheParserStackHolds150Entries) {
    std::string names;
    // The names a1 to a200 all differ, which keeps the redeclaration message out of the output.
    // Each one brings its own comma, so "top" can close the list.
    for (int i = 1; i <= 200; ++i)
        names += "a" + std::to_string(i) + ", ";
    scratch_dir dir;
    dir.write("d", "TITLE t\nSYSTEM " + names + "top\nDECOMPOSITION\n");
    auto r = run_program({MOLDAR_PATH, "d", "-c"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, TITLED + "yacc stack overflow\nsyntax error on line no: 2 ");
}

} // namespace
