#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <framework/stdext/logger.h>

#include "soundmanagerfixture.h"
#include <protobuf/sounds.pb.h>

#include "support/lastlogmessage.h"

namespace
{
    namespace proto = brisquel::protobuf::sounds;

    using testsupport::lastLogMessage;

    proto::Sounds firstBank()
    {
        proto::Sounds bank;
        auto* sound = bank.add_sound();
        sound->set_id(1);
        sound->set_filename("click.ogg");
        sound = bank.add_sound();
        sound->set_id(2);
        sound->set_filename("bell.ogg");

        auto* random = bank.add_numeric_sound_effect();
        random->set_id(10);
        random->set_numeric_sound_type(proto::NUMERIC_SOUND_TYPE_UI);
        random->mutable_random_sound_effect()->add_random_sound_id(2);
        random->mutable_random_sound_effect()->add_random_sound_id(1);
        auto* simple = bank.add_numeric_sound_effect();
        simple->set_id(11);
        simple->mutable_simple_sound_effect()->set_sound_id(2);
        bank.add_numeric_sound_effect()->set_id(12);
        auto* repeated = bank.add_numeric_sound_effect();
        repeated->set_id(11);
        repeated->mutable_simple_sound_effect()->set_sound_id(1);

        auto* near = bank.add_ambience_object_stream();
        near->set_id(20);
        near->add_counted_appearance_types(500);
        near->add_counted_appearance_types(501);
        auto* far = bank.add_ambience_object_stream();
        far->set_id(21);
        far->add_counted_appearance_types(500);
        far->set_max_sound_distance(12);
        auto* huge = bank.add_ambience_object_stream();
        huge->set_id(22);
        huge->set_max_sound_distance(100000);

        bank.add_music_template()->set_id(30);
        return bank;
    }
}

TEST_F(SoundManagerTest, CatalogueFromTheIndex)
{
    writeFile("things/sounds-1.dat", firstBank().SerializeAsString());
    writeFile("things/catalog-sound.json",
              R"([{"type":"appearances","file":"nope.dat"},{"type":"sounds","file":"sounds-1.dat","extra":1}])");
    ASSERT_TRUE(g_sounds.loadClientFiles("/things/"));
    EXPECT_THAT(lastLogMessage(), testing::HasSubstr("repeats ids"));

    const auto& catalogue = g_sounds.getCatalogue();
    EXPECT_EQ(g_sounds.getAudioFileNameById(2), "bell.ogg");
    EXPECT_EQ(g_sounds.getAudioFileNameById(3), "");
    EXPECT_EQ(g_sounds.getRandomSoundIds(10), (std::vector<uint32_t>{ 2, 1 }));
    EXPECT_EQ(g_sounds.getRandomSoundIds(11), (std::vector<uint32_t>{ 2 })) << "the first record of an id is kept";
    EXPECT_TRUE(g_sounds.getRandomSoundIds(12).empty());
    EXPECT_TRUE(g_sounds.getRandomSoundIds(99).empty());
    EXPECT_EQ(catalogue.getSoundEffectType(10), proto::NUMERIC_SOUND_TYPE_UI);

    // Distance 0 becomes 8; a far larger one is clamped.
    EXPECT_EQ(catalogue.getItemAmbiences().at(20).maxSoundDistance, 8u);
    EXPECT_EQ(catalogue.getItemAmbiences().at(21).maxSoundDistance, 12u);
    EXPECT_EQ(catalogue.getItemAmbiences().at(22).maxSoundDistance, SoundCatalogue::MaxItemAmbientDistance);
    EXPECT_EQ(catalogue.getMaxItemAmbientDistance(), SoundCatalogue::MaxItemAmbientDistance);
    EXPECT_EQ(catalogue.getItemAmbiencesByAppearance().at(500), (std::vector<uint32_t>{ 20, 21 }));
    EXPECT_TRUE(g_sounds.isAllAmbientsRefreshDue());

    // A second bank replaces the effects and keeps the audio names.
    proto::Sounds second;
    auto* sound = second.add_sound();
    sound->set_id(2);
    sound->set_filename("gong.ogg");
    second.add_numeric_sound_effect()->set_id(40);
    writeFile("things/sounds-2.dat", second.SerializeAsString());
    ASSERT_TRUE(g_sounds.loadSoundbank("/things/", "sounds-2.dat"));
    EXPECT_EQ(g_sounds.getAudioFileNameById(1), "click.ogg");
    EXPECT_EQ(g_sounds.getAudioFileNameById(2), "gong.ogg");
    EXPECT_TRUE(g_sounds.getRandomSoundIds(10).empty());
    EXPECT_TRUE(catalogue.getItemAmbiences().empty());
    EXPECT_EQ(catalogue.getSoundEffects().count(40), 1u);
}

TEST_F(SoundManagerTest, CatalogueFailures)
{
    int clientVersion = 1300;
    g_sounds.setClientVersionSource([&] { return clientVersion; });
    EXPECT_FALSE(g_sounds.loadClientFiles("/missing/"));
    EXPECT_THAT(lastLogMessage(), testing::HasSubstr("Failed to load '/missing/' (Sounds): "));

    writeFile("bad/catalog-sound.json", "[1]");
    clientVersion = 1290;
    const std::string before = lastLogMessage();
    EXPECT_FALSE(g_sounds.loadClientFiles("/bad/"));
    EXPECT_EQ(lastLogMessage(), before) << "older clients fail quietly";

    // A sounds file that does not parse keeps the tables.
    writeFile("things/good.dat", firstBank().SerializeAsString());
    ASSERT_TRUE(g_sounds.loadSoundbank("/things/", "good.dat"));
    writeFile("things/broken.dat", std::string("\xff\xff\xff\xff garbage", 13));
    EXPECT_FALSE(g_sounds.loadSoundbank("/things/", "broken.dat"));
    EXPECT_THAT(lastLogMessage(), testing::HasSubstr("Failed to load soundbank 'broken.dat': "));
    EXPECT_EQ(g_sounds.getRandomSoundIds(10).size(), 2u);

    // Oversized lists are refused whole.
    proto::Sounds oversized;
    auto* effect = oversized.add_numeric_sound_effect();
    effect->set_id(50);
    for (int i = 0; i <= SoundCatalogue::MaxListLength; ++i)
        effect->mutable_random_sound_effect()->add_random_sound_id(static_cast<uint32_t>(i));
    writeFile("things/oversized.dat", oversized.SerializeAsString());
    EXPECT_FALSE(g_sounds.loadSoundbank("/things/", "oversized.dat"));
    EXPECT_THAT(lastLogMessage(), testing::HasSubstr("too many random sounds"));
    EXPECT_EQ(g_sounds.getRandomSoundIds(10).size(), 2u);
}

TEST_F(SoundManagerTest, SoundPathsFollowTheProtocolVersion)
{
    int version = 0;
    g_sounds.setProtocolVersionSource([&] { return version; });
    EXPECT_EQ(g_sounds.getSoundPath("N"), "N");
    version = 1340;
    EXPECT_EQ(g_sounds.getSoundPath("N"), "/sounds/1340/N");
    EXPECT_EQ(g_sounds.resolveSoundFile(g_sounds.getSoundPath("N")), "/sounds/1340/N.ogg");
}
