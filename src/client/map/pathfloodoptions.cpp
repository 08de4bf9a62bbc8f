#include "pathfloodoptions.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace
{
    std::optional<int> integerOf(std::string_view text)
    {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // Exactly count integers separated by ","; empty when the text is anything else.
    std::vector<int> integersOf(std::string_view text, size_t count)
    {
        std::vector<int> values;
        while (true) {
            const size_t comma = text.find(',');
            const auto value = integerOf(text.substr(0, comma));
            if (!value || values.size() == count)
                return {};
            values.push_back(*value);
            if (comma == std::string_view::npos)
                break;
            text.remove_prefix(comma + 1);
        }
        return values.size() == count ? values : std::vector<int>{};
    }

    std::optional<Position> positionOf(const std::vector<int>& values)
    {
        if (values.size() < 3 || values[2] < 0 || values[2] > std::numeric_limits<uint8_t>::max())
            return std::nullopt;
        return Position(values[0], values[1], static_cast<uint8_t>(values[2]));
    }
}

PathFloodOptions PathFloodOptions::read(const std::map<std::string, std::string>& options)
{
    const auto on = [&options](const char* key) {
        const auto it = options.find(key);
        return it != options.end() && it->second != "0" && it->second != "false";
    };
    PathFloodOptions read;
    read.ignoreLastCreature = on("ignoreLastCreature");
    read.ignoreCreatures = on("ignoreCreatures");
    read.ignoreNonPathable = on("ignoreNonPathable");
    read.ignoreNonWalkable = on("ignoreNonWalkable");
    read.ignoreStairs = on("ignoreStairs");
    read.ignoreCost = on("ignoreCost");
    read.allowUnseen = on("allowUnseen");
    read.allowOnlyVisibleTiles = on("allowOnlyVisibleTiles");
    read.margin = options.contains("marginMin") || options.contains("marginMax");
    if (const auto it = options.find("destination"); it != options.end())
        if (const auto position = positionOf(integersOf(it->second, 3)))
            read.destination = *position;
    if (const auto it = options.find("maxDistanceFrom"); it != options.end()) {
        const std::vector<int> values = integersOf(it->second, 4);
        if (const auto position = positionOf(values)) {
            read.distanceFrom = *position;
            read.distanceLimit = values[3];
        }
    }
    return read;
}
