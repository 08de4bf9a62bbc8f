#include <gtest/gtest.h>

#include <framework/graphics/textureatlas.h>

#include "drawpoolfixtures.h"

using drawpooltest::texture;
using FreeRect = TextureAtlas::FreeRect;

TEST(TextureAtlas, TakesOnlyTexturesThatFitTheAreaCap)
{
    const TextureAtlas atlas(1, 64, true, 4096);
    struct Case
    {
        int width, height;
        bool smooth, expected;
    };
    for (const Case& c : { Case{ 7, 7, false, false }, Case{ 8, 8, false, true }, Case{ 4, 4, true, true }, Case{ 3, 4, true, false },
                           Case{ 37, 38, false, true }, Case{ 38, 38, false, false }, Case{ 65, 8, false, false }, Case{ 0, 0, false, false } }) {
        EXPECT_EQ(atlas.canAdd(*texture(c.width, c.height, 1, c.smooth)), c.expected) << c.width << "x" << c.height << " smooth " << c.smooth;
    }
    EXPECT_EQ(TextureAtlas(0, 100000, false, 2048).getSize(), Size(2048, 2048)) << "the size is capped";
}

TEST(TextureAtlas, PlacementSplitsTheFreeRectangleAndBestFitTakesTheSmallestThatFits)
{
    TextureAtlas atlas(0, 64, false, 4096);
    const auto first = texture(16, 16, 1);
    atlas.addTexture(first);
    EXPECT_EQ(atlas.getFreeRects(0), (std::vector<FreeRect>{ { 16, 0, 48, 16, 0 }, { 0, 16, 16, 48, 0 }, { 16, 16, 48, 48, 0 } }));
    const TextureRegion* region = atlas.findRegion(*first);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 0);
    EXPECT_FALSE(region->isReady()) << "ready only once copied";

    // 16x40 fits the strip below the first texture exactly, not the big remainder.
    const auto tall = texture(16, 40, 2);
    atlas.addTexture(tall);
    region = atlas.findRegion(*tall);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 0);
    EXPECT_EQ(region->y, 16);
}

TEST(TextureAtlas, SmoothTexturesSitInsideABorderOfTheirOwnLayers)
{
    TextureAtlas atlas(1, 64, true, 4096);
    const auto smooth = texture(10, 10, 1, true);
    atlas.addTexture(smooth);
    const TextureRegion* region = atlas.findRegion(*smooth);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 2);
    EXPECT_EQ(region->y, 2);
    EXPECT_EQ(region->filterGroup, 1);
    EXPECT_EQ(atlas.getFreeRects(0).size(), 1u) << "the nearest layer is untouched";
    EXPECT_EQ(atlas.getFreeRects(1).front(), (FreeRect{ 14, 0, 50, 14, 0 }));
}

TEST(TextureAtlas, RemovedPlacesGoOnlyToTexturesOfTheSameSize)
{
    TextureAtlas atlas(0, 64, false, 4096);
    const auto gone = texture(16, 16, 1);
    atlas.addTexture(gone);
    const TextureRegion* place = atlas.findRegion(*gone);
    const size_t freeBefore = atlas.getFreeRects(0).size();
    atlas.removeTexture(1, true);
    EXPECT_EQ(atlas.findRegion(*gone), nullptr) << "the old texture no longer owns the place";
    EXPECT_EQ(atlas.getStats(), "size=64x64 cached=0 | nearest:layers=1 textures=0 free=3 inactive=1 | linear:layers=0 textures=0 free=0 inactive=0");

    const auto other = texture(16, 8, 2);
    atlas.addTexture(other);
    EXPECT_NE(atlas.findRegion(*other), place);
    const auto same = texture(16, 16, 3);
    const uint32_t serial = place->serial();
    atlas.addTexture(same);
    EXPECT_EQ(atlas.findRegion(*same), place);
    EXPECT_NE(place->serial(), serial) << "a new placement: quads made for the old one are told apart";
    EXPECT_FALSE(atlas.placementOf(*same).inAtlas()) << "not copied yet";
    EXPECT_EQ(atlas.getFreeRects(0).size(), freeBefore + 2) << "only the other size split free space";
    EXPECT_EQ(atlas.getStats(), "size=64x64 cached=2 | nearest:layers=1 textures=2 free=5 inactive=0 | linear:layers=0 textures=0 free=0 inactive=0");
}

TEST(TextureAtlas, GrowthStopsAtTheLayerCapAndTheRestStaysOut)
{
    TextureAtlas atlas(0, 64, false, 4096);
    std::vector<std::shared_ptr<drawpooltest::FakeTexture>> textures;
    const size_t fit = 4 * TextureAtlas::MaxLayersPerGroup;
    for (uint32_t id = 1; id <= fit + 1; ++id) {
        textures.push_back(texture(32, 32, id));
        atlas.addTexture(textures.back());
    }
    EXPECT_EQ(atlas.getLayerCount(0), TextureAtlas::MaxLayersPerGroup);
    for (size_t i = 0; i < fit; ++i)
        EXPECT_NE(atlas.findRegion(*textures[i]), nullptr) << i;
    EXPECT_EQ(atlas.findRegion(*textures.back()), nullptr);
}
