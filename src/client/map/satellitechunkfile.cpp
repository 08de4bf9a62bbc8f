#include "satellitechunkfile.h"

#include <cctype>
#include <limits>

namespace
{
    // A decimal integer as a scanf "%d" reads it (leading blanks, a sign),
    // refused when it does not fit 32 bits.
    bool readInt(std::string_view& text, int32_t& value)
    {
        size_t i = 0;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        const size_t digitsStart = i;
        int64_t number = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            number = number * 10 + (text[i] - '0');
            if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                return false;
        }
        if (i == digitsStart)
            return false;
        number = negative ? -number : number;
        if (number > std::numeric_limits<int32_t>::max())
            return false;
        value = static_cast<int32_t>(number);
        text.remove_prefix(i);
        return true;
    }

    bool readDash(std::string_view& text)
    {
        if (text.empty() || text.front() != '-')
            return false;
        text.remove_prefix(1);
        return true;
    }
}

std::optional<SatelliteChunkFile> SatelliteChunkFile::fromName(std::string_view directory, std::string_view name)
{
    if (name.find(".bmp.lzma") == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = name;
    size_t kindLength = 0;
    while (kindLength < rest.size() && kindLength < 15 && rest[kindLength] >= 'a' && rest[kindLength] <= 'z')
        ++kindLength;
    const std::string_view kind = rest.substr(0, kindLength);
    rest.remove_prefix(kindLength);
    SatelliteChunkKey key;
    if (kindLength == 0 || !readDash(rest) || !readInt(rest, key.lod) || !readDash(rest) || !readInt(rest, key.x) || !readDash(rest)
        || !readInt(rest, key.y) || !readDash(rest) || !readInt(rest, key.z))
        return std::nullopt;
    if ((kind != "satellite" && kind != "minimap") || (key.lod != 16 && key.lod != 32 && key.lod != 64) || key.z < 0 || key.z > 15)
        return std::nullopt;
    return SatelliteChunkFile{ key, std::string(directory) + "/" + std::string(name), kind == "satellite" };
}
