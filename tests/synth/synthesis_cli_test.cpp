// The real moldar synthesising in scratch folders: a design decomposition
// against its hand-checked files, the operator dialogue, the goal stack of
// pending subsystems, REPEAT copies, and outside programs through the work
// file (stub programs that log their runs).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "runprog.h"

namespace {

using testsupport::run_program;
using testsupport::scratch_dir;

std::string fixture(const std::string &name) { return testsupport::read_file(std::string(FIXTURE_DIR) + "/" + name); }

const std::string HEADER = "\n => Compiling the decomposition file\n\n TITLE: t\n\r"
                           "\n => Compiling the preconditions file\n\n\n => synthesising ...\n";
const std::string TIMED = " time taken by synthesiser is < 1 second \n";
const std::string CLS = "\033[2J\033[H";
const std::string DESIGN1 = "top.kind=a\ntop.size=4\nsub.m=x\nsub.w=8\n";
const std::string DESIGN2 = "top.kind=a\ntop.size=4\nsub.m=z\nsub.w=8\n";
const std::string ASK = "\n\nCONTINUE WITH SYNTHESIS?(Y/N):";
const std::string DUMP = "\n\n DUMP THE SOLUTION TO DISK ? (Y/N):";

std::string block(int n, const std::string &lines) {
    return "\n\n\n\n\nSOLUTION NO: " + std::to_string(n) + "\n----------------------\n" + lines;
}
std::string shown(int n, const std::string &lines) {
    return CLS + "SOLUTION NO: " + std::to_string(n) + "\n----------------------\n" + lines + ASK;
}

testsupport::run_result design_run(scratch_dir &dir, const std::string &option, const std::string &answers) {
    dir.write("d.dec", fixture("design.dec"));
    dir.write("d.pre", fixture("design.pre"));
    std::vector<std::string> args{MOLDAR_PATH, "d.dec", "d.pre"};
    if (!option.empty())
        args.push_back(option);
    return run_program(args, dir.path(), answers);
}

// A subsystem, a ONE_OF pair, an EXPRESSION over a precondition variable,
// a PROCEDURE function, an attribute constraint and a meta constraint.
TEST(MoldarSynthesis, ADesignAgainstItsFiles) {
    scratch_dir dir;
    auto r = design_run(dir, "", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, HEADER + TIMED);
    EXPECT_EQ(dir.read("solution.fil"), fixture("design.solution.golden"));
    EXPECT_EQ(dir.read("solution.fil"), block(1, DESIGN1) + block(2, DESIGN2));
    EXPECT_EQ(dir.read("moldar.dbg"), fixture("design.dbg.golden"));
    EXPECT_EQ(testsupport::hex_dump(dir.read("moldar.cod")), fixture("design.cod.golden"));
    EXPECT_EQ(dir.read("int.fil"), fixture("design.int.golden"));
    // the last design path, ended by the end byte
    EXPECT_EQ(dir.read("static.fil"), "top.kind=b\ntop.size=4\nsub.m=z\nsub.w=8\n\x1a");
}

TEST(MoldarSynthesis, AskAfterEachDesign) {
    scratch_dir dir;
    auto r = design_run(dir, "-A", "x\ny\nn\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HEADER + shown(1, DESIGN1) + "Invalid input.Try Again(Y/N):" + shown(2, DESIGN2));
    EXPECT_EQ(dir.read("solution.fil"), block(1, DESIGN1) + block(2, DESIGN2));
    EXPECT_EQ(dir.read("moldar.dbg").find("SYNTHESIS ENDS HERE!!!"), std::string::npos);
}

TEST(MoldarSynthesis, DumpTheFramesOfADesign) {
    scratch_dir dir;
    auto r = design_run(dir, "-D", "y\nx\ny\ndump1.frm  rest\ny\nn\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, HEADER + shown(1, DESIGN1) + DUMP + "Invalid input. Try Again(Y/N):" +
                         "\n\n DUMP TO FILE(give the name of the file):" + shown(2, DESIGN2) + DUMP + TIMED);
    EXPECT_EQ(dir.read("dump1.frm"), fixture("design.dump.golden"));
    EXPECT_EQ(dir.read("solution.fil"), block(1, DESIGN1) + block(2, DESIGN2));
}

// While the question after a design waits, the design is in "solution.fil"
// and the listing up to the question is in "moldar.dbg": moldar is run on
// pipes and the files read before it is answered.
TEST(MoldarSynthesis, TheFilesAreOnDiskWhileTheQuestionWaits) {
    scratch_dir dir;
    dir.write("d.dec", fixture("design.dec"));
    dir.write("d.pre", fixture("design.pre"));
    int to_child[2], from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(to_child[0], 0);
        ::dup2(from_child[1], 1);
        ::close(to_child[1]);
        ::close(from_child[0]);
        if (::chdir(dir.path().c_str()) == 0)
            ::execl(MOLDAR_PATH, MOLDAR_PATH, "d.dec", "d.pre", "-A", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    std::string out;
    char buf[512];
    while (out.find(ASK) == std::string::npos) {
        ssize_t n = ::read(from_child[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(out, HEADER + shown(1, DESIGN1));
    std::string solution = dir.read("solution.fil");
    std::string listing = dir.read("moldar.dbg");
    ASSERT_EQ(::write(to_child[1], "n\n", 2), 2);
    ::close(to_child[1]);
    while (::read(from_child[0], buf, sizeof buf) > 0) {
    }
    ::close(from_child[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // The heading is written before the question, the lines after it.
    EXPECT_EQ(solution, "\n\n\n\n\nSOLUTION NO: 1\n----------------------\n");
    EXPECT_EQ(dir.read("solution.fil"), block(1, DESIGN1));
    // Everything listed before the question, the next attempt's heading last.
    std::string final_listing = dir.read("moldar.dbg");
    EXPECT_EQ(final_listing.compare(0, listing.size(), listing), 0);
    const std::string attempt = "successfully completed \n\n\n solution attempt no: ";
    EXPECT_NE(listing.find(attempt), std::string::npos);
    EXPECT_EQ(listing.substr(listing.size() - 33), "\n-------------------------------\n");
}

// End of input, "q", and a dump file that cannot be created.
TEST(MoldarSynthesis, DialogueEnds) {
    struct dialogue_case {
        const char *name;
        std::string option, answers;
        int status;
        std::string solution, out_tail;
    };
    const std::string no_dump = "\n unable to create the dump file 'nodir/d.frm' \n";
    const dialogue_case cases[] = {
        {"end of input asking", "-A", "", 1, block(1, DESIGN1), shown(1, DESIGN1)},
        {"end of input at the dump", "-D", "y\n", 1, block(1, DESIGN1) + block(2, DESIGN2),
         shown(1, DESIGN1) + DUMP + shown(2, DESIGN2)},
        {"q at the dump", "-D", "y\nq\n", 1, "\n\n\n\n\nSOLUTION NO: 1\n----------------------\n",
         shown(1, DESIGN1) + DUMP},
        {"an unwritable dump", "-D", "Y\nY\nnodir/d.frm\nY\nN\n", 0, block(1, DESIGN1) + block(2, DESIGN2),
         shown(1, DESIGN1) + DUMP + "\n\n DUMP TO FILE(give the name of the file):" + no_dump + shown(2, DESIGN2) +
             DUMP + TIMED},
    };
    for (const dialogue_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        auto r = design_run(dir, c.option, c.answers);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, HEADER + c.out_tail);
        EXPECT_EQ(dir.read("solution.fil"), c.solution);
    }
}

// The first SYSTEM attribute of a rejects its second system after the
// first one was expanded: the goals that attempt pushed go with it, so b is
// expanded once below every combination of a, in order.
TEST(MoldarSynthesis, AnAbandonedAttemptTakesBackItsGoals) {
    scratch_dir dir;
    dir.write("g.dec", "TITLE t\nSYSTEM top, a, b, c1, c2\nDECOMPOSITION\n"
                       "SYSTEM top\n s1 SUBSYSTEM a\n s2 SUBSYSTEM b\nEND_SYSTEM\n"
                       "SYSTEM a\n k ONE_OF p, q\n d ONE_OF c2, c1\nEND_SYSTEM\n"
                       "SYSTEM b\n m ONE_OF x, y\nEND_SYSTEM\n"
                       "SYSTEM c1\n z ONE_OF w\nEND_SYSTEM\n"
                       "SYSTEM c2\n z ONE_OF u\nEND_SYSTEM\n"
                       "CONSTRAINTS\n a.d != c1\nEND\n");
    auto r = run_program({MOLDAR_PATH, "g.dec"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(dir.read("solution.fil"), block(1, "a.k=p\nc2.z=u\nb.m=x\n") + block(2, "a.k=p\nc2.z=u\nb.m=y\n") +
                                            block(3, "a.k=q\nc2.z=u\nb.m=x\n") + block(4, "a.k=q\nc2.z=u\nb.m=y\n"));
    std::string log = dir.read("moldar.dbg");
    EXPECT_NE(log.find("successfully completed \n\n\n solution attempt no: 3\n-------------------------------\n"
                       "attribute a.d having value c1 violated an attribute constraint\nsolution run aborted \n"
                       "\n\n solution attempt no: 4\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n\n solution attempt no: 7\n-------------------------------\nSYNTHESIS ENDS HERE!!!"),
              std::string::npos);
}

// A root with two subsystems of two combinations each, the second one
// reached through the goal stack, and a rejected root choice.
TEST(MoldarSynthesis, DesignOrderThroughTheGoalStack) {
    scratch_dir dir;
    dir.write("o.dec", "TITLE t\nSYSTEM top, a, b\nDECOMPOSITION\n"
                       "SYSTEM top\n r ONE_OF r1, r2, r3\n s1 SUBSYSTEM a\n s2 SUBSYSTEM b\nEND_SYSTEM\n"
                       "SYSTEM a\n k ONE_OF a0, a1\nEND_SYSTEM\n"
                       "SYSTEM b\n m ONE_OF b0, b1\nEND_SYSTEM\n"
                       "CONSTRAINTS\n top.r != r2\nEND\n");
    auto r = run_program({MOLDAR_PATH, "o.dec"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    std::string want;
    int n = 0;
    for (const char *root : {"r1", "r3"})
        for (const char *ka : {"a0", "a1"})
            for (const char *mb : {"b0", "b1"})
                want += block(++n, std::string("top.r=") + root + "\na.k=" + ka + "\nb.m=" + mb + "\n");
    EXPECT_EQ(dir.read("solution.fil"), want);
}

// FOR i = 1, 3 REPEAT wing: three numbered copies, each synthesised with
// its own index number; 2, 2 changes nothing.
TEST(MoldarSynthesis, RepeatedSubsystems) {
    struct repeat_case {
        std::string bounds, solution;
    };
    const repeat_case cases[] = {
        {"1, 3", block(1, "top.k=a\nwing[1].span=2.000000\nwing[2].span=4.000000\nwing[3].span=6.000000\n")},
        {"2, 2", block(1, "top.k=a\nwing.span=2.000000\n")},
    };
    for (const repeat_case &c : cases) {
        SCOPED_TRACE(c.bounds);
        scratch_dir dir;
        dir.write("w.dec", "TITLE t\nSYSTEM top, wing\nDECOMPOSITION\n"
                           "SYSTEM top\n k ONE_OF a\n wing SUBSYSTEM wing\n FOR i = " +
                               c.bounds +
                               " REPEAT wing\nEND_SYSTEM\n"
                               "SYSTEM wing\n span EXPRESSION i * 2.0\nEND_SYSTEM\nEND\n");
        auto r = run_program({MOLDAR_PATH, "w.dec"}, dir.path());
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(dir.read("solution.fil"), c.solution);
    }
}

// Stub programs on PATH: `prog` logs the work file it finds and answers a
// double, `noarg` logs its run and answers a word.
void write_stubs(const scratch_dir &dir) {
    std::filesystem::create_directory(dir.path() / "bin");
    dir.write("bin/prog", "#!/bin/sh\necho \"prog $(tr '\\n' ' ' < moldar.tmp)\" >> runs.log\n"
                          "printf '269 12.5\\n-1\\n' > moldar.tmp\n");
    dir.write("bin/noarg", "#!/bin/sh\necho noarg >> runs.log\nprintf '270 steel\\n-1\\n' > moldar.tmp\n");
    dir.write("bin/good", "#!/bin/sh\nprintf '268 5\\n-1\\n' > moldar.tmp\n");
    dir.write("bin/silent", "#!/bin/sh\necho silent >> runs.log\n");
    dir.write("bin/garbage", "#!/bin/sh\necho 'hello world' > moldar.tmp\n");
    dir.write("bin/bad999", "#!/bin/sh\nprintf '999 1\\n-1\\n' > moldar.tmp\n");
    for (const char *p : {"prog", "noarg", "good", "silent", "garbage", "bad999"})
        chmod((dir.path() / "bin" / p).c_str(), 0755);
}

testsupport::run_result with_stubs(const scratch_dir &dir, const std::string &dec) {
    write_stubs(dir);
    dir.write("p.dec", dec);
    std::string path = "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin";
    return run_program({"/usr/bin/env", path, MOLDAR_PATH, "p.dec"}, dir.path());
}

TEST(MoldarSynthesis, ProgramResultsAreReused) {
    scratch_dir dir;
    auto r = with_stubs(dir, "TITLE t\nSYSTEM top\nPROGRAM prog, noarg\nDECOMPOSITION\n"
                             "SYSTEM top\n k ONE_OF a, b\n"
                             " p1 PROGRAM prog(3, 2.5, steel)\n"
                             " p2 PROGRAM prog(3, 2.5, steel)\n"
                             " p3 PROGRAM prog(3, 0.1234567)\n"
                             " p4 PROGRAM prog(3, 0.1234567)\n"
                             " p5 PROGRAM prog(3, 0.123457, more)\n"
                             " n1 PROGRAM noarg\n"
                             " n2 PROGRAM noarg\n"
                             "END_SYSTEM\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string runs_a = "prog 268 3 269 2.500000 270 steel -1 \n"
                               "prog 268 3 269 0.123457 -1 \n"
                               "prog 268 3 269 0.123457 -1 \n";
    EXPECT_EQ(dir.read("runs.log"), runs_a + "noarg\n" + runs_a);
    const std::string values = "top.p1=12.500000\ntop.p2=12.500000\ntop.p3=12.500000\ntop.p4=12.500000\n"
                               "top.p5=12.500000\ntop.n1=steel\ntop.n2=steel\n";
    EXPECT_EQ(dir.read("solution.fil"), block(1, "top.k=a\n" + values) + block(2, "top.k=b\n" + values));
    // the work file stays with the last program's answer
    EXPECT_EQ(dir.read("moldar.tmp"), "269 12.5\n-1\n");
}

// A program that is missing, or writes garbage or an unknown type, gives
// no value; constraints on the missing value hold and the designs go on.
// One without arguments that writes nothing reads what the previous
// program left.
TEST(MoldarSynthesis, UnusableProgramsGiveNoValue) {
    scratch_dir dir;
    auto r = with_stubs(dir, "TITLE t\nSYSTEM top\nPROGRAM good, silent, nothere, garbage, bad999\n"
                             "DECOMPOSITION\n"
                             "SYSTEM top\n k ONE_OF a, b\n"
                             " g1 PROGRAM good(1)\n"
                             " g2 PROGRAM silent\n"
                             " g3 PROGRAM nothere(2)\n"
                             " g4 PROGRAM garbage(3)\n"
                             " g5 PROGRAM bad999(4)\n"
                             "END_SYSTEM\nCONSTRAINTS\n top.g3 > 100\n top.g2 == 5\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // silent, without arguments, reads what good left: 5.
    EXPECT_EQ(dir.read("solution.fil"),
              block(1, "top.k=a\ntop.g1=5\ntop.g2=5\n") + block(2, "top.k=b\ntop.g1=5\ntop.g2=5\n"));
    EXPECT_EQ(dir.read("runs.log"), "silent\n"); // a program without arguments runs once
}

// Every program that ran is read, whatever the work file holds after it:
// a result equal to the argument moldar wrote, and a program without
// arguments answering what the previous one left, both count. A program
// that is missing or that a signal ended gives none.
TEST(MoldarSynthesis, EveryProgramThatRanIsRead) {
    scratch_dir dir;
    std::filesystem::create_directory(dir.path() / "bin");
    dir.write("bin/same", "#!/bin/sh\nprintf '268 7\\n-1\\n' > moldar.tmp\n");
    dir.write("bin/again", "#!/bin/sh\nprintf '268 7\\n-1' > moldar.tmp\n");
    dir.write("bin/killed", "#!/bin/sh\nprintf '268 9\\n-1\\n' > moldar.tmp\nkill -KILL $$\n");
    for (const char *p : {"same", "again", "killed"})
        chmod((dir.path() / "bin" / p).c_str(), 0755);
    dir.write("p.dec", "TITLE t\nSYSTEM top\nPROGRAM same, yelbrin, again, nothere, killed\nDECOMPOSITION\n"
                       "SYSTEM top\n k ONE_OF a\n"
                       " s PROGRAM same(7)\n"                        // writes back its argument line
                       " f PROGRAM yelbrin(1000.0, 20.0, 10.0, 50.0)\n" // leaves 268 7 and -1
                       " b PROGRAM again\n"                          // writes the same again
                       " n PROGRAM nothere(3)\n"
                       " x PROGRAM killed(4)\n"
                       "END_SYSTEM\nEND\n");
    std::string path = "PATH=" + (dir.path() / "bin").string() + ":" + EXTERNAL_DIR + ":/usr/bin:/bin";
    auto r = run_program({"/usr/bin/env", path, MOLDAR_PATH, "p.dec"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string lines = "top.k=a\ntop.s=7\ntop.f=7\ntop.b=7\n";
    EXPECT_EQ(dir.read("solution.fil"), block(1, lines));
    EXPECT_EQ(dir.read("static.fil"), lines + "\x1a");
    EXPECT_EQ(dir.read("moldar.tmp"), "268 9\n-1\n"); // what the killed program left
}

// A program started during synthesis finds every design found before it
// in "solution.fil".
TEST(MoldarSynthesis, AProgramFindsTheDesignsFoundBeforeIt) {
    scratch_dir dir;
    std::filesystem::create_directory(dir.path() / "bin");
    dir.write("bin/seen", "#!/bin/sh\ncat solution.fil 2>/dev/null | grep -c 'SOLUTION NO' >> seen.log\n"
                          "printf '268 1\\n-1\\n' > moldar.tmp\n");
    chmod((dir.path() / "bin" / "seen").c_str(), 0755);
    dir.write("p.dec", "TITLE t\nSYSTEM top\nPROGRAM seen\nDECOMPOSITION\n"
                       "SYSTEM top\n k ONE_OF a, b, c\n s PROGRAM seen(top.k)\nEND_SYSTEM\nEND\n");
    std::string path = "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin";
    auto r = run_program({"/usr/bin/env", path, MOLDAR_PATH, "p.dec"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(dir.read("seen.log"), "0\n1\n2\n");
    EXPECT_EQ(dir.read("solution.fil"),
              block(1, "top.k=a\ntop.s=1\n") + block(2, "top.k=b\ntop.s=1\n") + block(3, "top.k=c\ntop.s=1\n"));
}

// A design found before a function that runs long is in "solution.fil"
// while the function runs: seen there alone, before the next design.
TEST(MoldarSynthesis, ADesignIsOnDiskWhileALaterFunctionRuns) {
    scratch_dir dir;
    dir.write("p.dec", "TITLE t\nSYSTEM top\nPROCEDURE slow\nDECOMPOSITION\n"
                       "SYSTEM top\n k ONE_OF a, b\n s PROCEDURE slow(1)\nEND_SYSTEM\nEND\n"
                       "slow(x) { INTEGER i, j; i = 0; WHILE (i < 700) { j = 0; WHILE (j < 700) { j = j + 1; }"
                       " i = i + 1; } RETURN(x); }\n");
    const std::string file = (dir.path() / "solution.fil").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.path().c_str()) == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execl(MOLDAR_PATH, MOLDAR_PATH, "p.dec", static_cast<char *>(nullptr));
        }
        _exit(127);
    }
    bool first_alone = false;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        std::string text = testsupport::read_file(file);
        if (text.find("SOLUTION NO: 1\n") != std::string::npos && text.find("SOLUTION NO: 2") == std::string::npos)
            first_alone = true;
        usleep(2000);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(first_alone) << "the first design reached the file only with the second";
    EXPECT_EQ(dir.read("solution.fil"), block(1, "top.k=a\ntop.s=1\n") + block(2, "top.k=b\ntop.s=1\n"));
}

TEST(MoldarSynthesis, AnUnwritableWorkFile) {
    scratch_dir dir;
    std::filesystem::create_directory(dir.path() / "moldar.tmp");
    auto r = with_stubs(dir, "TITLE t\nSYSTEM top\nPROGRAM prog\nDECOMPOSITION\n"
                             "SYSTEM top\n k ONE_OF a\n p PROGRAM prog(1)\nEND_SYSTEM\nEND\n");
    EXPECT_EQ(r.status, 1);
    const std::string head = "\n => Compiling the decomposition file\n\n TITLE: t\n\r\n\n => synthesising ...\n";
    EXPECT_EQ(r.out, head + "\n Unknown error while trying to open 'moldar.tmp' \n"
                            " Error occured in connection with ext.program: 'prog' \n");
    EXPECT_FALSE(dir.exists("runs.log"));
}

// "int.fil" holds the partial design of the last meta-constraint
// violation when synthesis ends, however it ends; a run without a
// violation leaves the file of an earlier run alone; when the file cannot
// be created no copy goes into the listing, and the synthesis goes on.
TEST(MoldarSynthesis, ThePartialDesignsOfMetaConstraints) {
    const std::string dec = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n k ONE_OF p, q\n m ONE_OF x, y\n"
                            "END_SYSTEM\nCONSTRAINTS\n IF (top.m == x) THEN top.k == q\n"
                            " IF (top.m == y) THEN top.k == p\nEND\n";
    const std::string no_meta = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n k ONE_OF p\nEND_SYSTEM\nEND\n";
    const std::string violated = "meta constraint no: 1 is violated\n";
    struct int_file_case {
        const char *name;
        std::string dec, option, answers;
        bool blocked; // int.fil a folder that cannot be opened
        int status;
        std::string int_fil; // empty: as it was before the run
        std::string after_violation;
    };
    const int_file_case cases[] = {
        {"the last of two", dec, "", "", false, 0, "top.k=q\ntop.m=y\n", "top.k=p\ntop.m=x\nsolution run aborted \n"},
        {"ended by the operator", dec, "-A", "n\n", false, 1, "top.k=p\ntop.m=x\n",
         "top.k=p\ntop.m=x\nsolution run aborted \n"},
        {"no violation", no_meta, "", "", false, 0, "", ""},
        {"cannot be created", dec, "", "", true, 0, "", "solution run aborted \n"},
    };
    for (const int_file_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        dir.write("d.dec", c.dec);
        if (c.blocked) {
            std::filesystem::create_directory(dir.path() / "int.fil");
            dir.write("int.fil/x", "");
        } else {
            dir.write("int.fil", "from an earlier run\n");
        }
        std::vector<std::string> args{MOLDAR_PATH, "d.dec"};
        if (!c.option.empty())
            args.push_back(c.option);
        auto r = run_program(args, dir.path(), c.answers);
        EXPECT_EQ(r.status, c.status);
        if (!c.blocked) {
            EXPECT_EQ(dir.read("int.fil"), c.int_fil.empty() ? "from an earlier run\n" : c.int_fil);
        }
        std::string listing = dir.read("moldar.dbg");
        std::size_t at = listing.find(violated);
        if (c.after_violation.empty()) {
            EXPECT_EQ(at, std::string::npos);
            continue;
        }
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(listing.substr(at + violated.size(), c.after_violation.size()), c.after_violation);
    }
}

} // namespace

// The two example decompositions with the real design programs on PATH and
// their tables in the folder, against their hand-checked designs.
TEST(MoldarSynthesis, TheExamples) {
    struct example_case {
        std::string name;
        std::vector<std::string> tables;
        std::string first; // the first design, worked out by hand
        int designs;
    };
    const example_case cases[] = {
        {"geartrain",
         {"tables.dat", "mo_table.dat"},
         "train.drive=electric\ntrain.rows=1\nshaft.form=solid\nshaft.outer=0.037196\nshaft.inner=0.000000\n"
         "gears.material=steel\ngears.dia=0.092990\ngears.modules=1\n",
         6},
        {"building",
         {},
         "building.shape=p80\nbuilding.length=64.000000\nbuilding.width=32.000000\nbuilding.floors=23\n"
         "core.position=center\ncore.cores=1\ncore.clen=25.000000\ncore.cwid=15.000000\ncore.left=19.500000\n"
         "frame.ending=masonry_wall\nframe.bents=5\n",
         4},
    };
    for (const example_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        auto example = [](const std::string &f) { return testsupport::read_file(std::string(EXAMPLES_DIR) + "/" + f); };
        dir.write(c.name + ".dec", example(c.name + ".dec"));
        dir.write(c.name + ".pre", example(c.name + ".pre"));
        for (const std::string &t : c.tables)
            dir.write(t, example(t));
        // Each design program is reached through a wrapper that logs its
        // name and the work file it was given, then runs the real one.
        std::string wrap = (dir.path() / "wrap").string();
        mkdir(wrap.c_str(), 0755);
        for (const char *prog : {"velkor", "pasmit", "module", "halvesk", "sarbok", "miltren", "yelbrin",
                                 "taviro", "lusmar"}) {
            std::string script = wrap + "/" + prog;
            dir.write("wrap/" + std::string(prog), std::string("#!/bin/sh\n{ echo '== ") + prog +
                                                        "'; cat moldar.tmp; } >> runs.log\nexec " + EXTERNAL_DIR +
                                                        "/" + prog + "\n");
            chmod(script.c_str(), 0755);
        }
        auto r = run_program({"/usr/bin/env", "PATH=" + wrap + ":/usr/bin:/bin", MOLDAR_PATH, c.name + ".dec",
                              c.name + ".pre"},
                             dir.path());
        EXPECT_EQ(r.status, 0) << r.out;
        std::string solution = dir.read("solution.fil");
        EXPECT_EQ(solution, example(c.name + ".solution.golden"));
        EXPECT_EQ(solution.substr(0, block(1, c.first).size()), block(1, c.first));
        EXPECT_NE(solution.find("SOLUTION NO: " + std::to_string(c.designs) + "\n"), std::string::npos);
        EXPECT_EQ(solution.find("SOLUTION NO: " + std::to_string(c.designs + 1) + "\n"), std::string::npos);

        // A program whose arguments equal those of its last run is not run
        // again: the gear train's stage count comes from the same speeds in
        // every attempt, so velkor runs once for all of them.
        std::string log = dir.read("runs.log");
        ASSERT_FALSE(log.empty());
        std::map<std::string, int> runs;
        for (std::size_t at = log.find("== "); at != std::string::npos; at = log.find("\n== ", at + 1)) {
            std::size_t from = log[at] == '\n' ? at + 4 : at + 3;
            ++runs[log.substr(from, log.find('\n', from) - from)];
        }
        if (c.name == "geartrain") {
            EXPECT_EQ(runs["velkor"], 1) << log;
            EXPECT_GT(runs["module"], 1) << log;
        }
    }
}
