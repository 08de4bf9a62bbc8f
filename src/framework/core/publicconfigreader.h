#pragma once

#include <string>
#include <string_view>

#include "publicconfig.h"

class INIReader;

// Applies the text of "config.ini" to the public values; what the text does
// not set, or sets badly, keeps its current value.
class PublicConfigReader
{
public:
    PublicConfigReader(PublicConfig& config, std::string fileName) : m_config(config), m_fileName(std::move(fileName)) {}

    // False when the text could not be read at all (nothing was changed).
    bool read(std::string_view text);

private:
    template<typename Field>
    void readSize(const INIReader& reader, const char* key, Field& field);
    void readFont(const INIReader& reader, const char* key, std::string& field);
    void readKeyNamespace(const INIReader& reader);

    PublicConfig& m_config;
    std::string m_fileName;
};
