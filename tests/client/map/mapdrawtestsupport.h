#pragma once

#include <string>

#include <client/things/spritemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>

#include "client/things/spritefixtures.h"
#include "maptestsupport.h"

// The test map with the draw pools to record into and one solid sprite,
// which every thing of the map shows.
class MapSpriteTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_root.string(), true));
        g_atlas.init(0);
        std::string pixels;
        for (int p = 0; p < 32 * 32; ++p)
            pixels += std::string{ 10, 20, 30 };
        writeFile("/things.spr", spritefixtures::writeSpriteFile(1, { spritefixtures::encodeRuns({ { 0, 32 * 32, pixels } }) }, false));
        ASSERT_TRUE(g_sprites.loadSpr("/things"));
    }

    void TearDown() override
    {
        g_sprites.unload();
        g_atlas.terminate();
        g_resources.terminate();
        MapTest::TearDown();
    }
};
