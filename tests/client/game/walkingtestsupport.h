#pragma once

#include <string_view>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/session/game.h>

// Puts back the game setup, the versions and features and the game's walking
// values that a walking test changes.
class WalkingSettingsScope
{
public:
    WalkingSettingsScope() : m_beat(g_game.getServerBeat())
    {
        // Creatures load the typing icon at construction: no file here.
        setConfig("game", "typing-icon", std::string_view{});
    }
    ~WalkingSettingsScope()
    {
        g_gameConfig = m_config;
        g_gameFeatures = m_features;
        g_game.setServerBeat(m_beat);
        g_game.setSpeedFormula(0, 0, 0);
    }
    WalkingSettingsScope(const WalkingSettingsScope&) = delete;
    WalkingSettingsScope& operator=(const WalkingSettingsScope&) = delete;

    static void setConfig(std::string_view node, std::string_view name, const GameConfig::Value& value)
    {
        const GameConfig::Key* key = GameConfig::findKey(node, name);
        ASSERT_NE(key, nullptr) << name;
        ASSERT_TRUE(g_gameConfig.assign(*key, value)) << name;
    }

private:
    GameConfig m_config = g_gameConfig;
    GameFeatures m_features = g_gameFeatures;
    uint16_t m_beat;
};
