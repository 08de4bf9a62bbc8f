#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <client/base/gamefeatures.h>

TEST(GameFeatures, BitsAcrossTheWordsAndTheEndOfTheSet)
{
    GameFeatures features;
    for (size_t bit : { 0u, 63u, 64u, 127u, 128u, 137u }) {
        features.enableFeature(bit);
        EXPECT_TRUE(features.getFeature(bit)) << bit;
        EXPECT_FALSE(features.getFeature(bit == 0 ? 1 : bit - 1)) << bit;
        features.disableFeature(bit);
        EXPECT_FALSE(features.getFeature(bit)) << bit;
    }
    try {
        features.setFeature(138, true);
        FAIL() << "feature 138 was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "invalid bitset position");
    }
}

TEST(GameFeatures, TheClientVersionClearsTheFeaturesAndTheProtocolVersionKeepsThem)
{
    GameFeatures features;
    features.enableFeature(5);
    features.storeProtocolVersion(1100);
    EXPECT_TRUE(features.getFeature(5));
    features.storeClientVersion(1100);
    EXPECT_FALSE(features.getFeature(5));
    EXPECT_EQ(features.getClientVersion(), 1100);
}

TEST(GameFeatures, TheCatalogueFromProtocol1281UnlessTheDatFileStays)
{
    GameFeatures features;
    features.storeProtocolVersion(1280);
    EXPECT_FALSE(features.isUsingProtobuf());
    features.storeProtocolVersion(1281);
    EXPECT_TRUE(features.isUsingProtobuf());
    features.enableFeature(Bsq::GameDatWithAppearances);
    EXPECT_FALSE(features.isUsingProtobuf());
}
