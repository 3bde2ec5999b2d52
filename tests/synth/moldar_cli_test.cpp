// The real moldar in a scratch folder: the command line, the files a run
// opens, removes and leaves, the phases' lines and the exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runprog.h"

namespace {

using testsupport::run_program;
using testsupport::scratch_dir;

// The smallest decomposition, and what compiling it prints before its end.
const std::string DEC = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n  k ONE_OF a, b\nEND_SYSTEM\nEND\n";
// DEC without its first line, so that a test can put its own TITLE in front.
const std::string DEC_BODY = "SYSTEM top\nDECOMPOSITION\nSYSTEM top\n  k ONE_OF a, b\nEND_SYSTEM\nEND\n";
const std::string PRE = "PRECONDITIONS\n  x = 1\n";
// The expected console output is put together from these pieces and compared whole, so each must
// match to the last blank and newline.
const std::string COMPILING = "\n => Compiling the decomposition file\n";
const std::string TITLED = COMPILING + "\n TITLE: t\n";
const std::string PRECONDITIONS = "\n => Compiling the preconditions file\n";
// The line holds only for a run that takes under a second, so the decompositions here must stay
// tiny.
const std::string SYNTHESISED = "\n\n => synthesising ...\n time taken by synthesiser is < 1 second \n";
const std::string USAGE = "USAGE: moldar <decomposition file> [precondition file] [option]";
// The listing grows by phase: this head first, LISTING_PARSED once the input is parsed, then
// LISTING_SYNTHESIS. How far it got shows where a run stopped.
const std::string LISTING_HEAD = "Opcodes for all expressions in the entire knowledge base\n\n";
const std::string LISTING_PARSED = "\nEnd of expression code\n\n\n\n\nSYNTHESIS LOG\n--------------\n\n";
// k ONE_OF a, b has two designs. The third attempt finds nothing more and ends the search, so it
// has no "successfully completed" line.
const std::string LISTING_SYNTHESIS = "--evaluating the reschedule planning rules\n"
                                      "--generating the goal tree\n"
                                      "--assigning counters and cycle values to goal tree\n"
                                      "\nSTARTING SYNTHESIS...\n------------------------\n\n"
                                      "\n\n solution attempt no: 1\n-------------------------------\n"
                                      "successfully completed \n"
                                      "\n\n solution attempt no: 2\n-------------------------------\n"
                                      "successfully completed \n"
                                      "\n\n solution attempt no: 3\n-------------------------------\n"
                                      "SYNTHESIS ENDS HERE!!!";

testsupport::run_result moldar(const scratch_dir &dir, std::vector<std::string> args) {
    // The program's own path has to be the first word, ahead of the arguments under test.
    args.insert(args.begin(), MOLDAR_PATH);
    return run_program(args, dir.path());
}

TEST(MoldarCli, NoArgument) {
    scratch_dir dir;
    auto r = moldar(dir, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FATAL ERROR: Decomposition file name not specified\n" + USAGE);
    // These two files are created before the arguments are judged, so they exist even after a
    // usage error.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"moldar.cod", "moldar.dbg"}));
    EXPECT_EQ(dir.read("moldar.dbg"), ""); // nothing was parsed
}

TEST(MoldarCli, OneArgumentSynthesises) {
    scratch_dir dir;
    dir.write("gear.dec", "TITLE gear box 2\n" + DEC_BODY);
    auto r = moldar(dir, {"gear.dec"});
    EXPECT_EQ(r.status, 0);
    // A carriage return follows the title line even though the input has plain newlines; the other
    // tests expect it too.
    EXPECT_EQ(r.out, COMPILING + "\n TITLE: gear box 2\n\r" + SYNTHESISED);
    EXPECT_EQ(dir.files(),
              (std::vector<std::string>{"gear.dec", "moldar.cod", "moldar.dbg", "solution.fil", "static.fil"}));
    EXPECT_EQ(dir.read("moldar.dbg"), LISTING_HEAD + LISTING_PARSED + LISTING_SYNTHESIS);
    // One block for each design, in the order of the alternatives.
    EXPECT_EQ(dir.read("solution.fil"), "\n\n\n\n\nSOLUTION NO: 1\n----------------------\ntop.k=a\n"
                                        "\n\n\n\n\nSOLUTION NO: 2\n----------------------\ntop.k=b\n");
    EXPECT_EQ(dir.read("moldar.cod"), "");
}

TEST(MoldarCli, DecompositionFileThatCannotBeOpened) {
    struct missing_case {
        std::vector<std::string> args;
        std::string out;
    };
    // The prefix "FATAL ERROR: " is missing only when all three words are given. In the third case
    // the decomposition file is tried first, so the absent pre is not mentioned.
    const missing_case cases[] = {
        {{"none.dec"}, "FATAL ERROR: Unable to open decomposition file : none.dec \n"},
        {{"none.dec", "-c"}, "FATAL ERROR: Unable to open decomposition file : none.dec \n"},
        {{"none.dec", "pre"}, "FATAL ERROR: Unable to open decomposition file : none.dec \n"},
        {{"none.dec", "pre", "-c"}, "Unable to open decomposition file : none.dec \n"},
        // names are case-sensitive: only "gear.dec" exists
        {{"GEAR.DEC"}, "FATAL ERROR: Unable to open decomposition file : GEAR.DEC \n"},
    };
    for (const missing_case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        scratch_dir dir;
        dir.write("gear.dec", DEC);
        auto r = moldar(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(MoldarCli, OptionWordsAreMatchedExactly) {
    struct option_case {
        const char *word;
        int status;
        // Fed to standard input. The ask words need one answer for each design, the dump words
        // two: y to continue and n to the question about dumping.
        const char *answers; // the dialogue's, two designs
    };
    const option_case cases[] = {
        {"-S", 0, ""},       {"-s", 0, ""},       {"-SYN", 0, ""},        {"-syn", 0, ""},
        {"-C", 1, ""},       {"-c", 1, ""},       {"-CHK", 1, ""},        {"-chk", 1, ""},
        {"-A", 0, "y\ny\n"}, {"-a", 0, "y\ny\n"}, {"-ASK", 0, "y\ny\n"},  {"-ask", 0, "y\ny\n"},
        {"-D", 0, "y\nn\ny\nn\n"}, {"-d", 0, "y\nn\ny\nn\n"}, {"-DUMP", 0, "y\nn\ny\nn\n"},
        {"-dump", 0, "y\nn\ny\nn\n"},
    };
    for (const option_case &c : cases) {
        SCOPED_TRACE(c.word);
        scratch_dir dir;
        dir.write("d", DEC);
        auto r = testsupport::run_program({MOLDAR_PATH, "d", c.word}, dir.path(), c.answers);
        EXPECT_EQ(r.status, c.status);
        // Compiling alone ends with status 1 although it succeeded, so the status cannot tell it
        // from a failure; the output and the listing do.
        if (c.status == 1) {
            EXPECT_EQ(r.out, TITLED + "\r" + " => Compilation successfully completed\n");
            // The listing stops after the parsing part, and static.fil is not created, because
            // synthesis does not start.
            EXPECT_EQ(dir.read("moldar.dbg"), LISTING_HEAD + LISTING_PARSED);
            EXPECT_FALSE(dir.exists("static.fil"));
        } else if (*c.answers == 0) {
            // Without a dialogue the output is fixed and can be compared whole.
            EXPECT_EQ(r.out, TITLED + "\r" + SYNTHESISED);
        } else {
            EXPECT_EQ(r.out.substr(0, TITLED.size() + 1), TITLED + "\r");
            EXPECT_NE(r.out.find("CONTINUE WITH SYNTHESIS?(Y/N):"), std::string::npos);
            // The dump question must appear for the words starting with D and be absent for the
            // ask words.
            EXPECT_EQ(r.out.find("DUMP THE SOLUTION") != std::string::npos, c.word[1] == 'D' || c.word[1] == 'd');
        }
        // as the last of three words
        scratch_dir dir3;
        // A second folder, so files left by the first run cannot influence this one.
        dir3.write("d", DEC);
        dir3.write("p", PRE);
        auto r3 = testsupport::run_program({MOLDAR_PATH, "d", "p", c.word}, dir3.path(), c.answers);
        EXPECT_EQ(r3.status, c.status);
        // The 1 added to the length is for the carriage return between the two pieces.
        EXPECT_EQ(r3.out.substr(0, TITLED.size() + 1 + PRECONDITIONS.size()), TITLED + "\r" + PRECONDITIONS);
    }
}

TEST(MoldarCli, ASecondWordThatIsNoOptionNamesThePreconditionFile) {
    // "-Syn" is mixed case and "-chek" misspelt, so both fall through to being file names like
    // "pre".
    const char *words[] = {"-Syn", "-chek", "-x", "pre"};
    for (const char *word : words) {
        SCOPED_TRACE(word);
        scratch_dir dir;
        dir.write("d", DEC);
        auto r = moldar(dir, {"d", word});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, TITLED + "\r" + "\n FATAL ERROR: unable to open preconditions file " + word);
        // The decomposition was read and its title printed, but the listing has only its head:
        // parsing is not over until the preconditions are in.
        EXPECT_EQ(dir.read("moldar.dbg"), LISTING_HEAD);
    }
    scratch_dir dir;
    dir.write("d", DEC);
    // The same word succeeds once a file of that name exists, so the leading dash alone does not
    // make it an option.
    dir.write("-Syn", PRE);
    auto r = moldar(dir, {"d", "-Syn"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, TITLED + "\r" + PRECONDITIONS + SYNTHESISED);
}

TEST(MoldarCli, AThirdWordMustBeAnOption) {
    scratch_dir dir;
    dir.write("d", DEC);
    dir.write("p", PRE);
    auto r = moldar(dir, {"d", "p", "-Syn"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FATAL ERROR: Unknown option");
    // An empty listing shows that the option was refused before any compiling, although both files
    // exist.
    EXPECT_EQ(dir.read("moldar.dbg"), "");
}

TEST(MoldarCli, MoreThanThreeWords) {
    scratch_dir dir;
    dir.write("d", DEC);
    // The number of words is judged before the words themselves: p does not exist, yet only the
    // count is reported.
    auto r = moldar(dir, {"d", "p", "-c", "-s"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FATAL ERROR: Too many arguments\n" + USAGE);
}

TEST(MoldarCli, APreconditionFileNamedQuellarinIsNeverRead) {
    scratch_dir dir;
    dir.write("d", DEC);
    // Reading this file would end the run with an unclosed comment error, so status 0 proves that
    // it was left alone.
    dir.write("quellarin", "/* never closed\n");
    auto r = moldar(dir, {"d", "quellarin"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, TITLED + "\r" + SYNTHESISED);
    // With a third word the name is treated the same way, and the preconditions heading is again
    // absent.
    auto r3 = moldar(dir, {"d", "quellarin", "-s"});
    EXPECT_EQ(r3.status, 0);
    EXPECT_EQ(r3.out, TITLED + "\r" + SYNTHESISED);
}

TEST(MoldarCli, StaleSolutionFilesAreRemovedEvenWhenTheRunFails) {
    // Four runs that end at different points: no arguments, no decomposition, no preconditions,
    // and compiling only, where 1 is the normal status.
    const std::vector<std::vector<std::string>> runs = {{}, {"none.dec"}, {"d", "missing-pre"}, {"d", "-c"}};
    for (const auto &args : runs) {
        SCOPED_TRACE(args.size());
        scratch_dir dir;
        dir.write("d", DEC);
        dir.write("solution.fil", "old design\n");
        dir.write("static.fil", "old lines\n");
        // A file that is not one of the solution files, to show that the clean-up removes by exact
        // name.
        dir.write("int.fil", "kept\n");
        auto r = moldar(dir, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(dir.exists("solution.fil"));
        EXPECT_FALSE(dir.exists("static.fil"));
        EXPECT_TRUE(dir.exists("int.fil"));
    }
}

TEST(MoldarCli, RunFilesThatCannotBeCreated) {
    const char *blocked[] = {"moldar.cod", "moldar.dbg", "static.fil"};
    for (const char *name : blocked) {
        SCOPED_TRACE(name);
        scratch_dir dir;
        dir.write("d", DEC);
        // A folder of that name, not empty, so that it is neither removed nor opened.
        std::filesystem::create_directory(dir.path() / name);
        // The file inside matters: an empty folder could be removed by the program's clean-up,
        // after which the name would be free again.
        dir.write(std::string(name) + "/x", "");
        auto r = moldar(dir, {"d"});
        EXPECT_EQ(r.status, 1);
        // The message is 50 characters long with its newline. Only the end is compared, so what
        // was printed before the failure does not matter; a shorter output would make substr
        // throw.
        EXPECT_EQ(r.out.substr(r.out.size() - 50), "Unknown disk error -- unable to open moldar files\n");
    }
}

TEST(MoldarCli, AnUnwritableFolder) {
    scratch_dir dir;
    dir.write("d", DEC);
    ::chmod(dir.path().c_str(), 0555);
    // The superuser writes anywhere: it runs moldar as nobody instead.
    std::vector<std::string> args{MOLDAR_PATH, "d"};
    // Root ignores the write bits set above, so the run has to happen under an unprivileged user
    // for the folder to be unwritable.
    if (::geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv")) {
            ::chmod(dir.path().c_str(), 0755);
            // The mode is restored before skipping, since the scratch folder could not be emptied
            // otherwise; the normal path restores it right after the run, ahead of the checks.
            GTEST_SKIP() << "no setpriv to run as another user";
        }
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    auto r = run_program(args, dir.path());
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unknown disk error -- unable to open moldar files\n");
    // Only the input remains, so the run failed on its first attempt to create a file.
    EXPECT_EQ(dir.files(), std::vector<std::string>{"d"});
}

TEST(MoldarCli, CrLfFilesEchoOnlyTheClosingCarriageReturn) {
    scratch_dir dir;
    std::string crlf;
    // Each newline becomes the pair CR LF and other characters are copied unchanged.
    for (char c : DEC)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.write("d", crlf);
    dir.write("p", "PRECONDITIONS\r\n  x = 1\r\n");
    auto r = moldar(dir, {"d", "p"});
    EXPECT_EQ(r.status, 0);
    // The same output as for plain newlines: the carriage returns inside the input leave no trace,
    // and one stands after the title.
    EXPECT_EQ(r.out, TITLED + "\r" + PRECONDITIONS + SYNTHESISED);
}

TEST(MoldarCli, CommentErrorsEndTheRun) {
    struct comment_case {
        const char *dec;
        // Null means that no precondition file is written or named on the command line.
        const char *pre;
        std::string out;
    };
    const comment_case cases[] = {
        {"TITLE t\n/* a\n/* b */\n", nullptr, COMPILING + "\n error(2 -> 3): Nesting of comments not allowed"},
        {"TITLE t\n\n/* a\n", nullptr, COMPILING + "\n error(1): Comment starting on line 3 not closed"},
        {"TITLE t\n/* a\n", "x\n", COMPILING + PRECONDITIONS + "\n error(1): Comment starting on line 2 not closed"},
    };
    for (const comment_case &c : cases) {
        SCOPED_TRACE(c.dec);
        scratch_dir dir;
        dir.write("d", c.dec);
        std::vector<std::string> args{"d"};
        if (c.pre != nullptr) {
            dir.write("p", c.pre);
            args.push_back("p");
        }
        auto r = moldar(dir, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(MoldarCli, CharactersNoRuleTakesAreEchoed) {
    scratch_dir dir;
    dir.write("d", "TITLE t \"x\" # @\n" + DEC_BODY);
    auto r = moldar(dir, {"d"});
    EXPECT_EQ(r.status, 0);
    // The two quotes, # and @ come out in input order before the title line, as they are echoed
    // while the title is still being read. The title keeps just its words, joined by single
    // blanks: t x.
    EXPECT_EQ(r.out, COMPILING + "\"\"#@\n TITLE: t x\n\r" + SYNTHESISED);
}

} // namespace
