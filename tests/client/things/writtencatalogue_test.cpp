// Asset catalogues written from the file formats alone, loaded as the
// program loads them: what they give is held against what a thing-data file
// of the same things gives and against the pictures written into the sheets.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include <client/base/gamefeatures.h>
#include <client/things/spriteappearances.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/logger.h>

#include "catalogueformat.h"
#include "datfixture.h"
#include "spritefixtures.h"
#include "thingtypemanagertest.h"

namespace cf = catalogueformat;

namespace
{
    // The lines logged while it lives.
    class LogRecorder
    {
    public:
        LogRecorder()
        {
            g_logger.setOnLog([this](Fw::LogLevel level, std::string_view text, int64_t) {
                const std::lock_guard lock(m_mutex);
                m_lines.push_back({ level, std::string(text), 0 });
            });
        }
        ~LogRecorder() { g_logger.setOnLog(nullptr); }
        LogRecorder(const LogRecorder&) = delete;
        LogRecorder& operator=(const LogRecorder&) = delete;

        std::vector<LogMessage> lines() const
        {
            const std::lock_guard lock(m_mutex);
            return m_lines;
        }
        std::string last() const
        {
            const std::vector<LogMessage> all = lines();
            return all.empty() ? std::string() : all.back().message;
        }

    private:
        mutable std::mutex m_mutex;
        std::vector<LogMessage> m_lines;
    };

    const std::string& writtenSheetFile()
    {
        static const std::string file = spritefixtures::writeSheet(spritefixtures::writePatternBitmap());
        return file;
    }

    // What the sprite at `offset` of a sheet of w × h sprites shows: its cell
    // of the written picture, rows from the top, as R, G, B, A.
    std::vector<uint8_t> writtenSpritePixels(int offset, int w, int h)
    {
        const int columns = 384 / w;
        const int left = offset % columns * w, top = offset / columns * h;
        std::vector<uint8_t> pixels;
        pixels.reserve(size_t(w) * h * 4);
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                // The pattern writes B = x % 251, G = y % 251, R = (x + y) / 3 % 251, opaque.
                for (const int value : { (x + y) / 3 % 251, y % 251, x % 251, 255 })
                    pixels.push_back(static_cast<uint8_t>(value));
            }
        }
        return pixels;
    }

    // Every sprite of the ids cut from its sheet equals the written cell.
    void expectSheetCutsAsWritten(int32_t firstId, int32_t lastId, int w, int h)
    {
        for (int32_t id = firstId; id <= lastId; ++id) {
            const ImagePtr image = g_spriteAppearances.getSpriteImage(id);
            ASSERT_TRUE(image) << "sprite " << id;
            ASSERT_EQ(image->getSize(), Size(w, h)) << "sprite " << id;
            ASSERT_EQ(image->getPixels(), writtenSpritePixels(id - firstId, w, h)) << "sprite " << id;
        }
    }

    // Items 100 to 102, outfit 1, effect 1 and missile 1 over a sheet of
    // 32 × 32 sprites (1 to 144) and one of 64 × 64 sprites (145 to 180);
    // a monster race and a boss race.
    cf::Catalogue goodCatalogue()
    {
        cf::Catalogue c;
        c.sheets = { { "a.bmp.lzma", 0, 1, 144, writtenSheetFile() }, { "b.bmp.lzma", 3, 145, 180, writtenSheetFile() } };
        cf::Appearance ground{ 100 };
        ground.flags.message(cf::flagField::Bank, cf::Message().number(cf::flagField::BankWaypoints, 150));
        ground.name = "grass";
        cf::Appearance coins{ 101, { { .patternX = 4, .patternY = 2, .firstSprite = 2 } } };
        coins.flags.number(cf::flagField::Cumulative, 1).number(cf::flagField::Take, 1);
        cf::Appearance wall{ 102, { { .phases = 2, .firstSprite = 10 } } };
        wall.flags.number(cf::flagField::Unpass, 1).number(cf::flagField::Bottom, 0);
        c.appearances.objects = { ground, coins, wall };
        c.appearances.outfits = { { 1, { { .layers = 2, .patternX = 4, .firstSprite = 145 } } } };
        c.appearances.effects = { { 1, { { .phases = 3, .firstSprite = 20 } } } };
        c.appearances.missiles = { { 1, { { .patternX = 3, .patternY = 3, .firstSprite = 30 } } } };
        c.monsters = { { .raceId = 21, .name = "Rat", .lookType = 21, .lookAddons = 1, .colors = std::array{ 94, 1, 2, 3 }, .category = 4 } };
        c.bosses = { { .raceId = 1200, .name = "Chest", .lookItem = 2472 } };
        return c;
    }

    // The same things as a thing-data file of client version 1098, whose
    // attribute codes are 0 ground (a 16-bit speed), 2 on bottom, 5
    // stackable, 12 not walkable and 17 pickupable.
    std::string sameThingsAsDat()
    {
        using datfixture::Bytes;
        const auto group = [](uint8_t cells, uint8_t layers, uint8_t patternX, uint8_t patternY, uint8_t phases) {
            datfixture::FrameGroup g;
            g.width = g.height = cells;
            g.layers = layers;
            g.patternX = patternX;
            g.patternY = patternY;
            g.phases = phases;
            return std::vector{ g };
        };
        const datfixture::Format format;
        Bytes dat;
        dat.header(0x4d2, 102, 1, 1, 1);
        dat.record(Bytes().u8(0).u16(150), format);
        dat.record(Bytes().u8(5).u8(17), group(1, 1, 4, 2, 1), format);
        dat.record(Bytes().u8(12).u8(2), group(1, 1, 1, 1, 2), format);
        dat.record(Bytes(), group(2, 2, 4, 1, 1), format, true);
        dat.record(Bytes(), group(1, 1, 1, 1, 3), format);
        dat.record(Bytes(), group(1, 1, 3, 3, 1), format);
        return dat.str();
    }

    // What both forms of the game data give a thing type.
    struct ThingShape
    {
        bool null;
        uint64_t flags;
        uint16_t groundSpeed;
        int patternX, patternY, patternZ, layers, phases;
        Size size;

        bool operator==(const ThingShape&) const = default;
    };

    std::array<std::vector<ThingShape>, ThingLastCategory> thingShapes()
    {
        std::array<std::vector<ThingShape>, ThingLastCategory> shapes;
        for (size_t category = 0; category < ThingLastCategory; ++category) {
            for (const ThingTypePtr& t : g_things.getThingTypes(static_cast<ThingCategory>(category)))
                shapes[category].push_back({ t->isNull(), t->getFlags(), t->getGroundSpeed(), t->getNumPatternX(), t->getNumPatternY(),
                                             t->getNumPatternZ(), t->getLayers(), t->getAnimationPhases(), t->getSize() });
        }
        return shapes;
    }

    // What a catalogue load replaces.
    struct CatalogueSnapshot
    {
        std::array<ThingTypeList, ThingLastCategory> thingTypes;
        std::vector<SpriteSheetPtr> sheets;
        int32_t spritesCount;
        std::string path, hash;

        static CatalogueSnapshot take()
        {
            CatalogueSnapshot snapshot{ {}, g_spriteAppearances.getSheets(), g_spriteAppearances.getSpritesCount(),
                                        g_spriteAppearances.getPath(), g_things.getAssetsHash() };
            for (size_t category = 0; category < ThingLastCategory; ++category)
                snapshot.thingTypes[category] = g_things.getThingTypes(static_cast<ThingCategory>(category));
            return snapshot;
        }

        bool operator==(const CatalogueSnapshot&) const = default;
    };

    class WrittenCatalogueTest : public ThingTypeManagerTest
    {
    protected:
        void TearDown() override
        {
            g_spriteAppearances.unload();
            g_spriteAppearances.setPath("");
            ThingTypeManagerTest::TearDown();
        }

        // Textures are built from the sheets.
        static void useSheets()
        {
            g_gameFeatures.storeClientVersion(1281);
            g_gameFeatures.storeProtocolVersion(1281);
            ASSERT_TRUE(g_gameFeatures.isUsingProtobuf());
        }

        static const ThingTypePtr& item(uint16_t id) { return g_things.getThingType(id, ThingCategoryItem); }
        static const ThingTypePtr& outfit() { return g_things.getThingType(1, ThingCategoryCreature); }
    };
}

TEST_F(WrittenCatalogueTest, GivesWhatAThingDataFileOfTheSameThingsGivesAndTheWrittenPictures)
{
    useFormat(datfixture::Format{});
    writeFile("things/Zerth.dat", sameThingsAsDat());
    ASSERT_TRUE(g_things.loadDat("/things/Zerth"));
    const auto fromDat = thingShapes();

    goodCatalogue().write(m_work.path() / "cat");
    ASSERT_TRUE(g_things.loadAppearances("/cat/"));
    ASSERT_TRUE(g_things.loadStaticData("/cat/"));
    const auto fromCatalogue = thingShapes();
    for (size_t category = 0; category < ThingLastCategory; ++category) {
        ASSERT_EQ(fromCatalogue[category].size(), fromDat[category].size()) << "category " << category;
        for (size_t id = 0; id < fromDat[category].size(); ++id)
            EXPECT_TRUE(fromCatalogue[category][id] == fromDat[category][id]) << "category " << category << ", id " << id;
    }
    EXPECT_EQ(item(100)->getName(), "grass");
    EXPECT_EQ(g_things.getAssetsHash(), "c0ffee");
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 181);

    expectSheetCutsAsWritten(1, 144, 32, 32);
    expectSheetCutsAsWritten(145, 180, 64, 64);

    ASSERT_EQ(g_things.getRaces().size(), 2u);
    const RaceType& rat = g_things.getRaces()[0];
    EXPECT_EQ(rat.raceId, 21u);
    EXPECT_EQ(rat.name, "Rat");
    EXPECT_EQ(rat.category, 4u);
    EXPECT_TRUE(rat.hasCategory);
    EXPECT_FALSE(rat.boss);
    EXPECT_EQ(rat.outfit.getId(), 21);
    EXPECT_EQ(rat.outfit.getAddons(), 1);
    EXPECT_EQ((std::array<int, 4>{ rat.outfit.getHead(), rat.outfit.getBody(), rat.outfit.getLegs(), rat.outfit.getFeet() }),
              (std::array<int, 4>{ 94, 1, 2, 3 }));
    const RaceType& chest = g_things.getRaces()[1];
    EXPECT_EQ(chest.raceId, 1200u);
    EXPECT_TRUE(chest.boss);
    EXPECT_FALSE(chest.hasCategory);
    EXPECT_EQ(chest.outfit.getId(), 0);
    EXPECT_EQ(chest.outfit.getAuxId(), 2472);
}

// Each catalogue differs from the good one in one point. One that loads is
// checked for what the point changes; one that fails must leave the good
// one loaded before it whole and drawing.
TEST_F(WrittenCatalogueTest, CataloguesChangedInOnePoint)
{
    struct Case
    {
        const char* name;
        std::function<void(cf::Catalogue&)> change;
        // The error the load fails with; empty: it loads.
        std::string error;
        std::function<void(const std::filesystem::path& folder, const LogRecorder& log)> check = {};
    };
    const auto cutsAsSmallest = [](const std::filesystem::path&, const LogRecorder& log) {
        EXPECT_TRUE(log.lines().empty()) << log.last();
        expectSheetCutsAsWritten(145, 180, 32, 32);
        EXPECT_EQ(outfit()->getSize(), Size(1, 1));
    };
    const std::vector<Case> cases = {
        // A newer catalogue's layout that this client does not know.
        { "layout 99", [](cf::Catalogue& c) { c.sheets[1].spriteType = 99; }, "", cutsAsSmallest },
        { "layout -1", [](cf::Catalogue& c) { c.sheets[1].spriteType = -1; }, "", cutsAsSmallest },
        // Told once, drawn once it is there.
        { "missing sheet", [](cf::Catalogue& c) { c.sheets[1].contents.clear(); }, "",
          [](const std::filesystem::path& folder, const LogRecorder& log) {
              ASSERT_EQ(log.lines().size(), 1u) << log.last();
              EXPECT_EQ(log.lines()[0].level, Fw::LogWarning);
              EXPECT_EQ(log.last(), "Sprite sheet 'b.bmp.lzma' of sprites 145 to 180 is missing: they draw nothing until it is there");
              for (int32_t id = 145; id <= 180; ++id) {
                  bool loading = false;
                  EXPECT_FALSE(g_spriteAppearances.getSpriteImage(id, loading)) << id;
                  EXPECT_FALSE(loading);
              }
              EXPECT_FALSE(outfit()->getTexture(0)->texture);
              EXPECT_EQ(log.lines().size(), 1u) << log.last();

              std::filesystem::copy_file(folder.parent_path() / "good" / "b.bmp.lzma", folder / "b.bmp.lzma");
              expectSheetCutsAsWritten(145, 180, 64, 64);
              EXPECT_TRUE(outfit()->getTexture(0)->texture);
          } },
        // A group without layers has no sprites; its type draws nothing.
        { "no layers", [](cf::Catalogue& c) { c.appearances.objects[0].groups[0].layers = 0; }, "",
          [](const std::filesystem::path&, const LogRecorder& log) {
              EXPECT_TRUE(log.lines().empty()) << log.last();
              EXPECT_EQ(item(100)->getLayers(), 0);
              EXPECT_TRUE(item(100)->getSprites().empty());
          } },
        // Beside a group with sprites, one without repeats nothing.
        { "moving group without sprites",
          [](cf::Catalogue& c) { c.appearances.outfits[0].groups.push_back({ .layers = 0, .fixedFrameGroup = 1 }); }, "",
          [](const std::filesystem::path&, const LogRecorder&) {
              std::vector<uint32_t> sprites{ 145, 146, 147, 148, 149, 150, 151, 152 };
              sprites.resize(16, 0);
              EXPECT_EQ(outfit()->getSprites(), sprites);
              EXPECT_EQ(outfit()->getAnimationPhases(), 2);
          } },
        // Kept as 1 layer, phase 1 would draw layer 1 of phase 0.
        { "257 layers", [](cf::Catalogue& c) { c.appearances.objects[2].groups[0].layers = 257; },
          "appearance 102 has a frame group with 257 layers" },
        // Kept as 0 patterns, the type would draw nothing of its 512 sprites.
        { "256 patterns across", [](cf::Catalogue& c) { c.appearances.objects[1].groups[0].patternX = 256; },
          "appearance 101 has a frame group with 256 patterns across" },
        // Kept as 0 phases, every phase would draw the first.
        { "256 phases", [](cf::Catalogue& c) { c.appearances.effects[0].groups[0].phases = 256; },
          "a thing type has more than 255 animation phases" },
        // The missile list would be sized to 2^32 entries.
        { "id past 16 bits", [](cf::Catalogue& c) { c.appearances.missiles[0].id = 4294967295u; },
          "appearance id 4294967295 of the missile list is above 65535" },
        // A broken catalogue after a good one.
        { "bank flag cut short", [](cf::Catalogue& c) { c.appearances.objects[0].flags = cf::Message().bytes(cf::flagField::Bank, "\x08"); },
          "Couldn't parse appearances lib." },
    };

    useSheets();
    goodCatalogue().write(m_work.path() / "good");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& test = cases[i];
        ASSERT_TRUE(g_things.loadAppearances("/good/")) << test.name;
        // The good one draws before the change is loaded.
        ASSERT_TRUE(item(100)->getTexture(0)->texture) << test.name;
        const CatalogueSnapshot good = CatalogueSnapshot::take();

        cf::Catalogue changed = goodCatalogue();
        changed.hash = "changed";
        test.change(changed);
        // A folder each: the index is read again only for another path.
        const std::string folder = "case" + std::to_string(i);
        changed.write(m_work.path() / folder);
        const LogRecorder log;
        const bool loaded = g_things.loadAppearances("/" + folder + "/");

        if (test.error.empty()) {
            EXPECT_TRUE(loaded) << test.name << ": " << log.last();
            if (!loaded)
                continue;
            EXPECT_EQ(g_things.getAssetsHash(), "changed") << test.name;
            test.check(m_work.path() / folder, log);
            continue;
        }
        EXPECT_FALSE(loaded) << test.name;
        EXPECT_EQ(log.last(), "Failed to load '/" + folder + "/' (Appearances): " + test.error) << test.name;
        EXPECT_TRUE(CatalogueSnapshot::take() == good) << test.name;
        expectSheetCutsAsWritten(1, 2, 32, 32);
        expectSheetCutsAsWritten(145, 145, 64, 64);
        EXPECT_TRUE(item(100)->getTexture(0)->texture) << test.name;
    }
}

// With the overlay feature, an appearance whose id names no item is logged
// and skipped; the others still give their flags.
TEST_F(WrittenCatalogueTest, OverlaySkipsIdsThatNameNoItem)
{
    useFormat(datfixture::Format{});
    writeFile("things/Zerth.dat", sameThingsAsDat());
    ASSERT_TRUE(g_things.loadDat("/things/Zerth"));
    g_gameFeatures.enableFeature(Bsq::GameDatWithAppearances);

    cf::Appearances overlay;
    const auto taking = [](uint32_t id) {
        cf::Appearance appearance{ id };
        appearance.flags.number(cf::flagField::Take, 1);
        return appearance;
    };
    cf::Appearance wall = taking(101);
    wall.flags.number(cf::flagField::Unpass, 1);
    // 65636 cut to 16 bits is 100; 500 is past the item list.
    overlay.objects = { taking(65636), taking(500), wall };
    writeFile("overlay/appearances.dat", overlay.encode());

    const LogRecorder log;
    ASSERT_TRUE(g_things.loadAppearances("/overlay/appearances"));
    EXPECT_FALSE(item(100)->isPickupable());
    EXPECT_TRUE(item(101)->isNotWalkable());
    std::vector<std::string> errors;
    for (const LogMessage& line : log.lines()) {
        if (line.level == Fw::LogError)
            errors.push_back(line.message);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{ "Invalid thing type client id 65636 in category 0",
                                                 "Invalid thing type client id 500 in category 0" }));
}
