#pragma once

#include <gtest/gtest.h>

#include <client/base/gamefeatures.h>
#include <client/things/spriteappearances.h>
#include <client/things/spritemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>

#include "support/tempworkdir.h"

// The sprite stores' tests: a scratch directory mounted for the stores to
// read, Lua for the events they raise, and both stores emptied afterwards.
class SpriteStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_lua.init();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(work.str(), true));
        g_gameFeatures.clearFeatures();
    }

    void TearDown() override
    {
        g_sprites.unload();
        g_sprites.setAsyncQuery({});
        g_spriteAppearances.unload();
        g_gameFeatures.clearFeatures();
        g_resources.terminate();
        g_lua.terminate();
    }

    testsupport::TempWorkDir work;
};
