// The designs waiting for "solution.fil": held back for a short while so
// that they go out together, and never lost on the way out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "mld_core.h"
#include "synth_support.h"

namespace {

using namespace mld;

// Designs queued to a file of the session's folder; the file read back.
struct queue_on_file {
    synthtest::mld_session session;
    std::string file = session.path("solution.fil");
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    queue_on_file() { mld_designs_open(fd); }
    ~queue_on_file() {
        mld_designs_flush();
        ::close(fd);
    }
    std::string text() const { return testsupport::read_file(file); }
};

TEST(MoldarDesignQueue, ADesignWaitsAboutAMillisecondThenGoesOutWithTheOthers) {
    queue_on_file q;
    mld_designs_add("one\n");
    mld_designs_add("two\n");
    mld_designs_attempt();
    EXPECT_EQ(q.text(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // The clock is looked at every few attempts while designs wait.
    for (int i = 0; i < 8; ++i)
        mld_designs_attempt();
    EXPECT_EQ(q.text(), "one\ntwo\n");
    // A design found after a long wait goes out at once, with those before it.
    mld_designs_add("three\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    mld_designs_add("four\n");
    EXPECT_EQ(q.text(), "one\ntwo\nthree\nfour\n");
}

TEST(MoldarDesignQueue, AFullQueueAndALargeDesignGoOutInOrder) {
    queue_on_file q;
    const std::string big(design_queue::capacity + 10, 'b'), part(design_queue::capacity / 2 + 1, 'p');
    mld_designs_add(part);
    mld_designs_add(part); // does not fit: the first goes out
    EXPECT_EQ(q.text(), part);
    mld_designs_add(big); // larger than the queue: straight after what waits
    EXPECT_EQ(q.text(), part + part + big);
    mld_designs_add("last\n");
    mld_designs_flush();
    EXPECT_EQ(q.text(), part + part + big + "last\n");
}

TEST(MoldarDesignQueue, AFatalSignalWritesTheWaitingDesigns) {
    queue_on_file q;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ::ftruncate(q.fd, 0);
        EXPECT_EXIT(
            {
                mld_designs_add("found\n");
                mld_designs_add("and found\n");
                raise(sig);
            },
            testing::KilledBySignal(sig), "");
        EXPECT_EQ(q.text(), "found\nand found\n") << "signal " << sig;
    }
}

} // namespace
