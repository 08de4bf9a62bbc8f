#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <client/things/spriteappearances.h>
#include <client/things/thingtypemanager.h>

#include "cataloguefixture.h"
#include "datfixture.h"
#include "spritefixtures.h"
#include "support/lastlogmessage.h"
#include "thingtypemanagertest.h"

using cataloguefixture::Catalogue;
using cataloguefixture::setLayout;
using testsupport::lastLogMessage;
namespace appearances = brisquel::protobuf::appearances;

namespace
{
    class CatalogueTest : public ThingTypeManagerTest
    {
    protected:
        void TearDown() override
        {
            g_spriteAppearances.unload();
            g_spriteAppearances.setPath("");
            ThingTypeManagerTest::TearDown();
        }

        // The catalogue written to /<folder>/ of the mounted work directory.
        void write(const Catalogue& catalogue, const std::string& folder = "cat")
        {
            catalogue.write(m_work.path() / folder);
        }

        const ThingTypePtr& item(uint16_t id) { return g_things.getThingType(id, ThingCategoryItem); }
    };

    // What a load replaces, to tell that a failed one replaced nothing.
    struct LoadedState
    {
        std::array<ThingTypeList, ThingLastCategory> thingTypes;
        std::vector<SpriteSheetPtr> sheets;
        int32_t spritesCount;
        std::string path, hash;
        bool loaded;

        static LoadedState now()
        {
            LoadedState state{ {}, g_spriteAppearances.getSheets(), g_spriteAppearances.getSpritesCount(),
                               g_spriteAppearances.getPath(), g_things.getAssetsHash(), g_things.isDatLoaded() };
            for (size_t category = 0; category < ThingLastCategory; ++category)
                state.thingTypes[category] = g_things.getThingTypes(static_cast<ThingCategory>(category));
            return state;
        }

        bool operator==(const LoadedState&) const = default;
    };

    // Item 100 with two sheets, the first clamped to what its layout holds.
    Catalogue smallCatalogue()
    {
        Catalogue catalogue;
        catalogue.sheets = { { "a.bmp.lzma", 0, 1, 200, {} }, { "b.bmp.lzma", 3, 145, 180, {} } };
        catalogue.add(*catalogue.appearances.mutable_object(), 100).set_name("a torch");
        catalogue.add(*catalogue.appearances.mutable_outfit(), 2, 150);
        catalogue.add(*catalogue.appearances.mutable_effect(), 1);
        return catalogue;
    }
}

TEST_F(CatalogueTest, LoadsThingTypesSheetsAndHash)
{
    Catalogue catalogue = smallCatalogue();
    catalogue.sheets[0].contents = spritefixtures::writeSheet(spritefixtures::writePatternBitmap());
    write(catalogue);
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));

    EXPECT_TRUE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getAssetsHash(), "c0ffee");
    ASSERT_EQ(g_spriteAppearances.getSheets().size(), 2u);
    EXPECT_EQ(g_spriteAppearances.getSheets()[0]->lastId, 144);
    EXPECT_EQ(g_spriteAppearances.getSheets()[1]->lastId, 180);
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 181);
    EXPECT_EQ(g_spriteAppearances.getPath(), "/cat/");
    // The sheets are read from the catalogue's directory.
    ASSERT_NE(g_spriteAppearances.getSpriteImage(1), nullptr);

    const size_t expectedSizes[] = { 101, 3, 2, 1 };
    for (size_t category = 0; category < ThingLastCategory; ++category)
        EXPECT_EQ(g_things.getThingTypes(static_cast<ThingCategory>(category)).size(), expectedSizes[category]);
    EXPECT_EQ(item(99), g_things.getNullThingType());
    const ThingTypePtr& torch = item(100);
    EXPECT_FALSE(torch->isNull());
    EXPECT_EQ(torch->getId(), 100);
    EXPECT_EQ(torch->getCategory(), ThingCategoryItem);
    EXPECT_EQ(torch->getName(), "a torch");
    EXPECT_EQ(torch->getSprites(), std::vector<uint32_t>{ 1 });
    EXPECT_EQ(torch->getSize(), Size(1, 1));
    // A 64 × 64 sprite is two cells of 32 pixels each way.
    const ThingTypePtr& outfit = g_things.getThingType(2, ThingCategoryCreature);
    EXPECT_EQ(outfit->getSize(), Size(2, 2));
    EXPECT_EQ(outfit->getCategory(), ThingCategoryCreature);
}

TEST_F(CatalogueTest, AnIndexWithoutSheetsLeavesOneSpriteAndADefaultHash)
{
    Catalogue catalogue;
    catalogue.add(*catalogue.appearances.mutable_object(), 3);
    write(catalogue);
    std::filesystem::remove(m_work.path() / "cat" / "assets.json.sha256");
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 1);
    EXPECT_TRUE(g_spriteAppearances.getSheets().empty());
    EXPECT_EQ(g_things.getAssetsHash(), "appearancesHash");
}

// The frame groups make the sprite list, the phases and the animators.
TEST_F(CatalogueTest, FrameGroupsGiveSpritesPhasesAndAnimators)
{
    Catalogue catalogue;
    // Three phases, each without a duration: every phase falls back to (1, 1).
    appearances::Appearance& animated = catalogue.add(*catalogue.appearances.mutable_object(), 1);
    setLayout(*animated.mutable_frame_group(0), 1, 1, 1, 1, 3, 10);
    for (appearances::SpritePhase& phase : *animated.mutable_frame_group(0)->mutable_sprite_info()->mutable_animation()->mutable_sprite_phase())
        phase.Clear();
    // One phase entry: no animator.
    appearances::Appearance& still = catalogue.add(*catalogue.appearances.mutable_object(), 2);
    still.mutable_frame_group(0)->mutable_sprite_info()->mutable_animation()->add_sprite_phase();
    // An idle group of one layer and a moving group of two: the idle group repeats its layer.
    appearances::Appearance& creature = catalogue.add(*catalogue.appearances.mutable_outfit(), 1, 20);
    appearances::FrameGroup& moving = *creature.add_frame_group();
    moving.set_fixed_frame_group(appearances::FIXED_FRAME_GROUP_OUTFIT_MOVING);
    setLayout(moving, 2, 1, 1, 1, 2, 30);
    appearances::SpriteAnimation& walk = *moving.mutable_sprite_info()->mutable_animation();
    walk.set_loop_type(appearances::ANIMATION_LOOP_TYPE_COUNTED);
    walk.set_loop_count(3);
    walk.mutable_sprite_phase(0)->set_duration_min(0);
    walk.mutable_sprite_phase(0)->set_duration_max(0);
    write(catalogue);
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));

    const ThingTypePtr& first = item(1);
    EXPECT_EQ(first->getSprites(), (std::vector<uint32_t>{ 10, 11, 12 }));
    EXPECT_EQ(first->getAnimationPhases(), 3);
    ASSERT_NE(first->getIdleAnimator(), nullptr);
    EXPECT_EQ(first->getIdleAnimator()->getPhaseDurations(), std::vector<Animator::PhaseDuration>(3, { 1, 1 }));
    EXPECT_EQ(first->getIdleAnimator()->getLoopType(), 0);

    const ThingTypePtr& second = item(2);
    EXPECT_EQ(second->getAnimationPhases(), 1);
    EXPECT_EQ(second->getAnimator(), nullptr);
    EXPECT_EQ(second->getIdleAnimator(), nullptr);

    const ThingTypePtr& outfit = g_things.getThingType(1, ThingCategoryCreature);
    EXPECT_EQ(outfit->getLayers(), 2);
    EXPECT_EQ(outfit->getSprites(), (std::vector<uint32_t>{ 20, 20, 30, 31, 32, 33 }));
    ASSERT_NE(outfit->getAnimator(), nullptr);
    EXPECT_EQ(outfit->getIdleAnimator(), nullptr);
    // An untimed phase takes the first timed one's durations.
    EXPECT_EQ(outfit->getAnimator()->getPhaseDurations(), (std::vector<Animator::PhaseDuration>{ { 100, 100 }, { 100, 100 } }));
    EXPECT_EQ(outfit->getAnimator()->getLoopType(), 1);
    EXPECT_EQ(outfit->getAnimator()->getLoopCount(), 3);
    EXPECT_EQ(outfit->getIdleAnimationPhases(), 1);
}

TEST_F(CatalogueTest, FlagsSetTheirBitsAndValues)
{
    struct Case
    {
        const char* name;
        std::function<void(appearances::AppearanceFlags&)> set;
        std::function<bool(const ThingType&)> check;
    };
    const std::vector<Case> cases = {
        { "bank", [](auto& f) { f.mutable_bank()->set_waypoints(150); },
          [](const ThingType& t) { return t.isGround() && t.getGroundSpeed() == 150; } },
        { "bottom false", [](auto& f) { f.set_bottom(false); }, [](const ThingType& t) { return t.isOnBottom(); } },
        { "top false", [](auto& f) { f.set_top(false); }, [](const ThingType& t) { return t.isOnTop(); } },
        { "container false", [](auto& f) { f.set_container(false); }, [](const ThingType& t) { return !t.isContainer(); } },
        { "cumulative", [](auto& f) { f.set_cumulative(true); }, [](const ThingType& t) { return t.isStackable(); } },
        { "write once", [](auto& f) { f.mutable_write_once()->set_max_text_length_once(300); },
          [](const ThingType& t) { return t.isWritableOnce() && t.getMaxTextLength() == 300; } },
        { "hook east", [](auto& f) { f.mutable_hook()->set_east(appearances::HOOK_TYPE_EAST); },
          [](const ThingType& t) { return t.isHookEast() && !t.isHookSouth(); } },
        { "light", [](auto& f) { f.mutable_light()->set_brightness(7); f.mutable_light()->set_color(215); },
          [](const ThingType& t) { return t.hasLight() && t.getLight().intensity == 7 && t.getLight().color == 215; } },
        { "shift", [](auto& f) { f.mutable_shift()->set_x(8); f.mutable_shift()->set_y(4); },
          [](const ThingType& t) { return t.hasDisplacement() && t.getDisplacement() == Point(8, 4); } },
        { "automap", [](auto& f) { f.mutable_automap()->set_color(129); },
          [](const ThingType& t) { return t.hasMiniMapColor() && t.getMinimapColor() == 129; } },
        { "default action", [](auto& f) { f.mutable_default_action()->set_action(appearances::PLAYER_ACTION_OPEN); },
          [](const ThingType& t) { return t.getDefaultAction() == 3 && t.getFlags() == 0; } },
        { "market", [](auto& f) {
              auto& market = *f.mutable_market();
              market.set_category(appearances::ITEM_CATEGORY_RUNES);
              market.set_trade_as_object_id(3147);
              market.set_name("ignored");
              market.add_restrict_to_profession(appearances::PLAYER_PROFESSION_NONE);
              market.add_restrict_to_profession(appearances::PLAYER_PROFESSION_DRUID);
          },
          [](const ThingType& t) {
              const MarketData& m = t.getMarketData();
              return t.isMarketable() && m.category == 12 && m.tradeAs == 3147 && m.restrictVocation == 8 && m.name == "thing";
          } },
        { "npc sale data", [](auto& f) { f.add_npcsaledata()->set_buy_price(40); f.add_npcsaledata()->set_buy_price(60); },
          [](const ThingType& t) { return (t.getFlags() >> ThingFlagNpcSaleData & 1) && t.getMeanPrice() == 50; } },
        { "weapon type", [](auto& f) { f.set_weapon_type(appearances::WEAPON_TYPE_CROSSBOW); },
          [](const ThingType& t) { return t.getWeaponType() == 19; } },
        { "show off socket", [](auto& f) { f.set_show_off_socket(true); }, [](const ThingType& t) { return t.isPodium(); } },
        { "ammo, dual wielding", [](auto& f) { f.set_ammo(true); f.set_dual_wielding(true); },
          [](const ThingType& t) { return t.isAmmo() && t.isDualWield(); } },
        { "imbueable", [](auto& f) { f.mutable_imbueable()->set_slot_count(2); },
          [](const ThingType& t) { return t.getImbueSlots() == 2 && (t.getFlags() >> ThingFlagImbueable & 1); } },
        // Off without its feature.
        { "proficiency", [](auto& f) { f.mutable_proficiency()->set_proficiency_id(9); },
          [](const ThingType& t) { return t.getProficiencyId() == 0 && t.getFlags() == 0; } },
    };

    Catalogue catalogue;
    for (size_t i = 0; i < cases.size(); ++i) {
        appearances::Appearance& appearance = catalogue.add(*catalogue.appearances.mutable_object(), static_cast<uint32_t>(i + 1));
        appearance.set_name("thing");
        cases[i].set(*appearance.mutable_flags());
    }
    write(catalogue);
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(cases[i].check(*item(static_cast<uint16_t>(i + 1)))) << cases[i].name;

    g_gameFeatures.enableFeature(Bsq::GameProficiency);
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));
    EXPECT_EQ(item(static_cast<uint16_t>(cases.size()))->getProficiencyId(), 9u);
    ASSERT_EQ(g_things.getProficiencyThings().size(), 1u);
}

// Every failure is logged and leaves what the last good load gave.
TEST_F(CatalogueTest, BadCataloguesChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(Catalogue&, nlohmann::json& index)> spoil;
        std::string message;
        // Changes the written files.
        std::function<void(const std::filesystem::path& folder)> after = {};
    };
    const auto frameInfo = [](Catalogue& c) { return c.appearances.mutable_object(0)->mutable_frame_group(0)->mutable_sprite_info(); };
    const std::vector<Case> cases = {
        { "index not JSON", [](Catalogue&, nlohmann::json&) {}, "parse error",
          [](const std::filesystem::path& folder) { std::ofstream(folder / "catalog-content.json") << "[{"; } },
        { "index not an array", [](Catalogue&, nlohmann::json& index) { index = { { "type", "sprite" } }; },
          "the catalogue index is a JSON object, not an array" },
        { "entry not an object", [](Catalogue&, nlohmann::json& index) { index.push_back(7); },
          "catalogue entry 4 is a JSON number, not an object" },
        { "file not a string", [](Catalogue&, nlohmann::json& index) { index[0]["file"] = 12; },
          "catalogue entry 0 \"file\": type must be string, but is number" },
        { "sprite id a string", [](Catalogue&, nlohmann::json& index) { index[3]["lastspriteid"] = "180"; },
          "catalogue entry 3 \"lastspriteid\": type must be an integer, but is string" },
        { "first id above the last", [](Catalogue&, nlohmann::json& index) { index[3]["firstspriteid"] = 181; },
          "sprite sheet 'b.bmp.lzma' has first sprite id 181 above its last 180" },
        { "no appearances entry", [](Catalogue&, nlohmann::json& index) { index.erase(0); },
          "the catalogue index names no appearances file" },
        { "appearances file missing", [](Catalogue&, nlohmann::json& index) { index[0]["file"] = "none.dat"; },
          "unable to open file" },
        // A long name, so the cut falls inside a field.
        { "appearances truncated", [](Catalogue& c, nlohmann::json&) { c.appearances.mutable_object(0)->set_name(std::string(300, 'x')); },
          "Couldn't parse appearances lib.",
          [](const std::filesystem::path& folder) {
              std::filesystem::resize_file(folder / "appearances.dat", std::filesystem::file_size(folder / "appearances.dat") - 100);
          } },
        { "id above 16 bits", [](Catalogue& c, nlohmann::json&) { c.appearances.mutable_effect(0)->set_id(65536); },
          "appearance id 65536 of the effect list is above 65535" },
        { "fewer sprite ids than sprites", [&](Catalogue& c, nlohmann::json&) { frameInfo(c)->set_layers(2); },
          "appearance 100 has a frame group of 2 sprites that lists 1 sprite ids" },
        { "layers past a byte", [&](Catalogue& c, nlohmann::json&) { frameInfo(c)->set_layers(256); },
          "appearance 100 has a frame group with 256 layers" },
        { "too many sprites", [&](Catalogue& c, nlohmann::json&) { setLayout(*c.appearances.mutable_object(0)->mutable_frame_group(0), 65, 8, 8, 1, 1); },
          "a thing type has more than 4096 sprites" },
    };

    const Catalogue good = smallCatalogue();
    write(good);
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));
    const LoadedState before = LoadedState::now();
    for (size_t i = 0; i < cases.size(); ++i) {
        Catalogue bad = smallCatalogue();
        bad.hash = "other";
        nlohmann::json index = bad.index();
        cases[i].spoil(bad, index);
        // A folder each: the index is read again only for another path.
        const std::string folder = "bad" + std::to_string(i);
        bad.write(m_work.path() / folder, index);
        if (cases[i].after)
            cases[i].after(m_work.path() / folder);
        EXPECT_FALSE(g_things.loadAppearances("/" + folder + "/")) << cases[i].name;
        EXPECT_NE(lastLogMessage().find("Failed to load '/" + folder + "/' (Appearances): "), std::string::npos) << cases[i].name;
        EXPECT_NE(lastLogMessage().find(cases[i].message), std::string::npos) << cases[i].name << ": " << lastLogMessage();
        EXPECT_TRUE(LoadedState::now() == before) << cases[i].name;
    }
}

// With the overlay feature the thing-data file's types stay and only take the item flags.
TEST_F(CatalogueTest, OverlayAddsItemFlagsOnly)
{
    useFormat(datfixture::Format{});
    datfixture::Bytes dat;
    dat.header(1, 101, 1, 0, 0);
    dat.record(datfixture::Bytes().u8(ThingAttrGround).u16(90), m_format);
    dat.record(datfixture::Bytes(), m_format);
    dat.record(datfixture::Bytes(), m_format, true);
    writeFile("things/Zerth.dat", dat.str());
    ASSERT_TRUE(g_things.loadDat("/things/Zerth"));
    const LoadedState before = LoadedState::now();

    g_gameFeatures.enableFeature(Bsq::GameDatWithAppearances);
    Catalogue catalogue;
    catalogue.appearancesFile = "appearances.dat";
    appearances::Appearance& ground = catalogue.add(*catalogue.appearances.mutable_object(), 100, 7);
    ground.set_name("grass");
    ground.mutable_flags()->set_unpass(true);
    ground.mutable_flags()->mutable_market()->set_name("green grass");
    // Below the first item id sits the shared null type; past the list there is none.
    for (const uint32_t id : { 50u, 500u })
        catalogue.add(*catalogue.appearances.mutable_object(), id).mutable_flags()->set_take(true);
    catalogue.add(*catalogue.appearances.mutable_outfit(), 1).mutable_flags()->set_take(true);
    write(catalogue);
    ASSERT_TRUE(g_things.loadAppearances("/cat/appearances"));

    const ThingTypePtr& grass = item(100);
    EXPECT_TRUE(grass->isNotWalkable());
    EXPECT_TRUE(grass->isGround());
    EXPECT_EQ(grass->getGroundSpeed(), 90);
    EXPECT_EQ(grass->getMarketData().name, "green grass");
    EXPECT_TRUE(grass->getName().empty());
    EXPECT_FALSE(g_things.getNullThingType()->isPickupable());
    EXPECT_FALSE(g_things.getThingType(1, ThingCategoryCreature)->isPickupable());
    LoadedState after = LoadedState::now();
    after.hash = before.hash;
    EXPECT_TRUE(after == before);

    // An id past 16 bits names no item: it is logged and the others still take their flags.
    catalogue.appearances.mutable_object(0)->mutable_flags()->set_take(true);
    catalogue.add(*catalogue.appearances.mutable_object(), 65636);
    write(catalogue);
    EXPECT_TRUE(g_things.loadAppearances("/cat/appearances"));
    EXPECT_TRUE(grass->isPickupable());
}

TEST_F(CatalogueTest, StaticDataGivesTheRaces)
{
    Catalogue catalogue;
    auto& rat = *catalogue.staticData.add_monsters();
    rat.set_raceid(21);
    rat.set_name("Rat");
    rat.mutable_outfit()->set_looktype(21);
    rat.mutable_outfit()->set_lookaddons(3);
    rat.mutable_outfit()->mutable_colors()->set_head(94);
    rat.set_category(0);
    auto& chest = *catalogue.staticData.add_bosses();
    chest.set_raceid(1200);
    chest.mutable_outfit()->set_lookitem(2472);
    chest.mutable_outfit()->set_looktype(5);
    write(catalogue);
    ASSERT_TRUE(g_things.loadStaticData("/cat/"));

    ASSERT_EQ(g_things.getRaces().size(), 2u);
    const RaceType& first = g_things.getRaceData(21);
    EXPECT_EQ(first.name, "Rat");
    EXPECT_TRUE(first.hasCategory);
    EXPECT_FALSE(first.boss);
    EXPECT_EQ(first.outfit.getId(), 21);
    EXPECT_EQ(first.outfit.getAddons(), 3);
    EXPECT_EQ(first.outfit.getHead(), 94);
    const RaceType& boss = g_things.getRaceData(1200);
    EXPECT_TRUE(boss.boss);
    EXPECT_FALSE(boss.hasCategory);
    EXPECT_EQ(boss.outfit.getId(), 0);
    EXPECT_EQ(boss.outfit.getAuxId(), 2472);

    // A broken file keeps the races.
    Catalogue broken;
    broken.write(m_work.path() / "broken");
    m_work.write("broken/staticdata.dat", std::string("\x0a\x05\x08", 3));
    EXPECT_FALSE(g_things.loadStaticData("/broken/"));
    EXPECT_EQ(lastLogMessage(), "Failed to load '/broken/' (StaticData): Couldn't parse staticdata lib.");
    EXPECT_EQ(g_things.getRaces().size(), 2u);
}

TEST_F(CatalogueTest, ProficienciesFileNeedsItsFeatureAndTheFile)
{
    Catalogue catalogue;
    nlohmann::json index = catalogue.index();
    index.push_back({ { "type", "proficiencies" }, { "file", "proficiencies.json" } });
    catalogue.write(m_work.path() / "cat", index);

    g_gameFeatures.enableFeature(Bsq::GameProficiency);
    EXPECT_FALSE(g_things.resolveProficienciesFile("/cat/"));
    EXPECT_EQ(g_things.getProficienciesFile(), "");
    m_work.write("cat/proficiencies.json", "{}");
    g_gameFeatures.disableFeature(Bsq::GameProficiency);
    EXPECT_FALSE(g_things.resolveProficienciesFile("/cat/"));
    g_gameFeatures.enableFeature(Bsq::GameProficiency);
    EXPECT_TRUE(g_things.resolveProficienciesFile("/cat/"));
    EXPECT_EQ(g_things.getProficienciesFile(), "/cat/proficiencies.json");
    g_gameFeatures.disableFeature(Bsq::GameProficiency);
    EXPECT_EQ(g_things.getProficienciesFile(), "");
}
