#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

#include "framework/luaengine/luatestsupport.h"

namespace
{
    // The golden list: one "table name kind" line per binding; '#' starts a note.
    std::vector<std::string> readGolden(const std::string& name = "corebindings.golden")
    {
        std::ifstream file(std::string(BRISQUEL_SOURCE_DIR) + "/tests/framework/luafunctions/" + name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
        }
        return lines;
    }

    // The core services' groups, in the order the framework registers them.
    void registerCoreGroups()
    {
        luafunctions::registerGlobals();
        luafunctions::registerPlatform();
        luafunctions::registerApp();
        luafunctions::registerCrypt();
        luafunctions::registerClock();
        luafunctions::registerConfigs();
        luafunctions::registerLogger();
        luafunctions::registerModules();
        luafunctions::registerDispatcher();
        luafunctions::registerResources();
        luafunctions::registerStats();
        luafunctions::registerConfig();
        luafunctions::registerModule();
        luafunctions::registerEvents();
    }

    // The window, graphics, UI and sound groups, in the order the framework registers them.
    void registerWindowAndUiGroups()
    {
        // The first half of g_app is the core services'; its table is made there.
        luafunctions::declareSingleton("g_app");
        luafunctions::registerGraphicalApp();
        luafunctions::registerWindow();
        luafunctions::registerMouse();
        luafunctions::registerGraphics();
        luafunctions::registerUiManager();
        luafunctions::registerHtml();
        luafunctions::registerFonts();
        luafunctions::registerParticles();
        luafunctions::registerShaders();
        luafunctions::registerUiClasses();
        luafunctions::registerSound();
    }

    std::vector<std::string> listedLines()
    {
        std::vector<std::string> listed;
        for (const auto& entry : luafunctions::bindingListing())
            listed.push_back(entry.table + " " + entry.name + " " + std::string(luafunctions::bindingKindName(entry.kind)));
        return listed;
    }
}

class BindingListingTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        luafunctions::clearBindingListing();
        registerCoreGroups();
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        LuaStateTest::TearDown();
    }
};

TEST_F(BindingListingTest, AgreesWithTheGoldenListNameForName)
{
    const std::vector<std::string> golden = readGolden();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(listedLines(), golden);
}

TEST_F(BindingListingTest, EveryListedBindingIsAFunctionInLua)
{
    for (const auto& entry : luafunctions::bindingListing()) {
        const std::string path = entry.table == "_G" ? entry.name : entry.table + "." + entry.name;
        EXPECT_EQ(eval("return type(" + path + ")"), "function") << path;
    }
}

TEST_F(BindingListingTest, ClassesKeepTheirBase)
{
    EXPECT_EQ(eval("return ScheduledEvent.__baseName"), "Event");
    EXPECT_EQ(eval("return Config.__baseName"), "LuaObject");
    EXPECT_EQ(eval("return ScheduledEvent.cancel == Event.cancel and 'inherited' or 'own'"), "inherited");
}

// The program clears the listing once its bindings are made: the storage goes
// too, and the Lua side keeps every binding.
TEST_F(BindingListingTest, ClearingReleasesTheStorageAndLeavesTheBindings)
{
    ASSERT_FALSE(luafunctions::bindingListing().empty());
    ASSERT_FALSE(luafunctions::declarationListing().empty());
    luafunctions::clearBindingListing();
    EXPECT_EQ(luafunctions::bindingListing().capacity(), 0u);
    EXPECT_EQ(luafunctions::declarationListing().capacity(), 0u);
    EXPECT_EQ(eval("return type(g_logger.info)"), "function");
}

class WindowAndUiBindingListingTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        luafunctions::clearBindingListing();
        registerWindowAndUiGroups();
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        LuaStateTest::TearDown();
    }
};

TEST_F(WindowAndUiBindingListingTest, AgreesWithTheGoldenListNameForName)
{
    const std::vector<std::string> golden = readGolden("uibindings.golden");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(listedLines(), golden);
}

TEST_F(WindowAndUiBindingListingTest, EveryListedBindingIsAFunctionInLua)
{
    for (const auto& entry : luafunctions::bindingListing())
        EXPECT_EQ(eval("return type(" + entry.table + "." + entry.name + ")"), "function") << entry.table << "." << entry.name;
}

TEST_F(WindowAndUiBindingListingTest, ClassesKeepTheirBase)
{
    const std::vector<std::pair<std::string, std::string>> bases = {
        { "UIWidget", "LuaObject" },          { "UILayout", "LuaObject" },          { "UIBoxLayout", "UILayout" },
        { "UIVerticalLayout", "UIBoxLayout" }, { "UIHorizontalLayout", "UIBoxLayout" }, { "UIGridLayout", "UILayout" },
        { "UIAnchorLayout", "UILayout" },      { "ShaderProgram", "LuaObject" },     { "PainterShaderProgram", "ShaderProgram" },
        { "ParticleEffectType", "LuaObject" }, { "SoundSource", "LuaObject" },       { "CombinedSoundSource", "SoundSource" },
        { "StreamSoundSource", "SoundSource" }, { "SoundEffect", "LuaObject" },      { "SoundChannel", "LuaObject" },
        { "UITextEdit", "UIWidget" },          { "UIQrCode", "UIWidget" },           { "UIParticles", "UIWidget" },
    };
    for (const auto& [name, base] : bases)
        EXPECT_EQ(eval("return " + name + ".__baseName"), base) << name;
    // A derived layout reaches its bases' methods; ShaderProgram has none of its own.
    EXPECT_EQ(eval("return UIVerticalLayout.setSpacing == UIBoxLayout.setSpacing and UIVerticalLayout.update == UILayout.update and 'inherited' or 'own'"), "inherited");
    EXPECT_EQ(eval("return UIGridLayout.isUIGridLayout ~= UILayout.isUIGridLayout and 'own' or 'inherited'"), "own");
    EXPECT_EQ(eval("local n = 0 for k, v in pairs(ShaderProgram) do if type(v) == 'function' then n = n + 1 end end return tostring(n)"), "0");
}
