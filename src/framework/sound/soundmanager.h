#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "soundsettings.h"

#include <AL/alc.h>

// The one sound manager (g_sounds). Built before main with nothing open: the
// device, the context and the sound catalogue come with init.
class SoundManager
{
public:
    // Answers the game's protocol version; the sounds directory follows it.
    using ProtocolVersionSource = std::function<int32_t()>;

    SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Device and context come and go with the application.
    void init();
    void poll();
    void terminate();

    // Empty means the system's default device.
    const std::string& getAudioDevice() const { return m_audioDevice; }
    // Sound plays only with the switch on and a device and context open.
    bool isAudioEnabled() const { return m_device && m_context && m_audioEnabled; }
    // The switch alone.
    bool isAudioSwitchedOn() const { return m_audioEnabled; }

    bool isDebugMode() const { return m_debugMode; }
    void toggleDebugMode() { m_debugMode = !m_debugMode; }

    const SoundSettings& getSoundSettings() const { return m_soundSettings; }
    // Reads the protocol sound options again through the setting reader.
    void refreshProtocolSoundSettings();

    // Rebuilds the directory when the protocol version changed since the
    // last look: "/sounds/<version>/", or empty for version 0.
    void updateSoundsDir();
    const std::string& getSoundsDir() const { return m_soundsDir; }
    int32_t getSoundsDirVersion() const { return m_soundsDirVersion; }

    std::mt19937& getRandomEngine() { return m_randomEngine; }

    // Seams: the application connects the settings config and the game.
    // Without them every setting reads as missing and the version is 0.
    void setSettingReader(SoundSettings::Reader reader) { m_settingReader = std::move(reader); }
    void setProtocolVersionSource(ProtocolVersionSource source) { m_protocolVersionSource = std::move(source); }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::string m_audioDevice;
    bool m_audioEnabled = true;
    bool m_debugMode = false;
    SoundSettings m_soundSettings;
    std::string m_soundsDir;
    int32_t m_soundsDirVersion = -1;
    std::mt19937 m_randomEngine;

    SoundSettings::Reader m_settingReader;
    ProtocolVersionSource m_protocolVersionSource;
};

extern SoundManager g_sounds;
