#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Asset catalogues written byte by byte from their file formats, without the
// program's schema classes: the appearances and static-data messages in the
// protocol-buffers wire encoding (field numbers as the schema files declare
// them), the JSON index, the hash file and the sheet files.
namespace catalogueformat
{
    // The fields of one message in the order they are added.
    class Message
    {
    public:
        // A varint field: uint32, bool and enum values; a negative one is
        // sign-extended to ten bytes as an enum or int32 is.
        Message& number(uint32_t field, int64_t value);
        // A length-delimited field: a string, or a message's bytes.
        Message& bytes(uint32_t field, std::string_view value);
        Message& message(uint32_t field, const Message& value) { return bytes(field, value.str()); }

        const std::string& str() const { return m_bytes; }

    private:
        std::string m_bytes;
    };

    // Field numbers of the AppearanceFlags fields the tests set, and of
    // AppearanceFlagBank's one field.
    namespace flagField
    {
        constexpr uint32_t Bank = 1, Bottom = 3, Cumulative = 6, Unpass = 13, Take = 18;
        constexpr uint32_t BankWaypoints = 1;
    }

    // One frame group: its layout and one sprite id a frame from `firstSprite`
    // on, or `spriteIds` when given.
    struct FrameGroup
    {
        uint32_t layers = 1, patternX = 1, patternY = 1, patternZ = 1, phases = 1;
        uint32_t firstSprite = 1;
        std::optional<uint32_t> fixedFrameGroup{};
        std::optional<std::vector<uint32_t>> spriteIds{};

        uint64_t spriteCount() const { return uint64_t{ layers } * patternX * patternY * patternZ * phases; }
        Message encode() const;
    };

    struct Appearance
    {
        uint32_t id = 0;
        std::vector<FrameGroup> groups{ FrameGroup{} };
        // An AppearanceFlags message; empty: no flags field.
        Message flags{};
        std::string name{};

        Message encode() const;
    };

    // The four lists of an appearances file.
    struct Appearances
    {
        std::vector<Appearance> objects, outfits, effects, missiles;

        std::string encode() const;
    };

    // One entry of the static data's monster or boss list.
    struct Race
    {
        uint32_t raceId = 0;
        std::string name{};
        int32_t lookType = 0, lookAddons = 0, lookItem = 0;
        std::optional<std::array<int32_t, 4>> colors{}; // head, body, legs, feet
        std::optional<uint32_t> category{};

        Message encode() const;
    };

    struct Sheet
    {
        std::string file;
        int64_t spriteType = 0;
        int64_t firstId = 1;
        int64_t lastId = 144;
        // Not written when empty.
        std::string contents{};
    };

    struct Catalogue
    {
        Appearances appearances;
        std::vector<Race> monsters, bosses;
        std::vector<Sheet> sheets;
        std::string hash = "c0ffee";

        // "appearances", "staticdata" and one "sprite" entry per sheet.
        nlohmann::json index() const;
        // Writes every file into the folder (made when missing).
        void write(const std::filesystem::path& folder) const;
    };
}
