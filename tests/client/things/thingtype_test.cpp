#include <gtest/gtest.h>

#include <functional>

#include <client/base/gameconfig.h>
#include <client/things/thingtype.h>
#include <framework/core/filestream.h>
#include <framework/qvml/qvmldocument.h>

#include "datfixture.h"
#include "datreadertest.h"

using datfixture::Bytes;
using datfixture::Format;
using datfixture::FrameGroup;

TEST(ThingType, NewTypeIsNullWithItsDefaults)
{
    const ThingType type;
    EXPECT_TRUE(type.isNull());
    EXPECT_EQ(type.getCategory(), ThingInvalidCategory);
    EXPECT_EQ(type.getSize(), Size(-1, -1));
    EXPECT_EQ(type.getLight(), (Light{ 0, 215 }));
    EXPECT_FLOAT_EQ(type.getOpacity(), 1.0f);
    EXPECT_EQ(type.getOpaque(), -1);
    EXPECT_EQ(type.getMarketData(), MarketData{});
    EXPECT_TRUE(type.getName().empty() && type.getDescription().empty() && type.getCustomImage().empty());
    EXPECT_TRUE(type.getNpcSaleData().empty() && type.getRestrictVocation().empty());
    EXPECT_EQ(type.getProficiencyId() + type.getImbueSlots() + type.getClassification(), 0u);
    EXPECT_EQ(type.getFlags(), 0u);
    EXPECT_EQ(type.getAnimationPhases(), 0);
    EXPECT_EQ(type.getIdleAnimationPhases(), 0);
    EXPECT_FALSE(type.isLoading());
    EXPECT_EQ(thingattr::categoryName(ThingCategoryMissile), "missile");
    EXPECT_EQ(thingattr::categoryName(7), "unknown");
}

TEST(ThingType, AttributesWithoutABitSetNothing)
{
    for (const int code : { 38, 45, 250, 253, 255 })
        EXPECT_EQ(thingattr::flag(static_cast<uint8_t>(code)), 0u) << code;
    EXPECT_EQ(thingattr::flag(ThingAttrGround), 1u);
    EXPECT_EQ(thingattr::flag(ThingAttrWritableOnce), 1u << 10);
    EXPECT_EQ(thingattr::flag(ThingAttrTopEffect), uint64_t{ 1 } << 43);
    EXPECT_EQ(thingattr::flag(ThingAttrDecoKit), uint64_t{ 1 } << 45);
    EXPECT_EQ(thingattr::flag(ThingAttrFloorChange), uint64_t{ 1 } << 48);
    EXPECT_EQ(thingattr::flag(ThingAttrChargeable), uint64_t{ 1 } << 9);
}

namespace
{
    struct RemapCase
    {
        const char* name;
        uint16_t version;
        Bytes attributes;
        std::function<void(const ThingType&)> check;
        bool negativeOffset = false;
    };
}

// Each version band stores its own codes; the reader remaps them and reads
// exactly the values the remapped code carries (a wrong length fails the record).
TEST_F(DatReaderTest, AttributeCodesOfEveryVersionBand)
{
    const std::vector<RemapCase> cases = {
        { "1000: 16 is no-move-animation, no flag", 1000, Bytes().u8(16), [](const ThingType& t) { EXPECT_EQ(t.getFlags(), 0u); EXPECT_FALSE(t.hasAttribute(ThingAttrNoMoveAnimation)); } },
        { "1000: 254 is usable", 1000, Bytes().u8(254), [](const ThingType& t) { EXPECT_TRUE(t.isUsable()); EXPECT_FALSE(t.isChargeable()); } },
        { "1000: 35 reads a default action", 1000, Bytes().u8(35).u16(3), [](const ThingType& t) { EXPECT_EQ(t.getDefaultAction(), 3); EXPECT_EQ(t.getFlags(), uint64_t{ 1 } << 44); } },
        { "1000: 17 is pickupable", 1000, Bytes().u8(17), [](const ThingType& t) { EXPECT_TRUE(t.isPickupable()); } },
        { "1000: 22 is light", 1000, Bytes().u8(22).u16(7).u16(300), [](const ThingType& t) { EXPECT_EQ(t.getLight(), (Light{ 7, 44 })); } },
        { "1000: 15 stays not-pathable", 1000, Bytes().u8(15), [](const ThingType& t) { EXPECT_TRUE(t.isNotPathable()); } },
        { "860: 8 is writable", 860, Bytes().u8(8).u16(90), [](const ThingType& t) { EXPECT_TRUE(t.isWritable()); EXPECT_EQ(t.getMaxTextLength(), 90); } },
        { "860: 16 is pickupable", 860, Bytes().u8(16), [](const ThingType& t) { EXPECT_TRUE(t.isPickupable()); } },
        { "780: 8 reads nothing and sets nothing", 780, Bytes().u8(8), [](const ThingType& t) { EXPECT_EQ(t.getFlags(), 0u); } },
        { "780: 9 is writable", 780, Bytes().u8(9).u16(40), [](const ThingType& t) { EXPECT_TRUE(t.isWritable()); EXPECT_EQ(t.getMaxTextLength(), 40); } },
        { "780: 7 stays multi-use", 780, Bytes().u8(7), [](const ThingType& t) { EXPECT_TRUE(t.isMultiUse()); } },
        { "755: 23 is floor change", 755, Bytes().u8(23), [](const ThingType& t) { EXPECT_TRUE(t.hasFloorChange()); EXPECT_FALSE(t.isTranslucent()); } },
        { "755: 24 reads an unsigned displacement", 755, Bytes().u8(24).u16(65533).u16(4), [](const ThingType& t) { EXPECT_EQ(t.getDisplacement(), Point(65533, 4)); } },
        { "755 signed offsets: 24 reads a signed displacement", 755, Bytes().u8(24).u16(65533).u16(4), [](const ThingType& t) { EXPECT_EQ(t.getDisplacement(), Point(-3, 4)); }, true },
        { "740: 5 is multi-use", 740, Bytes().u8(5), [](const ThingType& t) { EXPECT_TRUE(t.isMultiUse()); EXPECT_FALSE(t.isForceUse()); } },
        { "740: 6 is force-use", 740, Bytes().u8(6), [](const ThingType& t) { EXPECT_TRUE(t.isForceUse()); EXPECT_FALSE(t.isMultiUse()); } },
        { "740: 16 reads a light", 740, Bytes().u8(16).u16(5).u16(6), [](const ThingType& t) { EXPECT_EQ(t.getLight(), (Light{ 5, 6 })); } },
        { "740: 20 is displacement (8, 8) with no value", 740, Bytes().u8(20), [](const ThingType& t) { EXPECT_EQ(t.getDisplacement(), Point(8, 8)); EXPECT_TRUE(t.hasDisplacement()); } },
        { "740: 17 is floor change, 18 full ground", 740, Bytes().u8(17).u8(18), [](const ThingType& t) { EXPECT_TRUE(t.hasFloorChange()); EXPECT_TRUE(t.isFullGround()); } },
        { "740: 19 reads an elevation", 740, Bytes().u8(19).u16(16), [](const ThingType& t) { EXPECT_EQ(t.getElevation(), 16); } },
        { "740: 22 reads a minimap colour, 28 animate always", 740, Bytes().u8(22).u16(210).u8(28), [](const ThingType& t) { EXPECT_EQ(t.getMinimapColor(), 210); EXPECT_TRUE(t.isAnimateAlways()); } },
        { "740: 0 reads a ground speed", 740, Bytes().u8(0).u16(150), [](const ThingType& t) { EXPECT_TRUE(t.isGround()); EXPECT_EQ(t.getGroundSpeed(), 150); } },
        { "710: codes stay", 710, Bytes().u8(5).u8(21).u16(2).u16(3), [](const ThingType& t) { EXPECT_TRUE(t.isStackable()); EXPECT_EQ(t.getLight(), (Light{ 2, 3 })); } },
        { "710: 24 is displacement (8, 8)", 710, Bytes().u8(24), [](const ThingType& t) { EXPECT_EQ(t.getDisplacement(), Point(8, 8)); } },
        { "1098: raw 34 is market data", 1098, Bytes().u8(34).u16(260).u16(3031).u16(3032).text("gold coin").u16(5).u16(8),
          [](const ThingType& t) {
              EXPECT_TRUE(t.isMarketable());
              EXPECT_EQ(t.getMarketData(), (MarketData{ "gold coin", 4, 8, 5, 3032, 3031 }));
          } },
        { "1098: raw 33 is cloth, 30 lens help, 9 writable once", 1098, Bytes().u8(33).u16(3).u8(30).u16(1100).u8(9).u16(20),
          [](const ThingType& t) {
              EXPECT_EQ(t.getClothSlot(), 3);
              EXPECT_EQ(t.getLensHelp(), static_cast<uint8_t>(1100));
              EXPECT_TRUE(t.isWritableOnce());
              EXPECT_FALSE(t.isWritable());
          } },
    };
    for (const RemapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Format format;
        format.version = c.version;
        format.animators = false;
        useFormat(format, c.negativeOffset);
        // The sprite after the attributes proves that exactly their bytes were read.
        FrameGroup group;
        group.sprites = { 77 };
        const auto type = read(Bytes().record(c.attributes, { group }, m_format));
        EXPECT_EQ(type->getSprites(), std::vector<uint32_t>{ 77 });
        c.check(*type);
    }
}

TEST_F(DatReaderTest, SpriteIdsAreSixteenOrThirtyTwoBits)
{
    FrameGroup group;
    group.layers = 2;
    group.sprites = { 70000, 3 };
    Format format;
    useFormat(format);
    EXPECT_EQ(read(Bytes().record(Bytes(), { group }, m_format))->getSprites(), (std::vector<uint32_t>{ 70000, 3 }));
    format.spritesU32 = false;
    useFormat(format);
    EXPECT_EQ(read(Bytes().record(Bytes(), { group }, m_format))->getSprites(), (std::vector<uint32_t>{ 70000 & 0xFFFF, 3 }));
}

TEST_F(DatReaderTest, PatternZIsInTheFileFrom755)
{
    FrameGroup group;
    group.width = 2;
    group.realSize = 40;
    group.patternZ = 2;
    Format format;
    format.version = 755;
    useFormat(format);
    auto type = read(Bytes().record(Bytes(), { group }, m_format));
    EXPECT_EQ(type->getNumPatternZ(), 2);
    EXPECT_EQ(type->getRealSize(), 40);
    EXPECT_EQ(type->getSprites().size(), 4u);
    format.version = 750;
    useFormat(format);
    type = read(Bytes().record(Bytes(), { group }, m_format));
    EXPECT_EQ(type->getNumPatternZ(), 1);
    EXPECT_EQ(type->getSprites().size(), 2u);
}

TEST_F(DatReaderTest, LimitsOfSpritesAndAttributes)
{
    useFormat(Format{});
    FrameGroup full;
    full.width = 8;
    full.height = 8;
    full.phases = 64; // 4096 ids
    EXPECT_EQ(read(Bytes().record(Bytes(), { full }, m_format))->getSprites().size(), 4096u);

    FrameGroup over = full;
    over.phases = 65;
    EXPECT_EQ(failure(Bytes().record(Bytes(), { over }, m_format)), "a thing type has more than 4096 sprites");
    // The count is taken in 64 bits: 128 x 128 x 128 x 128 x 16 ids are 2^32, which 32 bits would read as none.
    Bytes hugeRecord;
    hugeRecord.u8(255).u8(128).u8(128).u8(64).u8(128).u8(128).u8(16).u8(1).u8(1);
    EXPECT_EQ(failure(hugeRecord), "a thing type has more than 4096 sprites");

    Bytes attributes254;
    for (int i = 0; i < 254; ++i)
        attributes254.u8(ThingAttrStackable);
    EXPECT_TRUE(read(Bytes().record(attributes254, m_format))->isStackable());
    Bytes codes255;
    for (int i = 0; i < 255; ++i)
        codes255.u8(ThingAttrOnTop);
    EXPECT_EQ(failure(codes255), "corrupt data (id: 100, category: 0, count: 255, lastAttr: 3)");
    // The noted code of a dropped attribute is the one reported.
    Format old;
    old.version = 780;
    useFormat(old);
    Bytes dropped255;
    for (int i = 0; i < 255; ++i)
        dropped255.u8(8);
    EXPECT_EQ(failure(dropped255), "corrupt data (id: 100, category: 0, count: 255, lastAttr: 254)");
}

TEST_F(DatReaderTest, RefusesRecordsThatRunPastTheEnd)
{
    useFormat(Format{});
    FrameGroup group;
    group.layers = 3;
    const std::string whole = Bytes().record(Bytes(), { group }, m_format).str();
    EXPECT_EQ(failure(Bytes().raw(whole.substr(0, whole.size() - 1))), "sprite ids run past the end of the file");
    EXPECT_NE(failure(Bytes().raw(whole.substr(0, 3))), "");
    EXPECT_NE(failure(Bytes().u8(ThingAttrGround)), "");

    // An animator that announces more phases than the file holds.
    Bytes animated;
    animated.u8(255).u8(1).u8(1).u8(1).u8(1).u8(1).u8(1).u8(200).u8(0).u32(0).u8(0).u32(100);
    EXPECT_EQ(failure(animated), "animation durations run past the end of the file");
}

TEST_F(DatReaderTest, CreatureGroupsAreReadAndSmallerOnesPadded)
{
    Format format;
    format.groupTypes = true;
    useFormat(format);
    FrameGroup idle;
    idle.sprites = { 5 };
    FrameGroup moving;
    moving.type = 1;
    moving.width = 2;
    moving.height = 2;
    moving.phases = 2;
    moving.animator = datfixture::AnimatorRecord{ 1, 0, 0, { { 100, 100 }, { 200, 300 } } };
    const auto type = read(Bytes().record(Bytes(), { idle, moving }, m_format, true), ThingCategoryCreature);
    EXPECT_EQ(type->getSize(), Size(2, 2));
    EXPECT_EQ(type->getAnimationPhases(), 2);
    EXPECT_EQ(type->getIdleAnimationPhases(), 1);
    ASSERT_NE(type->getAnimator(), nullptr);
    EXPECT_EQ(type->getIdleAnimator(), nullptr);
    EXPECT_FALSE(type->getAnimator()->isAsync());
    EXPECT_EQ(type->getAnimator()->getMinDuration(), 100);
    EXPECT_EQ(type->getAnimator()->getPhaseDurations()[1], (Animator::PhaseDuration{ 200, 300 }));
    EXPECT_EQ(type->getSprites(), (std::vector<uint32_t>{ 5, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(type->getPhaseTextureCount(), 0u) << "made on the first texture request";
    type->getTexture(0);
    EXPECT_EQ(type->getPhaseTextureCount(), 3u);

    // A smaller group of several frames is padded frame by frame.
    FrameGroup idleTwoPhases;
    idleTwoPhases.phases = 2;
    idleTwoPhases.sprites = { 5, 6 };
    const auto padded = read(Bytes().record(Bytes(), { idleTwoPhases, moving }, m_format, true), ThingCategoryCreature);
    EXPECT_EQ(std::vector<uint32_t>(padded->getSprites().begin(), padded->getSprites().begin() + 8), (std::vector<uint32_t>{ 5, 0, 0, 0, 6, 0, 0, 0 }));
    ASSERT_NE(padded->getIdleAnimator(), nullptr);

    // Groups of one size are kept as read; items never have group types.
    FrameGroup same = idle;
    same.type = 1;
    const auto kept = read(Bytes().record(Bytes(), { idle, same }, m_format, true), ThingCategoryCreature);
    EXPECT_EQ(kept->getSprites(), (std::vector<uint32_t>{ 5, 5 }));
    EXPECT_EQ(read(Bytes().record(Bytes(), m_format))->getSprites(), std::vector<uint32_t>{ 1 });
}

TEST_F(DatReaderTest, PaddingKeepsTheSpriteLimit)
{
    Format format;
    format.groupTypes = true;
    useFormat(format);
    FrameGroup idle;
    idle.phases = 200; // 200 frames of one cell
    idle.animator = datfixture::AnimatorRecord{};
    FrameGroup moving;
    moving.type = 1;
    moving.width = 8;
    moving.height = 8; // 200 padded frames of 64 cells
    EXPECT_EQ(failure(Bytes().record(Bytes(), { idle, moving }, m_format, true), ThingCategoryCreature),
              "a thing type has more than 4096 sprites");
}

TEST(ThingType, SpriteAndTextureIndices)
{
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.enableFeature(Bsq::GameSpritesU32);
    FrameGroup group;
    group.width = 2;
    group.height = 1;
    group.layers = 2;
    group.patternX = 3;
    group.phases = 2;
    Format format;
    format.animators = false;
    ThingType type;
    FileStream stream("i.dat", Bytes().record(Bytes(), { group }, format).str());
    type.unserialize(100, ThingCategoryItem, stream);
    g_gameFeatures.storeClientVersion(0);
    // Cells fastest, then layers, patterns, phases; the phase wraps.
    EXPECT_EQ(type.getSpriteIndex(1, 0, 1, 2, 0, 0, 1), 1 + 2 * (0 + 1 * (1 + 2 * (2 + 3 * (0 + 1 * (0 + 1 * 1))))));
    EXPECT_EQ(type.getSpriteIndex(0, 0, 0, 0, 0, 0, 2), 0);
    EXPECT_EQ(type.getSpriteIndex(-1, -1, 1, 1, 0, 0, 1), 1 + 2 * (1 + 3 * 1));
    EXPECT_EQ(type.getTextureIndex(1, 2, 0, 0), 2 + 3 * (0 + 1 * (0 + 1 * 1)));
    EXPECT_FALSE(type.isTall());
}

TEST(ThingType, MeanPricePathableAndOverrides)
{
    g_gameFeatures.storeClientVersion(1098);
    Format format;
    format.animators = false;
    format.spritesU32 = false;
    const auto readItem = [&](uint16_t id, const Bytes& attributes) {
        auto type = std::make_shared<ThingType>();
        FileStream stream("i.dat", Bytes().record(attributes, format).str());
        type->unserialize(id, ThingCategoryItem, stream);
        return type;
    };
    EXPECT_EQ(readItem(3043, Bytes())->getMeanPrice(), 10000);
    EXPECT_EQ(readItem(3035, Bytes())->getMeanPrice(), 100);
    EXPECT_EQ(readItem(200, Bytes())->getMeanPrice(), 0);
    const std::vector<NPCData> traders = { { "a", "", 0, 10, 0, "" }, { "b", "", 0, 15, 0, "" } };
    const auto traded = readItem(200, Bytes());
    traded->editDetails().npcData = traders;
    EXPECT_EQ(traded->getMeanPrice(), 12);
    const auto fixed = readItem(3043, Bytes());
    fixed->editDetails().npcData = traders;
    EXPECT_EQ(fixed->getMeanPrice(), 10000);

    // Raw 31 is full ground in this version band.
    const auto type = readItem(200, Bytes().u8(ThingAttrNotPathable).u8(31));
    ASSERT_TRUE(type->isFullGround());
    type->setPathable(true);
    EXPECT_FALSE(type->isNotPathable());
    type->setPathable(false);
    EXPECT_TRUE(type->isNotPathable());

    const auto document = QVMLDocument::parseText("200\n  opacity: 0.5\n  image: /images/x\n  full-ground: true\n  other: 1\n", "t.qvml");
    type->unserializeQvml(document->children().front());
    EXPECT_FLOAT_EQ(type->getOpacity(), 0.5f);
    EXPECT_EQ(type->getCustomImage(), "/images/x");
    EXPECT_FALSE(type->isFullGround());
    type->unserializeQvml(QVMLDocument::parseText("200\n  full-ground: false\n", "t.qvml")->children().front());
    EXPECT_TRUE(type->isFullGround());
    EXPECT_THROW(type->unserializeQvml(QVMLDocument::parseText("200\n  full-ground: yes\n", "t.qvml")->children().front()), std::exception);
    g_gameFeatures.storeClientVersion(0);
}
