#include "cataloguefixture.h"

#include <fstream>

namespace
{
    void writeFile(const std::filesystem::path& path, const std::string& contents)
    {
        std::ofstream(path, std::ios::binary) << contents;
    }
}

void cataloguefixture::setLayout(appearances::FrameGroup& group, uint32_t layers, uint32_t patternX, uint32_t patternY,
                                 uint32_t patternZ, uint32_t phases, uint32_t firstSprite)
{
    appearances::SpriteInfo& info = *group.mutable_sprite_info();
    info.set_layers(layers);
    info.set_pattern_width(patternX);
    info.set_pattern_height(patternY);
    info.set_pattern_depth(patternZ);
    info.clear_sprite_id();
    for (uint32_t i = 0; i < layers * patternX * patternY * patternZ * phases; ++i)
        info.add_sprite_id(firstSprite + i);
    info.mutable_animation()->clear_sprite_phase();
    if (phases > 1) {
        for (uint32_t p = 0; p < phases; ++p) {
            appearances::SpritePhase& phase = *info.mutable_animation()->add_sprite_phase();
            phase.set_duration_min(100);
            phase.set_duration_max(100);
        }
    }
}

cataloguefixture::appearances::Appearance& cataloguefixture::Catalogue::add(
    google::protobuf::RepeatedPtrField<appearances::Appearance>& list, uint32_t id, uint32_t sprite)
{
    appearances::Appearance& appearance = *list.Add();
    appearance.set_id(id);
    setLayout(*appearance.add_frame_group(), 1, 1, 1, 1, 1, sprite);
    return appearance;
}

nlohmann::json cataloguefixture::Catalogue::index() const
{
    nlohmann::json index = nlohmann::json::array();
    index.push_back({ { "type", "appearances" }, { "file", appearancesFile } });
    index.push_back({ { "type", "staticdata" }, { "file", staticDataFile } });
    for (const Sheet& sheet : sheets) {
        index.push_back({ { "type", "sprite" }, { "file", sheet.file }, { "spritetype", sheet.spriteType },
                          { "firstspriteid", sheet.firstId }, { "lastspriteid", sheet.lastId } });
    }
    return index;
}

void cataloguefixture::Catalogue::write(const std::filesystem::path& folder, const nlohmann::json& index) const
{
    std::filesystem::create_directories(folder);
    writeFile(folder / "catalog-content.json", index.dump());
    writeFile(folder / "assets.json.sha256", hash);
    writeFile(folder / appearancesFile, appearances.SerializeAsString());
    writeFile(folder / staticDataFile, staticData.SerializeAsString());
    for (const Sheet& sheet : sheets)
        writeFile(folder / sheet.file, sheet.contents.empty() ? std::string("sheet") : sheet.contents);
}
