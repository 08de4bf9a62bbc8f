#include "publicconfigreader.h"

#include <algorithm>
#include <cstdint>

#include <INIReader.h>

#include <framework/core/uuid.h>
#include <framework/stdext/logger.h>

bool PublicConfigReader::read(std::string_view text)
{
    const INIReader reader(text.data(), text.size());
    const int result = reader.ParseError();
    if (result < 0) {
        g_logger.error("Failed to read config qvml '{}''", m_fileName);
        return false;
    }
    if (result > 0)
        g_logger.warning("Ignoring malformed line {} of '{}' (and any later malformed line); the other lines are used", result, m_fileName);

    readSize(reader, "maxAtlasSize", m_config.maxAtlasSize);
    m_config.maxAtlasSize = std::max(m_config.maxAtlasSize, PublicConfig::MinMaxAtlasSize);
    readSize(reader, "mapAtlasSize", m_config.mapAtlasSize);
    readSize(reader, "foregroundAtlasSize", m_config.foregroundAtlasSize);

    readFont(reader, "widget", m_config.widgetFont);
    readFont(reader, "static-text", m_config.staticTextFont);
    readFont(reader, "animated-text", m_config.animatedTextFont);
    readFont(reader, "creature-text", m_config.creatureTextFont);
    readFont(reader, "item-count", m_config.itemCountFont);

    readKeyNamespace(reader);
    return true;
}

template<typename Field>
void PublicConfigReader::readSize(const INIReader& reader, const char* key, Field& field)
{
    static constexpr const char* section = "graphics";
    if (!reader.HasValue(section, key))
        return;
    // The reader answers the default for text it does not take as an integer,
    // so two different defaults tell a bad value from a good one.
    const long value = reader.GetInteger(section, key, 0);
    if (value != reader.GetInteger(section, key, 1)) {
        g_logger.warning("Invalid integer '{}' for '{}' in section '{}' of '{}'; keeping {}",
                         reader.Get(section, key, ""), key, section, m_fileName, field);
        return;
    }
    // Stored files rely on the 16-bit wrap (a large map size disables that atlas).
    const auto stored = static_cast<Field>(static_cast<int32_t>(value));
    if (static_cast<long>(stored) != value)
        g_logger.warning("Value {} of '{}' in section '{}' of '{}' does not fit 16 bits; it is read as {}",
                         value, key, section, m_fileName, stored);
    field = stored;
}

void PublicConfigReader::readFont(const INIReader& reader, const char* key, std::string& field)
{
    field = reader.Get("font", key, field);
}

void PublicConfigReader::readKeyNamespace(const INIReader& reader)
{
    static constexpr const char* section = "crypt";
    static constexpr const char* key = "keyNamespace";
    if (!reader.HasValue(section, key))
        return;
    const std::string text = reader.Get(section, key, "");
    const std::optional<Uuid> uuid = Uuid::fromString(text);
    if (!uuid) {
        g_logger.warning("Invalid UUID '{}' for '{}' in section '{}' of '{}'; keeping {}",
                         text, key, section, m_fileName, m_config.keyNamespace);
        return;
    }
    m_config.keyNamespace = uuid->toString();
}
