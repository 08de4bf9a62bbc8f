#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <physfs.h>

#include <client/base/gamefeatures.h>
#include <client/things/datdump.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>

#include "datfixture.h"
#include "support/tempworkdir.h"
#include "support/textfile.h"

using datfixture::Bytes;
using datfixture::Format;

namespace
{
    struct ParseCase
    {
        std::vector<std::string> args;
        std::string datPath, outputPath;
        int32_t version;
        bool compact;
        std::vector<std::string> left;
    };

    std::string parseFailure(std::vector<std::string> args)
    {
        try {
            parseDatDumpOptions(args);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
}

TEST(DatDump, ParsesItsOptionsAndRemovesThem)
{
    const std::vector<ParseCase> cases = {
        { { "bsq", "--dump-dat-to-json=1098" }, "data/things/1098/Zerth.dat", "", 1098, false, { "bsq" } },
        { { "bsq", "--dump-dat-to-json", "1100", "--dump-dat-compact" }, "data/things/1100/Zerth.dat", "", 1100, true, { "bsq" } },
        { { "bsq", "--dump-dat-output", "out.json", "--dump-dat-to-json= 772x" }, "data/things/ 772x/Zerth.dat", "out.json", 772, false, { "bsq" } },
        { { "bsq", "--dump-dat-to-json=-5", "--dump-dat-output=a=b" }, "data/things/-5/Zerth.dat", "a=b", -5, false, { "bsq" } },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = c.args;
        const auto options = parseDatDumpOptions(args);
        ASSERT_TRUE(options);
        EXPECT_EQ(options->datPath, c.datPath);
        EXPECT_EQ(options->outputPath, c.outputPath);
        EXPECT_EQ(options->clientVersion, c.version);
        EXPECT_EQ(options->compact, c.compact);
        EXPECT_EQ(args, c.left);
    }

    std::vector<std::string> plain = { "bsq", "--user-dir=x", "--dump-dat-compact" };
    EXPECT_FALSE(parseDatDumpOptions(plain));
    EXPECT_EQ(plain.size(), 3u);

    EXPECT_EQ(parseFailure({ "bsq", "--dump-dat-to-json" }), "--dump-dat-to-json requires an argument (e.g. --dump-dat-to-json=version)");
    EXPECT_EQ(parseFailure({ "bsq", "--dump-dat-to-json=data/x.dat" }), "invalid stoi argument");
    EXPECT_EQ(parseFailure({ "bsq", "--dump-dat-to-json=2147483648" }), "stoi argument out of range");
    EXPECT_EQ(parseFailure({ "bsq", "--dump-dat-to-json=-2147483648" }), "");
    EXPECT_EQ(parseFailure({ "bsq", "--dump-dat-to-json=1098", "--verbose" }), "unknown datdump argument: --verbose");
    EXPECT_EQ(parseFailure({ "bsq", "--dump-dat-to-json=1098", "--dump-dat-output" }), "unknown datdump argument: --dump-dat-output");
}

TEST(DatDump, ListsPastSixteenBitIdsAreRefused)
{
    ThingTypeList list(65537);
    try {
        datDumpThings(list, ThingCategoryItem);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "thing list for category items exceeds uint16_t range (65536 entries)");
    }
    EXPECT_EQ(datDumpThings(ThingTypeList(65536), ThingCategoryItem), nlohmann::ordered_json::array());
    EXPECT_EQ(datDumpCategoryName(4), "unknown (fixme bug in the source code!)");
}

// A small thing-data file of client version 1098 in data/things/1098 of a work directory.
class DatDumpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the library running";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_work.str(), true));
        std::filesystem::create_directories(m_work.path() / "data/things/1098");
        m_work.write("data/things/1098/Zerth.dat", smallDat());
    }

    void TearDown() override
    {
        g_resources.terminate();
        g_gameFeatures = m_saved;
    }

    // Version 1098 stores codes above 16 one higher than the current codes,
    // and its creatures have frame groups.
    static std::string smallDat()
    {
        Format format;
        Format creatures;
        creatures.groupTypes = true;
        Bytes dat;
        dat.header(0x5a3b'0102, 102, 1, 1, 0);
        dat.record(Bytes(), format);
        dat.record(Bytes().u8(0).u16(150).u8(26).u16(8).u8(22).u16(3).u16(215).u8(29).u16(86).u8(30).u16(1100).u8(25).u16(65534).u16(4).u8(5).u8(254).u8(253), format);
        dat.record(Bytes().u8(16), format);
        datfixture::FrameGroup outfit;
        outfit.width = 2;
        outfit.height = 2;
        outfit.patternX = 4;
        dat.record(Bytes(), { outfit }, creatures, true);
        datfixture::FrameGroup effect;
        effect.phases = 3;
        dat.record(Bytes().u8(25).u16(8).u16(8), { effect }, format);
        return dat.str();
    }

    static std::string golden() { return testsupport::readFile(std::string(BRISQUEL_SOURCE_DIR) + "/tests/client/things/datdump.golden.json"); }

    testsupport::TempWorkDir m_work;

private:
    GameFeatures m_saved = g_gameFeatures;
};

TEST_F(DatDumpTest, WritesTheGoldenDumpToAFile)
{
    DatDumpOptions options{ "data/things/1098/Zerth.dat", (m_work.path() / "dump.json").string(), 1098, false };
    ASSERT_TRUE(runDatDump(options));
    EXPECT_EQ(testsupport::readFile(options.outputPath), golden());
    EXPECT_FALSE(std::filesystem::exists(options.outputPath + ".tmp"));
    // 1098 reads 32-bit sprite ids, animators and frame groups.
    EXPECT_TRUE(g_gameFeatures.getFeature(Bsq::GameSpritesU32));
    EXPECT_TRUE(g_gameFeatures.getFeature(Bsq::GameEnhancedAnimations));
    EXPECT_TRUE(g_gameFeatures.getFeature(Bsq::GameIdleAnimations));

    options.outputPath = (m_work.path() / "missing" / "dump.json").string();
    try {
        runDatDump(options);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), "unable to open output file: " + options.outputPath);
    }
    // A failed run leaves the engine started.
    g_things.terminate();
    g_lua.terminate();
}

TEST_F(DatDumpTest, WritesCompactJsonToStandardOutput)
{
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.enableFeature(Bsq::GameSpritesU32);
    g_gameFeatures.enableFeature(Bsq::GameEnhancedAnimations);
    g_gameFeatures.enableFeature(Bsq::GameIdleAnimations);
    testing::internal::CaptureStdout();
    // Version 0 leaves the version and the features as they are.
    runDatDump({ "data/things/1098/Zerth.dat", "", 0, true });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, nlohmann::ordered_json::parse(golden()).dump() + "\n");
    EXPECT_EQ(g_gameFeatures.getClientVersion(), 1098);

    try {
        runDatDump({ "data/things/1/Zerth.dat", "", 1, true });
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "unable to load DAT file: data/things/1/Zerth.dat");
    }
    g_things.terminate();
    g_lua.terminate();
}

TEST_F(DatDumpTest, TheVersionChoosesTheFileFeatures)
{
    const struct
    {
        int32_t version;
        bool spritesU32, animators, groups;
    } cases[] = { { 959, false, false, false }, { 960, true, false, false }, { 1050, true, true, false }, { 1056, true, true, false }, { 1057, true, true, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        g_gameFeatures.enableFeature(Bsq::GameNegativeOffset);
        // The load fails after the features are set; the run leaves the engine started.
        EXPECT_THROW(runDatDump({ "data/things/none/Zerth.dat", "", c.version, false }), std::runtime_error);
        g_things.terminate();
        g_lua.terminate();
        EXPECT_EQ(g_gameFeatures.getClientVersion(), c.version);
        EXPECT_EQ(g_gameFeatures.getFeature(Bsq::GameSpritesU32), c.spritesU32);
        EXPECT_EQ(g_gameFeatures.getFeature(Bsq::GameEnhancedAnimations), c.animators);
        EXPECT_EQ(g_gameFeatures.getFeature(Bsq::GameIdleAnimations), c.groups);
        EXPECT_FALSE(g_gameFeatures.getFeature(Bsq::GameNegativeOffset));
    }
}
