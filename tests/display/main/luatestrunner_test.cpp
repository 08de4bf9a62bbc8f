#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"

// The Lua test runner of tests/lua, run on the fixtures of tests/lua/fixtures:
// what it prints for each kind of failure, and the verdict the ctest wrapper
// draws from it.
namespace
{
    using testsupport::Program;
    const std::string LuaTestsDir = BRISQUEL_SOURCE_DIR "/tests/lua";
    const std::string Wrapper = BRISQUEL_SOURCE_DIR "/tests/support/run-lua-test.sh";

    // The runner's own lines: test results, trace lines and the closing line.
    std::vector<std::string> runnerLines(const std::string& output)
    {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("ok   ") || line.starts_with("FAIL ") || line.starts_with("       from ") || line.starts_with("lua-tests: "))
                lines.push_back(line);
        }
        return lines;
    }

    testsupport::ProcessResult runRunner(const testsupport::TempWorkDir& temp, const std::vector<std::string>& options)
    {
        std::vector<std::string> args{ "--user-dir=" + temp.str() + "/user" };
        args.insert(args.end(), options.begin(), options.end());
        return testsupport::runProcess(Program, args, LuaTestsDir, { "HOME=" + temp.str() });
    }
}

TEST(LuaTestRunner, ReportsEachFailureWithTheLineThatFailed)
{
    testsupport::TempWorkDir temp;
    const auto result = runRunner(temp, { "--lua-test=fixtures/report.lua" });
    EXPECT_EQ(result.status, 0) << result.output;
    const std::vector<std::string> expected{
        "ok   tests/lua/fixtures/report.lua:7: report > passes",
        "FAIL tests/lua/fixtures/report.lua:9: report > fails an assertion: expected 2 to be 3",
        "FAIL tests/lua/fixtures/report.lua:3: report > fails in a helper: expected -1 to be greater than 0",
        "       from tests/lua/fixtures/report.lua:12",
        "FAIL tests/lua/fixtures/report.lua:16: report > raises an error: attempt to index local 'missing' (a nil value)",
        "FAIL tests/lua/fixtures/report.lua:20: report > fails after waiting: late",
        "FAIL tests/lua/fixtures/report.lua:26: cleanup > fails in afterEach only: expected true to be false",
        "lua-tests: 1 passed, 5 failed in tests/lua/fixtures/report.lua",
    };
    EXPECT_EQ(runnerLines(result.output), expected) << result.output;
}

TEST(LuaTestRunner, AFileThatCannotRunIsOneFailure)
{
    const struct
    {
        std::vector<std::string> options;
        std::string failure;
        std::string closing;
    } cases[] = {
        { { "--lua-test=fixtures/broken.lua" }, "FAIL tests/lua/fixtures/broken.lua:2: (loading the file): ",
          "lua-tests: 0 passed, 1 failed in tests/lua/fixtures/broken.lua" },
        { { "--lua-test=fixtures/empty.lua" }, "FAIL tests/lua/fixtures/empty.lua: (loading the file): the file declares no tests",
          "lua-tests: 0 passed, 1 failed in tests/lua/fixtures/empty.lua" },
        { { "--lua-test=fixtures/absent.lua" }, "FAIL tests/lua/fixtures/absent.lua: (loading the file): ",
          "lua-tests: 0 passed, 1 failed in tests/lua/fixtures/absent.lua" },
        { { "--lua-test=../lua/fixtures/passing.lua" }, "FAIL tests/lua: (loading the file): the test file must be a .lua path below tests/lua",
          "lua-tests: 0 passed, 1 failed in (no test file)" },
        { {}, "FAIL tests/lua: (loading the file): no test file: start the program with --lua-test=<path below tests/lua>",
          "lua-tests: 0 passed, 1 failed in (no test file)" },
    };
    for (const auto& c : cases) {
        testsupport::TempWorkDir temp;
        const auto result = runRunner(temp, c.options);
        const std::vector<std::string> lines = runnerLines(result.output);
        ASSERT_EQ(lines.size(), 2u) << result.output;
        EXPECT_TRUE(lines[0].starts_with(c.failure)) << lines[0];
        EXPECT_EQ(lines[1], c.closing);
    }
}

TEST(LuaTestRunner, TheWrapperPassesOnlyWhenNothingFailed)
{
    const struct
    {
        std::string file;
        int status;
    } cases[] = {
        { "fixtures/passing.lua", 0 },
        { "fixtures/report.lua", 1 },
        { "fixtures/broken.lua", 1 },
    };
    for (const auto& c : cases) {
        testsupport::TempWorkDir temp;
        const auto result = testsupport::runProcess("/bin/bash", { Wrapper, Program, temp.str() + "/run", c.file }, temp.str());
        EXPECT_EQ(result.status, c.status) << c.file << "\n" << result.output;
    }
}
