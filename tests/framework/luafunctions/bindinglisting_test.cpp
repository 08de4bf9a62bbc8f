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
    std::vector<std::string> readGolden()
    {
        std::ifstream file(std::string(BRISQUEL_SOURCE_DIR) + "/tests/framework/luafunctions/corebindings.golden");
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
    std::vector<std::string> listed;
    for (const auto& entry : luafunctions::bindingListing())
        listed.push_back(entry.table + " " + entry.name + " " + std::string(luafunctions::bindingKindName(entry.kind)));
    const std::vector<std::string> golden = readGolden();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(listed, golden);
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
