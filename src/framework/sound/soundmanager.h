#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/core/clock.h>
#include <framework/core/point.h>
#include <framework/sound/soundcatalogue.h>
#include <framework/sound/soundchannel.h>
#include <framework/sound/soundeffect.h>
#include <framework/sound/soundsettings.h>
#include <framework/sound/streamsoundsource.h>
#include <framework/sound/worldsoundinterface.h>

// The one sound manager (g_sounds): the OpenAL device and context, the
// sources it started, the numbered channels, the preloaded sounds, the files
// being opened in the background and the sound catalogue. Built before main
// with nothing open; the device comes with init, the context (several MiB of
// the audio library's mixing state, even on its silent driver) with the first
// source, buffer or effect, so a program that plays nothing never pays for
// it. Used on the logic thread.
class SoundManager
{
public:
    // Answers the game's protocol (or client) version.
    using VersionSource = std::function<int32_t()>;
    using ProtocolVersionSource = VersionSource;

    static constexpr int64_t PollInterval = 100; // milliseconds
    // Sounds of at most this many decoded bytes can be preloaded whole.
    static constexpr int32_t PreloadLimit = 100000;
    // More dropped sources than this ask Lua for a full collection.
    static constexpr int DropsPerCollection = 25;
    static constexpr int32_t MusicChannel = 1;
    static constexpr int32_t UIChannel = 10;

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Device and context come and go with the application. Without a device
    // one line says so, with the reason the audio system gave when
    // `whyNoDevice` knows one.
    void init(const std::function<std::string()>& whyNoDevice = {});
    void terminate();
    // Cheap until 100 ms have passed since the last poll that did its work:
    // the logic loop calls it on every pass, so the gate is one compare.
    void poll()
    {
        if (g_clock.millis() < m_nextFramePoll) [[likely]]
            return;
        pollGated();
    }
    // Makes the context current when it was made.
    void ensureContext();
    // Makes the context first when a device is open and it was not made yet;
    // called before any OpenAL name is made. A failure closes the device.
    void requireContext();

    void setAudioEnabled(bool enabled);
    void enableAudio() { setAudioEnabled(true); }
    void disableAudio() { setAudioEnabled(false); }
    // Sound plays only with the switch on and a device and context open (or
    // to be made at the first sound).
    bool isAudioEnabled() const { return isOpen() && m_audioEnabled; }
    // The switch alone.
    bool isAudioSwitchedOn() const { return m_audioEnabled; }
    bool isOpen() const { return m_device && (m_context || m_contextDeferred); }
    // Whether the context was made (it is made at the first use).
    bool hasContext() const { return m_context != nullptr; }

    std::vector<std::string> getAudioDevices() const;
    // Empty means the system's default device.
    const std::string& getAudioDevice() const { return m_audioDevice; }
    // "auto" and "(auto-select)" pick the default device; true when a device is open after.
    bool setAudioDevice(const std::string& name);
    void openFallbackDevice(const std::string& name);

    // Decodes a short sound into a shared buffer; false, with a log line,
    // when no device is open or the buffer could not be filled.
    bool preload(const std::string& file);
    SoundSourcePtr play(const std::string& file, float fadeTime = 0.0f, float gain = 1.0f, float pitch = 1.0f);
    SoundSourcePtr playOnChannel(int32_t channelId, const std::string& file, float fadeTime = 0.0f, float gain = 1.0f, float pitch = 1.0f);
    // A sound of the catalogue on the interface channel.
    void playUISound(int32_t soundId);
    SoundChannelPtr getChannel(int32_t id);
    void stopChannelSources(int32_t channelId, const SoundSourcePtr& spare);
    void stopAll();
    // The end of a game: everything but the music channel.
    void stopAllExceptMusic();
    SoundSourcePtr createSoundSource(const std::string& file);
    // Adds ".ogg" when missing and resolves the path.
    std::string resolveSoundFile(const std::string& name) const;
    void setPosition(const Point& position);
    SoundEffectPtr createSoundEffect();
    bool isEaxEnabled();

    // The catalogue.
    bool loadClientFiles(const std::string& directory);
    bool loadSoundbank(const std::string& directory, const std::string& file);
    std::string getAudioFileNameById(uint32_t id) const { return m_catalogue.getAudioFileNameById(id); }
    std::vector<uint32_t> getRandomSoundIds(uint32_t effectId) const { return m_catalogue.getRandomSoundIds(effectId); }
    // 0 for an effect the catalogue does not hold.
    int32_t getSoundEffectType(uint32_t effectId) const { return m_catalogue.getSoundEffectType(effectId); }
    const SoundCatalogue& getCatalogue() const { return m_catalogue; }
    // The versioned sounds directory followed by the name, or the bare name.
    std::string getSoundPath(const std::string& fileName);

    // The item ambiences belong to the game client (setWorldSounds).
    void resetItemAmbients()
    {
        m_refreshAllAmbients = false;
        if (m_worldSounds)
            m_worldSounds->resetItemAmbients();
    }
    bool isAllAmbientsRefreshDue() const { return m_refreshAllAmbients; }
    // A full rescan of the item ambiences at the next poll.
    void requestAllAmbientsRefresh() { m_refreshAllAmbients = true; }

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

    const std::vector<SoundSourcePtr>& getPlayingSources() const { return m_playingSources; }
    // The channel of that id when one was made; never makes one.
    SoundChannelPtr findChannel(int32_t id) const;
    size_t getPendingFileCount() const { return m_pendingStreamFiles.size(); }
    size_t getPreloadedCount() const { return m_bufferCache.size(); }
    ALCdevice* getDevice() const { return m_device; }

    // Seams: the application connects the settings config and the game.
    // Without them every setting reads as missing and the versions are 0.
    void setSettingReader(SoundSettings::Reader reader) { m_settingReader = std::move(reader); }
    void setProtocolVersionSource(VersionSource source) { m_protocolVersionSource = std::move(source); }
    void setClientVersionSource(VersionSource source) { m_clientVersionSource = std::move(source); }
    // The text of a setting through the reader; empty without one.
    std::string readSetting(std::string_view key) const { return m_settingReader ? m_settingReader(key) : std::string(); }
    // The sounds that follow the game world; null leaves them out.
    void setWorldSounds(WorldSoundInterface* sounds) { m_worldSounds = sounds; }
    // Tests put their own clock (milliseconds) and garbage collector in place.
    void setClock(std::function<int64_t()> clock)
    {
        m_clock = std::move(clock);
        setLastPollTime(m_lastPollTime);
    }
    void setGarbageCollector(std::function<void()> collector) { m_garbageCollector = std::move(collector); }

    // The manager's clock in milliseconds: the frame clock unless a test set one.
    int64_t currentMillis() const { return m_clock ? m_clock() : g_clock.millis(); }

private:
    void clearWorldSoundHistory()
    {
        if (m_worldSounds)
            m_worldSounds->clearSoundHistory();
    }
    void pollGated();
    void pollNow();
    void setLastPollTime(int64_t millis);
    bool openDevice();
    bool createContext();
    void closeDevice();
    void waitForPendingFiles();

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    // The device is open and its context waits for the first use.
    bool m_contextDeferred = false;
    std::string m_audioDevice;
    absl::flat_hash_map<std::shared_ptr<StreamSoundSource>, std::future<SoundFilePtr>> m_pendingStreamFiles;
    absl::flat_hash_map<std::string, SoundBufferPtr> m_bufferCache;
    absl::flat_hash_map<int32_t, SoundChannelPtr> m_channels;
    SoundCatalogue m_catalogue;
    std::vector<SoundSourcePtr> m_playingSources;
    bool m_audioEnabled = true;
    bool m_refreshAllAmbients = false;
    bool m_debugMode = false;
    SoundSettings m_soundSettings;
    std::string m_soundsDir;
    int32_t m_soundsDirVersion = -1;
    std::mt19937 m_randomEngine;

    int64_t m_lastPollTime = 0;
    // The frame time of the next poll that works; with a test's clock the
    // lowest time, so that each call reaches the gate that reads that clock.
    int64_t m_nextFramePoll = PollInterval;
    int m_droppedSourceCount = 0;

    SoundSettings::Reader m_settingReader;
    VersionSource m_protocolVersionSource;
    VersionSource m_clientVersionSource;
    std::function<int64_t()> m_clock;
    std::function<void()> m_garbageCollector;
    WorldSoundInterface* m_worldSounds = nullptr;
};

extern SoundManager g_sounds;
