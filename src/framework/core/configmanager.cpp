#include "configmanager.h"

#include <framework/core/initorder.h>

#include <algorithm>

#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "publicconfigreader.h"

ConfigManager g_configs BRISQUEL_INIT_ORDER(InitOrder::Configs);

void ConfigManager::init()
{
    m_settings = std::make_shared<Config>();
    loadPublicConfig("config.ini");
}

void ConfigManager::terminate()
{
    if (m_settings) {
        m_settings->save();
        m_settings->unload();
        m_settings = nullptr;
    }
    for (const auto& config : m_configs)
        config->unload();
    m_configs.clear();
}

ConfigPtr ConfigManager::loadSettings(const std::string& file)
{
    if (file.empty()) {
        g_logger.error("Must provide a configuration file to load.");
        return nullptr;
    }
    if (m_settings && m_settings->load(file))
        return m_settings;
    return nullptr;
}

void ConfigManager::saveSettings()
{
    if (m_settings)
        m_settings->save();
}

ConfigPtr ConfigManager::get(const std::string& file) const
{
    const auto it = std::find_if(m_configs.begin(), m_configs.end(),
                                 [&file](const ConfigPtr& config) { return config->getFileName() == file; });
    return it == m_configs.end() ? nullptr : *it;
}

ConfigPtr ConfigManager::load(const std::string& file)
{
    if (file.empty()) {
        g_logger.error("Must provide a configuration file to load.");
        return nullptr;
    }
    if (auto config = get(file))
        return config;
    auto config = std::make_shared<Config>();
    if (!config->load(file))
        return nullptr;
    m_configs.push_back(config);
    return config;
}

ConfigPtr ConfigManager::create(const std::string& file)
{
    if (auto config = load(file))
        return config;
    auto config = std::make_shared<Config>();
    config->load(file);
    config->save();
    m_configs.push_back(config);
    return config;
}

bool ConfigManager::unload(const std::string& file)
{
    auto config = get(file);
    if (!config)
        return false;
    config->unload();
    std::erase(m_configs, config);
    return true;
}

void ConfigManager::loadPublicConfig(const std::string& file)
{
    const FileSystem& files = Config::fileSystem();
    try {
        const std::string text = files.readFileContents(file);
        PublicConfigReader(m_publicConfig, file).read(text);
    } catch (const std::exception& e) {
        // The file is optional: without it the built-in values hold.
        if (!files.fileExists(file) && !files.directoryExists(file)) {
            g_logger.info("No public config '{}': the built-in values hold", file);
            return;
        }
        g_logger.error("Failed to parse public config '{}': {}", file, e.what());
    }
}
