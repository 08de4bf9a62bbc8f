#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes thing-data files for tests: a header, then records built from raw
// attribute codes (as the file of a version band stores them) and frame groups.
namespace datfixture
{
    // What the file's version and features make the reader expect.
    struct Format
    {
        uint16_t version = 1098;
        bool spritesU32 = true;
        bool animators = true;
        bool groupTypes = false; // creatures only
    };

    struct AnimatorRecord
    {
        uint8_t asyncMarker = 0; // 0: async
        int32_t loopCount = 0;
        int8_t startPhase = 0;
        std::vector<std::pair<uint32_t, uint32_t>> durations; // one per phase
    };

    struct FrameGroup
    {
        uint8_t type = 0; // written only with group types
        uint8_t width = 1, height = 1, realSize = 64;
        uint8_t layers = 1, patternX = 1, patternY = 1, patternZ = 1, phases = 1;
        std::optional<AnimatorRecord> animator; // written only with animators and phases above 1
        std::vector<uint32_t> sprites; // empty: 1, 2, 3 ... as many as the group has

        uint64_t spriteCount() const { return uint64_t{ width } * height * layers * patternX * patternY * patternZ * phases; }
    };

    class Bytes
    {
    public:
        Bytes& u8(uint8_t v) { m_data.push_back(static_cast<char>(v)); return *this; }
        Bytes& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
        Bytes& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
        Bytes& text(const std::string& s)
        {
            u16(static_cast<uint16_t>(s.size()));
            m_data += s;
            return *this;
        }
        Bytes& raw(const std::string& s)
        {
            m_data += s;
            return *this;
        }

        // Signature and the four counts.
        Bytes& header(uint32_t signature, uint16_t items, uint16_t creatures, uint16_t effects, uint16_t missiles)
        {
            return u32(signature).u16(items).u16(creatures).u16(effects).u16(missiles);
        }

        // One frame group as the format stores it.
        Bytes& group(const FrameGroup& g, const Format& format, bool withType)
        {
            if (withType)
                u8(g.type);
            u8(g.width).u8(g.height);
            if (g.width > 1 || g.height > 1)
                u8(g.realSize);
            u8(g.layers).u8(g.patternX).u8(g.patternY);
            if (format.version >= 755)
                u8(g.patternZ);
            u8(g.phases);
            if (format.animators && g.phases > 1) {
                const AnimatorRecord a = g.animator.value_or(AnimatorRecord{});
                u8(a.asyncMarker).u32(static_cast<uint32_t>(a.loopCount)).u8(static_cast<uint8_t>(a.startPhase));
                for (uint8_t i = 0; i < g.phases; ++i) {
                    const auto d = i < a.durations.size() ? a.durations[i] : std::pair<uint32_t, uint32_t>{ 100, 100 };
                    u32(d.first).u32(d.second);
                }
            }
            for (uint64_t i = 0; i < g.spriteCount(); ++i) {
                const uint32_t id = i < g.sprites.size() ? g.sprites[i] : static_cast<uint32_t>(i + 1);
                if (format.spritesU32)
                    u32(id);
                else
                    u16(static_cast<uint16_t>(id));
            }
            return *this;
        }

        // A record: the raw attribute bytes (codes with their values), the end
        // code, then the groups (a count first for creatures with group types).
        Bytes& record(const Bytes& attributes, const std::vector<FrameGroup>& groups, const Format& format, bool creature = false)
        {
            raw(attributes.str()).u8(255);
            const bool withTypes = creature && format.groupTypes;
            if (withTypes)
                u8(static_cast<uint8_t>(groups.size()));
            for (const FrameGroup& g : groups)
                group(g, format, withTypes);
            return *this;
        }
        // A record of one 1x1 group with one sprite.
        Bytes& record(const Bytes& attributes, const Format& format, bool creature = false)
        {
            return record(attributes, std::vector<FrameGroup>{ FrameGroup{} }, format, creature);
        }

        const std::string& str() const { return m_data; }
        size_t size() const { return m_data.size(); }

    private:
        std::string m_data;
    };
}
