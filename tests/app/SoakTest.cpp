// The short form of the soak (make soak runs the full one): the real program, headless, for a few thousand steps
// of random scripted input, through the same script. It must end cleanly, trace no error and stay small.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(SoakTest, AShortRandomRunEndsCleanlyQuietAndSmall)
{
    // Under the sanitizers every block carries its shadow and guards: the size limit allows for them.
    const int maxRssMb = TOVRIN_SANITIZED ? 1500 : 400;
    const std::string command = "SOAK_FRAMES=2000 SOAK_SEED=11 SOAK_BIN_DIR=" + std::string(TOVRIN_BIN) +
                                " SOAK_MAX_RSS_MB=" + std::to_string(maxRssMb) + " bash " + TOVRIN_SOAK_SCRIPT +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    std::printf("%s", output.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("resident size start"), std::string::npos) << output;
}

} // namespace
