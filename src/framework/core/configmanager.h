#pragma once

#include <string>

#include "config.h"
#include "publicconfig.h"

// Owns the settings and every other configuration file that scripts open,
// and the values of "config.ini".
class ConfigManager
{
public:
    void init();
    void terminate();

    ConfigPtr getSettings() const { return m_settings; }
    ConfigPtr loadSettings(const std::string& file);
    void saveSettings();

    ConfigPtr get(const std::string& file) const;
    ConfigPtr load(const std::string& file);
    ConfigPtr create(const std::string& file);
    bool unload(const std::string& file);
    const ConfigList& getConfigs() const { return m_configs; }

    void loadPublicConfig(const std::string& file);
    const PublicConfig& getPublicConfig() const { return m_publicConfig; }

    uint16_t getMaxAtlasSize() const { return m_publicConfig.maxAtlasSize; }
    int16_t getMapAtlasSize() const { return m_publicConfig.mapAtlasSize; }
    int16_t getForegroundAtlasSize() const { return m_publicConfig.foregroundAtlasSize; }
    const std::string& getWidgetFont() const { return m_publicConfig.widgetFont; }
    const std::string& getStaticTextFont() const { return m_publicConfig.staticTextFont; }
    const std::string& getAnimatedTextFont() const { return m_publicConfig.animatedTextFont; }
    const std::string& getCreatureTextFont() const { return m_publicConfig.creatureTextFont; }
    const std::string& getItemCountFont() const { return m_publicConfig.itemCountFont; }
    const std::string& getKeyNamespace() const { return m_publicConfig.keyNamespace; }

private:
    ConfigPtr m_settings;
    ConfigList m_configs;
    PublicConfig m_publicConfig;
};

extern ConfigManager g_configs;
