#include "catalogueformat.h"

#include <fstream>

// Inside the fixture's namespace: other test files share a unity unit with this one.
namespace catalogueformat
{
namespace
{
    // Wire types.
    constexpr uint32_t Varint = 0;
    constexpr uint32_t LengthDelimited = 2;

    // Field numbers of the appearances schema.
    namespace appearancesField
    {
        constexpr uint32_t Object = 1, Outfit = 2, Effect = 3, Missile = 4;
    }
    namespace appearanceField
    {
        constexpr uint32_t Id = 1, FrameGroup = 2, Flags = 3, Name = 4;
    }
    namespace frameGroupField
    {
        constexpr uint32_t FixedFrameGroup = 1, Id = 2, SpriteInfo = 3;
    }
    namespace spriteInfoField
    {
        constexpr uint32_t PatternWidth = 1, PatternHeight = 2, PatternDepth = 3, Layers = 4, SpriteId = 5, Animation = 6;
    }
    namespace spriteAnimationField
    {
        constexpr uint32_t SpritePhase = 6;
    }
    namespace spritePhaseField
    {
        constexpr uint32_t DurationMin = 1, DurationMax = 2;
    }

    // Field numbers of the static-data schema.
    namespace staticdataField
    {
        constexpr uint32_t Monsters = 1, Bosses = 4;
    }
    namespace creatureField
    {
        constexpr uint32_t RaceId = 1, Name = 2, Outfit = 3, Category = 4;
    }
    namespace outfitField
    {
        constexpr uint32_t LookType = 1, Colors = 2, LookAddons = 3, LookItem = 4;
    }

    void addVarint(std::string& out, uint64_t value)
    {
        do {
            const auto low = static_cast<uint8_t>(value & 0x7f);
            value >>= 7;
            out.push_back(static_cast<char>(value ? (low | 0x80) : low));
        } while (value);
    }

    void writeFile(const std::filesystem::path& path, const std::string& contents)
    {
        std::ofstream(path, std::ios::binary) << contents;
    }
}
}

catalogueformat::Message& catalogueformat::Message::number(uint32_t field, int64_t value)
{
    addVarint(m_bytes, uint64_t{ field } << 3 | Varint);
    addVarint(m_bytes, static_cast<uint64_t>(value));
    return *this;
}

catalogueformat::Message& catalogueformat::Message::bytes(uint32_t field, std::string_view value)
{
    addVarint(m_bytes, uint64_t{ field } << 3 | LengthDelimited);
    addVarint(m_bytes, value.size());
    m_bytes += value;
    return *this;
}

catalogueformat::Message catalogueformat::FrameGroup::encode() const
{
    Message info;
    info.number(spriteInfoField::PatternWidth, patternX)
        .number(spriteInfoField::PatternHeight, patternY)
        .number(spriteInfoField::PatternDepth, patternZ)
        .number(spriteInfoField::Layers, layers);
    if (spriteIds) {
        for (const uint32_t id : *spriteIds)
            info.number(spriteInfoField::SpriteId, id);
    } else {
        for (uint64_t i = 0; i < spriteCount(); ++i)
            info.number(spriteInfoField::SpriteId, firstSprite + static_cast<int64_t>(i));
    }
    if (phases > 1) {
        Message animation;
        for (uint32_t p = 0; p < phases; ++p)
            animation.message(spriteAnimationField::SpritePhase,
                              Message().number(spritePhaseField::DurationMin, 100).number(spritePhaseField::DurationMax, 100));
        info.message(spriteInfoField::Animation, animation);
    }

    Message group;
    if (fixedFrameGroup)
        group.number(frameGroupField::FixedFrameGroup, *fixedFrameGroup);
    return group.number(frameGroupField::Id, 0).message(frameGroupField::SpriteInfo, info);
}

catalogueformat::Message catalogueformat::Appearance::encode() const
{
    Message appearance;
    appearance.number(appearanceField::Id, id);
    for (const FrameGroup& group : groups)
        appearance.message(appearanceField::FrameGroup, group.encode());
    if (!flags.str().empty())
        appearance.message(appearanceField::Flags, flags);
    if (!name.empty())
        appearance.bytes(appearanceField::Name, name);
    return appearance;
}

std::string catalogueformat::Appearances::encode() const
{
    Message file;
    const std::pair<uint32_t, const std::vector<Appearance>*> lists[] = { { appearancesField::Object, &objects },
                                                                          { appearancesField::Outfit, &outfits },
                                                                          { appearancesField::Effect, &effects },
                                                                          { appearancesField::Missile, &missiles } };
    for (const auto& [field, list] : lists) {
        for (const Appearance& appearance : *list)
            file.message(field, appearance.encode());
    }
    return file.str();
}

catalogueformat::Message catalogueformat::Race::encode() const
{
    Message outfit;
    outfit.number(outfitField::LookType, lookType);
    if (colors) {
        Message values;
        for (uint32_t i = 0; i < 4; ++i)
            values.number(i + 1, (*colors)[i]);
        outfit.message(outfitField::Colors, values);
    }
    outfit.number(outfitField::LookAddons, lookAddons).number(outfitField::LookItem, lookItem);

    Message creature;
    creature.number(creatureField::RaceId, raceId).bytes(creatureField::Name, name).message(creatureField::Outfit, outfit);
    if (category)
        creature.number(creatureField::Category, *category);
    return creature;
}

nlohmann::json catalogueformat::Catalogue::index() const
{
    nlohmann::json index = nlohmann::json::array();
    index.push_back({ { "type", "appearances" }, { "file", "appearances.dat" } });
    index.push_back({ { "type", "staticdata" }, { "file", "staticdata.dat" } });
    for (const Sheet& sheet : sheets) {
        index.push_back({ { "type", "sprite" }, { "file", sheet.file }, { "spritetype", sheet.spriteType },
                          { "firstspriteid", sheet.firstId }, { "lastspriteid", sheet.lastId } });
    }
    return index;
}

void catalogueformat::Catalogue::write(const std::filesystem::path& folder) const
{
    std::filesystem::create_directories(folder);
    writeFile(folder / "catalog-content.json", index().dump());
    writeFile(folder / "assets.json.sha256", hash);
    writeFile(folder / "appearances.dat", appearances.encode());
    Message staticData;
    for (const Race& race : monsters)
        staticData.message(staticdataField::Monsters, race.encode());
    for (const Race& race : bosses)
        staticData.message(staticdataField::Bosses, race.encode());
    writeFile(folder / "staticdata.dat", staticData.str());
    for (const Sheet& sheet : sheets) {
        if (!sheet.contents.empty())
            writeFile(folder / sheet.file, sheet.contents);
    }
}
