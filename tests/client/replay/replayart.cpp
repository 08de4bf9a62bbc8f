#include "replayart.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <client/things/thingattr.h>
#include <framework/graphics/image.h>

#include "client/things/datfixture.h"
#include "client/things/spritefixtures.h"

namespace replayart::painting
{
    constexpr int Side = 32;
    // 0xRRGGBB, or Clear for a transparent pixel.
    constexpr int64_t Clear = -1;
    using Picture = std::array<int64_t, Side * Side>;
    using Painter = std::function<int64_t(int x, int y)>;

    // Codes of the 1100 file where they differ from the current ones.
    constexpr uint8_t FilePickupable = 17;
    constexpr uint8_t FileMinimapColor = ThingAttrMinimapColor + 1;

    // A repeatable speckle: the same pixel always gets the same value.
    int speckle(int x, int y, int seed)
    {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(seed) * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995;
        h ^= h >> 15;
        return static_cast<int>(h % 100);
    }

    int64_t shade(int64_t colour, int percent)
    {
        const auto channel = [&](int shift) {
            const int value = static_cast<int>((colour >> shift) & 0xff) * percent / 100;
            return static_cast<int64_t>(value > 255 ? 255 : value) << shift;
        };
        return channel(16) | channel(8) | channel(0);
    }

    bool inEllipse(int x, int y, double cx, double cy, double rx, double ry)
    {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }

    // The pixel runs of a sprite without an alpha channel: each run is the
    // transparent pixels before it, then its coloured pixels as R, G, B.
    std::string encode(const Painter& paint)
    {
        std::vector<spritefixtures::Run> runs;
        spritefixtures::Run run;
        bool colouring = false;
        for (int i = 0; i < Side * Side; ++i) {
            const int64_t pixel = paint(i % Side, i / Side);
            if (pixel == Clear) {
                if (colouring) {
                    runs.push_back(run);
                    run = {};
                    colouring = false;
                }
                ++run.transparent;
                continue;
            }
            colouring = true;
            ++run.coloured;
            run.pixels += static_cast<char>((pixel >> 16) & 0xff);
            run.pixels += static_cast<char>((pixel >> 8) & 0xff);
            run.pixels += static_cast<char>(pixel & 0xff);
        }
        if (colouring)
            runs.push_back(run);
        return spritefixtures::encodeRuns(runs);
    }

    int64_t grass(int x, int y)
    {
        const int s = speckle(x, y, 1);
        if (s < 8)
            return 0x3f8f2f;
        if (s < 14)
            return 0x2a6320;
        return shade(0x36792a, 95 + speckle(x, y, 2) % 10);
    }

    int64_t path(int x, int y)
    {
        // Flag stones of 16 × 16 with a dark joint, every other row offset.
        const int row = y / 16;
        const int bx = (x + (row % 2) * 8) % 16, by = y % 16;
        if (bx == 0 || by == 0)
            return 0x5b5048;
        return shade(0x9c8f80, 88 + speckle(x, y, 3) % 18);
    }

    int64_t wall(int x, int y)
    {
        const int row = y / 8;
        const int bx = (x + (row % 2) * 8) % 16, by = y % 8;
        if (bx == 0 || by == 0)
            return 0x3a302a;
        return shade(0x8a4b34, 85 + speckle(x, y, 4) % 25);
    }

    int64_t tree(int x, int y)
    {
        if (x >= 14 && x <= 17 && y >= 22)
            return 0x5a3a1e;
        if (inEllipse(x, y, 16, 12, 13, 12)) {
            const int s = speckle(x, y, 5);
            return s < 20 ? 0x1f5a1a : (s < 30 ? 0x3b8c2e : 0x2b7022);
        }
        return Clear;
    }

    int64_t bag(int x, int y)
    {
        if (inEllipse(x, y, 16, 9, 4, 2.5))
            return 0x6b4520;
        if (inEllipse(x, y, 16, 20, 10, 9))
            return inEllipse(x, y, 13, 17, 3, 4) ? 0xb98a50 : 0x8d5e30;
        return Clear;
    }

    int64_t coin(int x, int y)
    {
        if (inEllipse(x, y, 16, 18, 8, 8))
            return inEllipse(x, y, 16, 18, 5, 5) ? 0xf7d34a : 0xc99a1c;
        return Clear;
    }

    int64_t sword(int x, int y)
    {
        const int d = x - (31 - y);
        if (x >= 6 && x <= 26 && (d == 0 || d == 1) && y <= 24)
            return 0xd8dde3;
        if (y >= 22 && y <= 24 && x >= 4 && x <= 12 && std::abs((x - 8) + (y - 23)) <= 5)
            return 0x7a5a2a;
        if (x >= 3 && x <= 6 && y >= 25 && y <= 28)
            return 0x4a3218;
        return Clear;
    }

    // A figure facing a direction (0 north, 1 east, 2 south, 3 west): head,
    // body, and the eyes on the side it looks to.
    int64_t figure(int x, int y, int direction, int64_t body, int64_t hair)
    {
        constexpr int64_t Skin = 0xe8b890;
        const bool head = inEllipse(x, y, 16, 9, 5.5, 6);
        if (head) {
            if (direction == 0)
                return hair;
            if (y < 7)
                return hair;
            const int eyeY = 9;
            const bool leftEye = x == 13 && y == eyeY, rightEye = x == 18 && y == eyeY;
            if (direction == 2 && (leftEye || rightEye))
                return 0x202020;
            if (direction == 1 && x == 19 && y == eyeY)
                return 0x202020;
            if (direction == 3 && x == 12 && y == eyeY)
                return 0x202020;
            return Skin;
        }
        if (y >= 15 && y <= 27 && std::abs(x - 16) <= 6 - (y > 24 ? 0 : 0))
            return (x + y) % 7 == 0 ? shade(body, 80) : body;
        if (y >= 16 && y <= 24 && (x == 8 || x == 9 || x == 23 || x == 24))
            return Skin;
        if (y >= 28 && y <= 30 && (std::abs(x - 13) <= 1 || std::abs(x - 19) <= 1))
            return 0x3a2a1a;
        return Clear;
    }

    int64_t rat(int x, int y, int direction)
    {
        const bool sideways = direction == 1 || direction == 3;
        const double rx = sideways ? 9 : 6, ry = sideways ? 6 : 9;
        if (inEllipse(x, y, 16, 20, rx, ry)) {
            const int eyeX = direction == 1 ? 23 : (direction == 3 ? 9 : 14);
            const int eyeY = direction == 0 ? 13 : (direction == 2 ? 26 : 18);
            if ((x == eyeX || (direction % 2 == 0 && x == eyeX + 4)) && y == eyeY)
                return 0x200000;
            return shade(0x8a8178, 90 + speckle(x, y, 6) % 15);
        }
        // The tail behind it.
        const int tx = direction == 1 ? 5 : (direction == 3 ? 27 : 16);
        const int ty = direction == 0 ? 30 : (direction == 2 ? 8 : 20);
        if (std::abs(x - tx) + std::abs(y - ty) <= 1)
            return 0xc89890;
        return Clear;
    }

    int64_t sparkle(int x, int y, int phase)
    {
        const int reach = 4 + phase * 4;
        const int dx = std::abs(x - 16), dy = std::abs(y - 16);
        if ((dx == 0 || dy == 0) && dx + dy <= reach)
            return phase == 2 ? 0xfff2a0 : 0xffd84a;
        if (dx == dy && dx <= reach / 2)
            return 0xffffff;
        return Clear;
    }

    int64_t missile(int x, int y) { return inEllipse(x, y, 16, 16, 3, 3) ? 0xffa030 : Clear; }

    // Sprite ids in the order the painters are listed.
    std::vector<Painter> painters()
    {
        std::vector<Painter> list = { grass, path, wall, tree, bag, coin, sword };
        for (int direction = 0; direction < 4; ++direction)
            list.emplace_back([direction](int x, int y) { return figure(x, y, direction, 0x2f5fb0, 0x6a3a1a); });
        for (int direction = 0; direction < 4; ++direction)
            list.emplace_back([direction](int x, int y) { return rat(x, y, direction); });
        for (int direction = 0; direction < 4; ++direction)
            list.emplace_back([direction](int x, int y) { return figure(x, y, direction, 0x3f8f4f, 0xe0e0e0); });
        for (int phase = 0; phase < 3; ++phase)
            list.emplace_back([phase](int x, int y) { return sparkle(x, y, phase); });
        list.emplace_back(missile);
        return list;
    }

    // The first sprite of each kind, from 1.
    constexpr uint32_t FirstItemSprite = 1;
    constexpr uint32_t FirstOutfitSprite = 8;
    constexpr uint32_t FirstEffectSprite = 20;
    constexpr uint32_t MissileSprite = 23;
}

std::string replayart::thingData()
{
    using namespace replayart::painting;
    using datfixture::Bytes;
    using datfixture::FrameGroup;
    const datfixture::Format format{ .version = Version, .spritesU32 = true, .animators = true, .groupTypes = true };
    Bytes dat;
    dat.header(0x42524951, LastItem, LastOutfit, 1, 1);
    const auto item = [&](const Bytes& attributes, uint32_t sprite) {
        FrameGroup group;
        group.sprites = { sprite };
        dat.record(attributes, { group }, format);
    };
    const auto minimap = [](uint16_t colour) { return Bytes().u8(FileMinimapColor).u16(colour); };
    item(Bytes().u8(ThingAttrGround).u16(150).raw(minimap(24).str()), FirstItemSprite);
    item(Bytes().u8(ThingAttrGround).u16(100).raw(minimap(129).str()), FirstItemSprite + 1);
    item(Bytes().u8(ThingAttrNotWalkable).u8(ThingAttrNotMoveable).u8(ThingAttrBlockProjectile).raw(minimap(186).str()), FirstItemSprite + 2);
    item(Bytes().u8(ThingAttrNotWalkable).u8(ThingAttrNotMoveable).raw(minimap(12).str()), FirstItemSprite + 3);
    item(Bytes().u8(ThingAttrContainer).u8(FilePickupable), FirstItemSprite + 4);
    item(Bytes().u8(ThingAttrStackable).u8(FilePickupable), FirstItemSprite + 5);
    item(Bytes().u8(FilePickupable), FirstItemSprite + 6);
    for (uint32_t outfit = 0; outfit < LastOutfit; ++outfit) {
        FrameGroup idle;
        idle.patternX = 4;
        for (uint32_t direction = 0; direction < 4; ++direction)
            idle.sprites.push_back(FirstOutfitSprite + outfit * 4 + direction);
        FrameGroup moving = idle;
        moving.type = 1;
        dat.record(Bytes(), { idle, moving }, format, true);
    }
    FrameGroup effect;
    effect.phases = 3;
    effect.animator = datfixture::AnimatorRecord{ .asyncMarker = 0, .loopCount = 1, .startPhase = 0,
                                                  .durations = { { 120, 120 }, { 120, 120 }, { 160, 160 } } };
    effect.sprites = { FirstEffectSprite, FirstEffectSprite + 1, FirstEffectSprite + 2 };
    dat.record(Bytes(), { effect }, format);
    FrameGroup shot;
    shot.sprites = { MissileSprite };
    dat.record(Bytes(), { shot }, format);
    return dat.str();
}

std::string replayart::sprites()
{
    using namespace replayart::painting;
    std::vector<std::optional<std::string>> records;
    for (const Painter& paint : painters())
        records.emplace_back(encode(paint));
    return spritefixtures::writeSpriteFile(0x42524953, records, true);
}

std::string replayart::typingIcon()
{
    using namespace replayart::painting;
    constexpr int IconSide = 16;
    Image icon(Size(IconSide, IconSide), 4);
    uint8_t* pixel = icon.getPixelData();
    for (int y = 0; y < IconSide; ++y) {
        for (int x = 0; x < IconSide; ++x, pixel += 4) {
            const bool bubble = inEllipse(x, y, 8, 6.5, 7.5, 5.5) || (x >= 3 && x <= 5 && y >= 10 && y <= 14 - (x - 3));
            const bool dot = y == 6 && (x == 4 || x == 8 || x == 12);
            const uint8_t shadeValue = dot ? 60 : 245;
            pixel[0] = pixel[1] = pixel[2] = shadeValue;
            pixel[3] = bubble ? 255 : 0;
        }
    }
    icon.setTransparentPixel(true);
    return icon.encodePNG();
}
