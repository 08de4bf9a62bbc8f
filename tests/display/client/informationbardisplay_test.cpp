#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "display/graphics/informationframe.h"

#include <client/base/gameconfig.h>
#include <client/game/creature.h>
#include <client/game/informationbar.h>
#include <client/game/session/game.h>
#include <client/game/mappositioninfo.h>
#include <client/game/npc.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/graphics/cachedtext.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/shadermanager.h>
#include <framework/graphics/textureatlas.h>

// A creature's bar drawn as one quad of its picture must show the pixels of
// the black rectangle and the fill it stands for, over a grey ground and
// through the creature-information pool: on the frame that uploads the
// picture, and on the next, when it is drawn from the pool's atlas. Fills of
// none, one pixel, half and all, in the colours of health and of a covered
// creature; filtered as a bitmap font's names are, and smoothly as a
// TrueType font's are.
TEST_F(GraphicsOnDisplay, ABarDrawnAsAPictureShowsThePixelsOfItsRectangles)
{
    constexpr int Width = 80, Height = 24;
    struct Bar
    {
        Point at;
        int fill;
        Color color;
    };
    const std::vector<Bar> bars = { { { 2, 2 }, 0, Color(0, 188, 0) },   { { 40, 2 }, 1, Color(255, 0, 0) },
                                    { { 2, 10 }, 14, Color(96, 96, 96) }, { { 40, 10 }, InformationBar::MaxFill, Color(102, 204, 255) },
                                    { { 20, 17 }, 7, Color(255, 113, 0) } };
    g_atlas.init(32);
    InformationBar drawn;
    bool smooth = false;
    const auto frame = [&](bool asPicture) {
        return gfxtest::informationFrame(Size(Width, Height), [&] {
            for (const Bar& bar : bars)
                drawn.draw(Rect(bar.at, Size(InformationBar::Width, InformationBar::Height)), bar.fill, bar.color, asPicture, smooth);
        });
    };

    const std::vector<uint8_t> expected = frame(false);
    ASSERT_FALSE(drawn.getPicture());
    // Black and filled pixels both: the comparison is not of two grey frames.
    int black = 0, red = 0, blackWanted = 0;
    for (size_t i = 0; i < expected.size(); i += 4) {
        black += expected[i] == 0 && expected[i + 1] == 0 && expected[i + 2] == 0;
        red += expected[i] == 255 && expected[i + 1] == 0;
    }
    for (const Bar& bar : bars)
        blackWanted += InformationBar::Width * InformationBar::Height - 2 * bar.fill;
    EXPECT_EQ(black, blackWanted);
    EXPECT_EQ(red, 2);

    for (const bool filtered : { false, true }) {
        SCOPED_TRACE(filtered ? "smooth" : "nearest");
        smooth = filtered;
        for (const char* pass : { "uploaded", "from the atlas" }) {
            SCOPED_TRACE(pass);
            const std::vector<uint8_t> seen = frame(true);
            ASSERT_TRUE(drawn.getPicture());
            EXPECT_EQ(drawn.getPicture()->isSmooth(), filtered);
            int differing = 0;
            for (size_t i = 0; i < seen.size(); ++i)
                differing += seen[i] != expected[i];
            EXPECT_EQ(differing, 0);
        }
        const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getAtlas();
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(atlas->placementOf(*drawn.getPicture()).inAtlas()) << "placed by the first frame, so the second drew from the atlas";
    }
    g_atlas.terminate();
}

// From the atlas, the bars of creatures and the names between them, filtered
// alike, are one buffer: drawn as recorded, one creature's over the last's.
TEST_F(GraphicsOnDisplay, BarsAndNamesFromTheAtlasShareOneBuffer)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ofstream(work->path() / "DejaVuSans.ttf", std::ios::binary) << bytes.str();
    g_fonts.init();
    const BitmapFontPtr font = g_fonts.getFont(g_fonts.importTTFFont("DejaVuSans.ttf", 12, 1, Color::black));
    ASSERT_TRUE(font && font->getTexture() && font->getTexture()->isSmooth());

    g_atlas.init(32);
    std::vector<InformationBar> bars(3);
    std::vector<CachedText> names(3);
    for (size_t i = 0; i < names.size(); ++i) {
        names[i].setFont(font);
        names[i].setAlign(BitmapFont::AlignHorizontalCenter | 4);
        names[i].setText("Rat " + std::to_string(i));
        names[i].setDrawnAsPicture(true);
    }
    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(96, 64));
    target->bind();
    size_t objects = 0;
    for (int frame = 0; frame < 2; ++frame) {
        const gfxtest::DriverAllocations driver;
        g_atlas.repaint(DrawPoolType::CREATURE_INFORMATION);
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
            for (size_t i = 0; i < bars.size(); ++i) {
                const Point at(4 + 8 * static_cast<int>(i), 16 + 8 * static_cast<int>(i));
                bars[i].draw(Rect(at, Size(InformationBar::Width, InformationBar::Height)), 20, Color(0, 188, 0), true, true);
                names[i].draw(Rect(at - Point(0, 14), names[i].getTextSize()), Color(0, 188, 0));
            }
        });
        objects = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getPublishedObjects().size();
        g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
        g_graphicsDispatcher.poll();
    }
    target->release();
    EXPECT_EQ(objects, 1u);
    g_atlas.terminate();
    g_fonts.terminate();
}

namespace
{
    // What the creature-information pool recorded of one frame.
    struct InformationRecording
    {
        // Each array's values as their bits: floats and colour words alike.
        std::vector<std::vector<uint32_t>> arrays;
        std::vector<uint64_t> hashes;
        uint64_t frameHash = 0;
        bool operator==(const InformationRecording&) const = default;
    };

    InformationRecording recordInformation(const std::vector<CreaturePtr>& creatures, const std::vector<Point>& dests, const MapPositionInfo& info)
    {
        InformationRecording recorded;
        g_atlas.repaint(DrawPoolType::CREATURE_INFORMATION);
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
            for (size_t i = 0; i < creatures.size(); ++i)
                creatures[i]->drawInformation(info, dests[i], Creature::DrawBars | Creature::DrawNames);
            DrawPoolManager::select(DrawPoolType::CREATURE_INFORMATION);
            recorded.frameHash = g_atlas.getCurrentPool()->getFrameHash().current;
        });
        const auto copy = [](const auto& array) {
            std::vector<uint32_t> words;
            for (const auto value : array)
                words.push_back(std::bit_cast<uint32_t>(value));
            return words;
        };
        for (const DrawObject& object : g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getPublishedObjects()) {
            recorded.hashes.push_back(object.state.hash);
            if (!object.coords)
                continue;
            recorded.arrays.push_back(copy(object.coords->getVertices()));
            recorded.arrays.push_back(copy(object.coords->getTextureCoords()));
            recorded.arrays.push_back(copy(object.coords->getColors()));
            recorded.arrays.push_back(copy(object.coords->getTexturing()));
        }
        const gfxtest::DriverAllocations driver;
        g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
        g_graphicsDispatcher.poll();
        return recorded;
    }

    // Creatures with names of a bitmap font, whose setters raise their
    // events to the scripts, drawn into the creature-information pool of a
    // view of 400 x 300 around (100, 100, 7). The creatures must be gone
    // before it ends, while scripts can still hear of them.
    struct NamedCreatures
    {
        explicit NamedCreatures(testsupport::TempWorkDir& work)
        {
            work.write("names.png", Image(Size(96, 140), 4).encodePNG());
            work.write("names.qvfont", "Font\n  name: names\n  texture: names.png\n  glyph-size: 6 10\n  height: 10\n  space-width: 6\n  fixed-glyph-width: 6\n");
            QVMLDocument::setFileSystem(&files);
            g_lua.init();
            g_lua.registerClass("Creature");
            g_dispatcher.init();
            fontImported = g_fonts.importFont("/names");
            g_gameConfig.assign(*GameConfig::findKey("font", "creature-text"), std::string_view("names"));
            g_gameConfig.loadFonts();
            g_atlas.init(32);
            info.rect = Rect(0, 0, 400, 300);
            info.camera = Position(100, 100, 7);
            info.rangeLeft = info.rangeRight = info.rangeTop = info.rangeBottom = 10;
        }
        ~NamedCreatures()
        {
            g_atlas.terminate();
            g_fonts.clearFonts();
            g_dispatcher.poll();
            g_lua.terminate();
            QVMLDocument::setFileSystem(nullptr);
        }

        template<typename T = Creature>
        static std::shared_ptr<T> make(const std::string& name, uint8_t percent)
        {
            auto made = std::make_shared<T>();
            made->setPosition(Position(100, 100, 7));
            made->setName(name);
            made->setHealthPercent(percent);
            return made;
        }

        ResourceFileSystem files;
        bool fontImported = false;
        MapPositionInfo info;
    };
}

// A creature adds the bar and the name it drew last frame again, as the pool
// kept them, while they look the same. Whatever changed from one frame to
// the next (the place, the health, the name, the colour, the atlas place of
// its name), its frame must be recorded as a creature drawing its
// information for the first time records it, and hash alike.
TEST_F(GraphicsOnDisplay, ACreaturesKeptInformationIsRecordedAsDrawnAnew)
{
    NamedCreatures world(*work);
    ASSERT_TRUE(world.fontImported);
    const MapPositionInfo& info = world.info;
    const auto creature = &NamedCreatures::make<Creature>;
    // Two before it, so that it joins a batch of coloured vertices.
    std::vector<CreaturePtr> before = { creature("Rat", 100), creature("Snake", 30) };
    CreaturePtr kept = creature("Creature", 100);
    // The bar's picture, which every bar of this thread draws.
    InformationBar probe;
    g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] { probe.draw(Rect(0, 0, 31, 4), 10, Color::red, true, false); });
    auto other = std::make_shared<Texture>(InformationBar::paint());
    other->allowAtlas();
    const std::vector<Point> dests = { Point(40, 200), Point(200, 200) };
    const auto frame = [&](const CreaturePtr& last, const Point& dest) { return recordInformation({ before[0], before[1], last }, { dests[0], dests[1], dest }, info); };
    struct Step
    {
        const char* what;
        std::function<void(Creature&)> change;
        Point dest;
        // Moves the bar's picture to another place in the atlas.
        bool barMoved = false;
    };
    const Step steps[] = {
        { "first drawn", [](Creature&) {}, Point(100, 100) },
        { "the same again", [](Creature&) {}, Point(100, 100) },
        { "moved", [](Creature&) {}, Point(132, 68) },
        { "hurt", [](Creature& c) { c.setHealthPercent(50); }, Point(132, 68) },
        { "the same again", [](Creature&) {}, Point(132, 68) },
        { "hurt in the same colour", [](Creature& c) { c.setHealthPercent(40); }, Point(132, 68) },
        { "renamed", [](Creature& c) { c.setName("Cave Rat"); }, Point(132, 68) },
        { "covered", [](Creature& c) { c.setCovered(true); }, Point(132, 68) },
        { "at the edge, where the name is cut", [](Creature&) {}, Point(-20, 20) },
        { "back", [](Creature&) {}, Point(132, 68) },
        { "the bar elsewhere in the atlas", [](Creature&) {}, Point(132, 68), true },
        { "the same again", [](Creature&) {}, Point(132, 68) },
        // Where the view's edges part the two (by a margin of the view's
        // scale), or a scale magnifies them, a frame after a kept one must
        // be worked out again.
        { "the view at twice the scale", [&world](Creature&) { world.info.scaleFactor = 2.0f; }, Point(132, 68) },
        { "the name at the view's top", [](Creature&) {}, Point(132, 16) },
        { "back", [](Creature&) {}, Point(132, 68) },
        { "the bar at the view's bottom", [](Creature&) {}, Point(132, 300) },
        { "the view 1:1", [&world](Creature&) { world.info.scaleFactor = 1.0f; }, Point(132, 68) },
        { "magnified", [](Creature&) { g_app.setCreatureInformationScale(2.0f); }, Point(132, 68) },
        { "1:1 again", [](Creature&) { g_app.setCreatureInformationScale(1.0f); }, Point(132, 68) },
        { "the same again", [](Creature&) {}, Point(132, 68) },
        // A name drawn through a shader is not kept; taken off, it is again.
        { "a name shader", [](Creature& c) { c.setNameShader("name-probe"); }, Point(132, 68) },
        { "the same again", [](Creature&) {}, Point(132, 68) },
        { "the name shader taken off", [](Creature& c) { c.setNameShader(""); }, Point(132, 68) },
        { "the same again", [](Creature&) {}, Point(132, 68) },
        // Marks beside a kept bar are drawn after it, each frame.
        { "a skull", [](Creature& c) { c.setSkullTexture("/mark"); c.setSkull(1); }, Point(132, 68) },
        { "the same again", [](Creature&) {}, Point(132, 68) },
        { "moved with the skull", [](Creature&) {}, Point(164, 100) },
        { "the view's right edge cuts them", [](Creature&) {}, Point(380, 68) },
        { "back", [](Creature&) {}, Point(132, 68) },
        { "the view further right", [&world](Creature&) { world.info.rect = Rect(100, 0, 400, 300); }, Point(132, 68) },
        { "the view's left edge cuts them", [](Creature&) {}, Point(-10, 68) },
        { "the view back", [&world](Creature&) { world.info.rect = Rect(0, 0, 400, 300); }, Point(132, 68) },
    };
    work->write("mark.png", Image(Size(11, 11), 4).encodePNG());
    g_shaders.createFragmentShaderFromCode("name-probe", "varying vec2 v_TexCoord; uniform sampler2D u_Tex0; void main() { gl_FragColor = texture2D(u_Tex0, v_TexCoord); }", false);
    g_shaders.setupTextShader("name-probe");
    ASSERT_TRUE(g_shaders.getShader("name-probe"));
    for (int warm = 0; warm < 2; ++warm)
        frame(kept, steps[0].dest);
    ASSERT_TRUE(probe.getPicture());
    const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getAtlas();
    ASSERT_TRUE(atlas && atlas->placementOf(*probe.getPicture()).inAtlas());
    // A creature made anew for each frame, in the same state, draws the
    // information without anything kept.
    std::vector<std::function<void(Creature&)>> history;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        history.push_back(step.change);
        step.change(*kept);
        if (step.barMoved) {
            const Point placed = atlas->placementOf(*probe.getPicture()).offset;
            g_atlas.removeTextureFromAtlas(probe.getPicture()->getId(), false);
            // A picture of its size takes its place; it is drawn from its own
            // texture once, and placed again elsewhere.
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] { g_atlas.addTexturedRect(Rect(0, 0, 31, 120), other, Rect(0, 0, 31, 120)); });
            {
                const gfxtest::DriverAllocations driver;
                g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
            }
            frame(before[0], step.dest);
            ASSERT_TRUE(atlas->placementOf(*probe.getPicture()).inAtlas());
            ASSERT_NE(atlas->placementOf(*probe.getPicture()).offset, placed);
        }
        const auto anew = [&] {
            const CreaturePtr made = creature("Creature", 100);
            for (const auto& change : history)
                change(*made);
            return made;
        };
        // A new name's picture goes into the atlas as its first frame is drawn.
        frame(anew(), step.dest);
        const InformationRecording seen = frame(kept, step.dest);
        const InformationRecording expected = frame(anew(), step.dest);
        EXPECT_EQ(seen.hashes, expected.hashes);
        EXPECT_EQ(seen.arrays, expected.arrays);
        EXPECT_EQ(seen.frameHash, expected.frameHash);
    }
    g_app.setCreatureInformationScale(1.0f);
    g_shaders.clear();
    // Gone while scripts can still hear of it.
    before.clear();
    kept.reset();
}

namespace
{
    // The player's own character: its position, as the local player's, is
    // the one it predicts ahead of the server's.
    class PredictingCharacter : public Creature
    {
    public:
        bool isLocalPlayer() const override { return true; }
        Position getPosition() const override { return predicted; }
        Position predicted{ 100, 100, 7 };
    };
}

// What only some creatures ask before their kept bar and name are added
// again: an NPC's colour and bar follow settings, and the own character is
// in range by its predicted position; and a colour that changed while the
// health went and came back between two frames. Each frame must be recorded
// as creatures made anew, with the same history, record it.
TEST_F(GraphicsOnDisplay, AKeptNpcAndOwnCharacterFollowWhatOnlyTheyAsk)
{
    NamedCreatures world(*work);
    ASSERT_TRUE(world.fontImported);
    const uint16_t version = g_game.getClientVersion();
    g_gameFeatures.storeClientVersion(1098);
    struct Creatures
    {
        // First in the frame, so that the others join its batch.
        CreaturePtr first = NamedCreatures::make("Snake", 30);
        // Never told its health: white until it is.
        CreaturePtr rat = NamedCreatures::make("Rat", 101);
        std::shared_ptr<Npc> npc = NamedCreatures::make<Npc>("Trader", 100);
        std::shared_ptr<PredictingCharacter> own = NamedCreatures::make<PredictingCharacter>("Hero", 100);
    };
    struct Step
    {
        const char* what;
        std::function<void(Creatures&)> change;
    };
    const Step steps[] = {
        { "kept", [](Creatures&) {} },
        { "blue NPC names", [](Creatures&) { g_game.enableFeature(Bsq::GameBlueNpcNameColor); } },
        { "the same again", [](Creatures&) {} },
        { "no NPC bar from 1100", [](Creatures&) { g_gameFeatures.storeClientVersion(1100); } },
        { "the bar again", [](Creatures&) { g_gameFeatures.storeClientVersion(1098); } },
        { "predicted out of range", [](Creatures& c) { c.own->predicted = Position(111, 100, 7); } },
        { "predicted back", [](Creatures& c) { c.own->predicted = Position(100, 100, 7); } },
        { "hurt and healed", [](Creatures& c) { c.rat->setHealthPercent(50); c.rat->setHealthPercent(101); } },
    };
    const std::vector<Point> dests = { Point(40, 200), Point(132, 68), Point(250, 120), Point(200, 200) };
    const auto frame = [&](const Creatures& c) { return recordInformation({ c.first, c.rat, c.npc, c.own }, dests, world.info); };
    Creatures kept;
    for (int warm = 0; warm < 2; ++warm)
        frame(kept);
    std::vector<std::function<void(Creatures&)>> history;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        history.push_back(step.change);
        step.change(kept);
        const auto anew = [&] {
            Creatures made;
            for (const auto& change : history)
                change(made);
            return made;
        };
        frame(anew());
        const InformationRecording seen = frame(kept);
        const InformationRecording expected = frame(anew());
        EXPECT_EQ(seen.hashes, expected.hashes);
        EXPECT_EQ(seen.arrays, expected.arrays);
        EXPECT_EQ(seen.frameHash, expected.frameHash);
    }
    g_gameFeatures.storeClientVersion(version);
}

// Creatures of one health colour make a batch without vertex colours. Each
// after the first (which starts the batch) must keep its bar and name there
// too, also one of another colour joining such a batch, and its frame must
// be recorded and hashed as one of creatures drawing anew; a move must
// change the hash.
TEST_F(GraphicsOnDisplay, CreaturesOfOneColourKeepTheirInformationAndDrawItAsAnew)
{
    NamedCreatures world(*work);
    ASSERT_TRUE(world.fontImported);
    const std::vector<std::string> names = { "Rat", "Snake", "Creature", "Wolf" };
    const std::vector<Point> dests = { Point(40, 200), Point(200, 200), Point(100, 100), Point(250, 100) };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> healths;
    };
    const Case cases[] = {
        { "all of one colour", { 100, 100, 100, 100 } },
        { "the last of another colour", { 100, 100, 100, 30 } },
        { "one colour, then another", { 60, 60, 30, 30 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = [&] {
            std::vector<CreaturePtr> creatures;
            for (size_t i = 0; i < names.size(); ++i)
                creatures.push_back(NamedCreatures::make(names[i], c.healths[i]));
            return creatures;
        };
        const std::vector<CreaturePtr> kept = made();
        for (int warm = 0; warm < 3; ++warm)
            recordInformation(kept, dests, world.info);
        std::vector<Point> moved = dests;
        moved[2] += Point(32, 0);
        const std::pair<const std::vector<Point>*, bool> frames[] = { { &dests, false }, { &moved, true }, { &moved, false } };
        uint64_t previous = recordInformation(kept, dests, world.info).frameHash;
        for (const auto& [place, changes] : frames) {
            const std::vector<Point>& at = *place;
            const InformationRecording seen = recordInformation(kept, at, world.info);
            // Their names are in the atlas already, as pictures of the same
            // text; their first frame keeps what the next would add again.
            const InformationRecording expected = recordInformation(made(), at, world.info);
            EXPECT_EQ(seen.hashes, expected.hashes);
            EXPECT_EQ(seen.arrays, expected.arrays);
            EXPECT_EQ(seen.frameHash, expected.frameHash);
            EXPECT_EQ(seen.frameHash != previous, changes);
            previous = seen.frameHash;
        }
    }
}

// The creature-information pool hands a frame over only when its hash
// changed. Creatures that add their kept bar and name again must give the
// hash of the frame before while nothing changed, also on the frame after
// they drew anew, and another one whenever a creature moved, was hurt or
// renamed, or the two were drawn in the other order.
TEST_F(GraphicsOnDisplay, KeptInformationChangesTheFrameHashWithWhatItDrawsAndOnlyThen)
{
    NamedCreatures world(*work);
    ASSERT_TRUE(world.fontImported);
    // The first two start a batch of coloured vertices (their colours
    // differ); the last two add what they kept.
    const std::vector<CreaturePtr> creatures = { NamedCreatures::make("Rat", 100), NamedCreatures::make("Snake", 30), NamedCreatures::make("Creature", 100),
                                                 NamedCreatures::make("Wolf", 60) };
    const std::vector<Point> dests = { Point(40, 200), Point(200, 200), Point(100, 100), Point(250, 100) };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The last two creatures' order and places.
        bool swapped = false;
        Point moved;
        bool changes = true;
    };
    const Step steps[] = {
        { "the same again", [] {}, false, Point(), false },
        { "one moved", [] {}, false, Point(32, 0) },
        { "the same again", [] {}, false, Point(32, 0), false },
        { "moved back", [] {}, false, Point() },
        { "the two in the other order", [] {}, true, Point() },
        { "back in order", [] {}, false, Point() },
        { "one hurt", [&] { creatures[2]->setHealthPercent(50); }, false, Point() },
        { "the same again", [] {}, false, Point(), false },
        { "one renamed", [&] { creatures[3]->setName("Wolf Pack"); }, false, Point() },
        // The new name's picture went into the atlas as it was drawn.
        { "the new name drawn from the atlas", [] {}, false, Point() },
        { "the same again", [] {}, false, Point(), false },
    };
    const auto frame = [&](const Step& step) {
        std::vector<CreaturePtr> drawn = creatures;
        std::vector<Point> at = dests;
        at[2] += step.moved;
        if (step.swapped) {
            std::swap(drawn[2], drawn[3]);
            std::swap(at[2], at[3]);
        }
        return recordInformation(drawn, at, world.info).frameHash;
    };
    // The names and the bar go into the atlas, and the creatures keep them.
    uint64_t previous = 0;
    for (int warm = 0; warm < 3; ++warm)
        previous = frame(steps[0]);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const uint64_t hash = frame(step);
        if (step.changes)
            EXPECT_NE(hash, previous);
        else
            EXPECT_EQ(hash, previous);
        previous = hash;
    }
}
