#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <protobuf/appearances.pb.h>
#include <protobuf/sounds.pb.h>
#include <protobuf/staticdata.pb.h>

namespace appearances = brisquel::protobuf::appearances;
namespace staticdata = brisquel::protobuf::staticdata;
namespace sounds = brisquel::protobuf::sounds;

namespace
{
    std::string varint(uint64_t value)
    {
        std::string out;
        do {
            const auto low = static_cast<char>(value & 0x7f);
            value >>= 7;
            out.push_back(value ? static_cast<char>(low | 0x80) : low);
        } while (value);
        return out;
    }

    std::string varintField(int number, uint64_t value) { return varint(uint64_t(number) << 3) + varint(value); }

    std::string bytesField(int number, const std::string& bytes)
    {
        return varint(uint64_t(number) << 3 | 2) + varint(bytes.size()) + bytes;
    }

    template<typename Message>
    Message parse(const std::string& bytes)
    {
        Message message;
        EXPECT_TRUE(message.ParseFromString(bytes));
        return message;
    }
}

// The schema files as declared: a different count of messages, enumerations
// or fields means a schema changed. Each asks for the lite runtime, the only
// one the program links, and none imports another: their classes' defaults
// are set up at start-up in an order the linker picks.
TEST(AssetSchemas, TheSchemaFilesAreTheDeclaredOnes)
{
    struct Schema
    {
        const char* file;
        int messages;
        int enumerations;
        int fields;
    };
    for (const Schema& schema : { Schema{ "appearances.proto", 30, 7, 144 }, Schema{ "staticdata.proto", 8, 0, 36 },
                                  Schema{ "sounds.proto", 11, 3, 33 } }) {
        std::ifstream in(std::string(BRISQUEL_SOURCE_DIR) + "/src/protobuf/" + schema.file);
        ASSERT_TRUE(in) << schema.file;
        int messages = 0;
        int enumerations = 0;
        int fields = 0;
        bool lite = false;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            messages += word == "message";
            enumerations += word == "enum";
            fields += word == "optional" || word == "repeated" || word == "required";
            lite |= line == "option optimize_for = LITE_RUNTIME;";
            EXPECT_NE(word, "import") << schema.file;
        }
        EXPECT_EQ(messages, schema.messages) << schema.file;
        EXPECT_EQ(enumerations, schema.enumerations) << schema.file;
        EXPECT_EQ(fields, schema.fields) << schema.file;
        EXPECT_TRUE(lite) << schema.file;
    }
    int soundEffectTypes = 0;
    for (int value = sounds::ESoundEffectType_MIN; value <= sounds::ESoundEffectType_MAX; ++value)
        soundEffectTypes += sounds::ESoundEffectType_IsValid(value);
    EXPECT_EQ(soundEffectTypes, 335);
    EXPECT_EQ(sounds::ESoundEffectType_Name(sounds::SOUND_EFFECT_TYPE_Silence), "SOUND_EFFECT_TYPE_Silence");
}

TEST(AssetSchemas, AbsentFieldsReadTheirDefaults)
{
    const auto catalogue = parse<appearances::Appearances>("");
    EXPECT_EQ(catalogue.object_size() + catalogue.outfit_size() + catalogue.effect_size() + catalogue.missile_size(), 0);
    EXPECT_FALSE(catalogue.has_special_meaning_appearance_ids());

    const auto appearance = parse<appearances::Appearance>(varintField(1, 7));
    EXPECT_FALSE(appearance.has_flags());
    EXPECT_FALSE(appearance.flags().has_market());
    // Enumerations without a value 0 read their first value.
    EXPECT_EQ(appearance.flags().market().category(), appearances::ITEM_CATEGORY_ARMORS);
    const auto info = parse<appearances::SpriteInfo>("");
    EXPECT_EQ(info.animation().loop_type(), appearances::ANIMATION_LOOP_TYPE_PINGPONG);
    EXPECT_FALSE(info.animation().has_loop_type());
    const auto hook = parse<appearances::AppearanceFlags>(bytesField(21, ""));
    EXPECT_TRUE(hook.has_hook());
    EXPECT_EQ(hook.hook().south(), appearances::HOOK_TYPE_SOUTH);
    EXPECT_EQ(hook.hook().east(), appearances::HOOK_TYPE_SOUTH);

    const auto infinite = parse<appearances::SpriteAnimation>(varintField(4, 0));
    EXPECT_TRUE(infinite.has_loop_type());
    EXPECT_EQ(infinite.loop_type(), appearances::ANIMATION_LOOP_TYPE_INFINITE);
    // -1 travels as ten bytes.
    EXPECT_EQ(parse<appearances::SpriteAnimation>(varintField(4, uint64_t(-1))).loop_type(),
              appearances::ANIMATION_LOOP_TYPE_PINGPONG);

    const auto creature = parse<staticdata::Creature>(bytesField(2, "rat"));
    EXPECT_FALSE(creature.has_outfit());
    EXPECT_EQ(creature.raceid(), 0u);
    EXPECT_EQ(creature.outfit().looktype(), 0);
    const auto effect = parse<sounds::NumericSoundEffect>(varintField(1, 3));
    EXPECT_FALSE(effect.has_random_pitch());
    EXPECT_EQ(effect.random_pitch().min_value(), 0.0f);
}

// Closed enumerations: numbers they do not know go to the unknown fields.
TEST(AssetSchemas, UnknownEnumValuesAndFieldsAreKeptAside)
{
    const auto market = parse<appearances::AppearanceFlagMarket>(varintField(1, 32) + varintField(5, 7) +
                                                                 varintField(5, 10));
    EXPECT_FALSE(market.has_category());
    EXPECT_EQ(market.category(), appearances::ITEM_CATEGORY_ARMORS);
    ASSERT_EQ(market.restrict_to_profession_size(), 1);
    EXPECT_EQ(market.restrict_to_profession(0), appearances::PLAYER_PROFESSION_PROMOTED);
    EXPECT_FALSE(market.unknown_fields().empty());

    const auto flags = parse<appearances::AppearanceFlags>(varintField(66, 1) + varintField(2, 1));
    EXPECT_TRUE(flags.clip());

    const auto effect = parse<sounds::NumericSoundEffect>(varintField(2, 25));
    EXPECT_FALSE(effect.has_numeric_sound_type());
    EXPECT_EQ(effect.numeric_sound_type(), sounds::NUMERIC_SOUND_TYPE_UNKNOWN);
    const auto music = parse<sounds::MusicTemplate>(varintField(3, 4) + varintField(99, 1));
    EXPECT_FALSE(music.has_music_type());
    EXPECT_EQ(music.music_type(), sounds::MUSIC_TYPE_UNKNOWN);
}

TEST(AssetSchemas, PackedAndUnpackedRepeatsReadAlike)
{
    const std::string unpacked = varintField(5, 3) + varintField(5, 300) + varintField(5, 1);
    const std::string packed = bytesField(5, varint(3) + varint(300) + varint(1));
    const auto a = parse<appearances::SpriteInfo>(unpacked);
    const auto b = parse<appearances::SpriteInfo>(packed);
    ASSERT_EQ(a.sprite_id_size(), 3);
    EXPECT_EQ(std::vector<uint32_t>(a.sprite_id().begin(), a.sprite_id().end()),
              std::vector<uint32_t>(b.sprite_id().begin(), b.sprite_id().end()));
    EXPECT_EQ(b.sprite_id(1), 300u);
    // Written unpacked, one tag each.
    EXPECT_EQ(b.SerializeAsString(), unpacked);

    // Mixed in one message, file order kept.
    const auto mixed = parse<sounds::RandomSoundEffect>(varintField(1, 9) + bytesField(1, varint(8) + varint(7)));
    EXPECT_EQ(std::vector<uint32_t>(mixed.random_sound_id().begin(), mixed.random_sound_id().end()),
              (std::vector<uint32_t>{ 9, 8, 7 }));

    // Negative outfit numbers survive their ten-byte form.
    const auto outfit = parse<staticdata::Outfit>(varintField(1, uint64_t(-5)));
    EXPECT_EQ(outfit.looktype(), -5);
}

TEST(AssetSchemas, TruncatedInputFails)
{
    appearances::Appearances catalogue;
    const std::string appearance = bytesField(1, varintField(1, 100) + bytesField(4, "torch"));
    ASSERT_TRUE(catalogue.ParseFromString(appearance));
    EXPECT_EQ(catalogue.object(0).name(), "torch");
    EXPECT_FALSE(catalogue.ParseFromString(appearance.substr(0, appearance.size() - 2)));
    EXPECT_FALSE(catalogue.ParseFromString("\x08\xff")); // a varint cut short
    staticdata::Staticdata data;
    EXPECT_FALSE(data.ParseFromString(bytesField(1, bytesField(2, "cut")).substr(0, 4)));
    sounds::Sounds catalogueOfSounds;
    EXPECT_FALSE(catalogueOfSounds.ParseFromString(std::string("\x00", 1))); // field number 0
}
