#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"

// On a machine without a sound card (this one: no ALSA card) the audio
// libraries' own complaints stay off the terminal, and the program says in one
// line that sound is off and why.
TEST(AudioMessages, WithoutASoundCardOneLineSaysSoundIsOff)
{
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos && !first.empty())
        GTEST_SKIP() << "this machine has a sound card: " << first;
    testsupport::TempWorkDir work;
    work.write("init.lua", "g_app.exit()\n");
    // The ALSA back end, as a player's machine without a card would try it.
    const std::vector<std::string> env = { "HOME=" + work.str(), "ALSOFT_DRIVERS=alsa" };
    const auto result = testsupport::runProcess(testsupport::Program, { "--user-dir=" + work.str() + "/user" }, work.str(), env);
    EXPECT_EQ(result.status, 0) << result.output;
    for (const char* foreign : { "ALSA lib", "AL lib:" })
        EXPECT_EQ(result.output.find(foreign), std::string::npos) << foreign << "\n" << result.output;
    const std::string line = "Unable to open audio device; sound is off: ";
    const size_t said = result.output.find(line);
    ASSERT_NE(said, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("audio device", said + line.size()), std::string::npos) << "said once\n" << result.output;
    EXPECT_EQ(result.output.find("Sound is off"), std::string::npos) << "said once\n" << result.output;
}
