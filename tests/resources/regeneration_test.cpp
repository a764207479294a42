// The committed recordings, icon and cursor are exactly what the generator makes from source.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace resource_files;

// Runs the generator with the directory as its one argument; its exit status, or -1.
int RunGenerator(const std::string& directory) {
    // The program is started directly, without a shell, so spaces or special characters in the
    // directory need no quoting.
    pid_t child = fork();
    if (child == 0) {
        execl(VOD_MAKE_RESOURCES, VOD_MAKE_RESOURCES, directory.c_str(),
              static_cast<char*>(nullptr));
        // execl returns only when it fails. _exit then ends the child without flushing the stdio
        // buffers or running the exit handlers copied from the test process.
        _exit(127);
    }
    int status = 0;
    // A generator killed by a signal has no exit status and also counts as -1.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(Regeneration, TheGeneratorRemakesTheCommittedFilesByteForByte) {
    std::string pattern = testing::TempDir() + "vod-resources-XXXXXX";
    // mkdtemp replaces the X characters in place, so the name is usable only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string directory = pattern;

    ASSERT_EQ(RunGenerator(directory), 0);
    for (const char* name : {"play.wav", "celt1.wav", "french22.wav", "ball.ico", "cursor1.cur"}) {
        SCOPED_TRACE(name);
        const Bytes made = ReadFile(directory + "/" + name);
        const Bytes committed = Committed(name);
        // An unreadable file reads as empty, and two empty files would compare equal.
        ASSERT_FALSE(committed.empty());
        EXPECT_EQ(made.size(), committed.size());
        // The comparison stops at the shorter end, so a file that is merely cut off differs there.
        const auto difference =
            std::mismatch(made.begin(), made.end(), committed.begin(), committed.end());
        EXPECT_TRUE(difference.first == made.end() && difference.second == committed.end())
            << "first difference at byte " << (difference.first - made.begin())
            << "; run the regenerate_resources target and commit the result";
    }
    std::filesystem::remove_all(directory);
}

} // namespace
