#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

// What the game's sound files are: audio file names by id, numeric sound
// effects, ambiences, item ambiences and music, read from the sounds files
// that a "catalog-sound" index names.
class SoundCatalogue
{
public:
    struct ClientSoundEffect
    {
        uint32_t clientId{ 0 };
        int32_t type{ 0 };
        std::pair<float, float> randomPitch{ 0.0f, 0.0f };
        std::pair<float, float> randomVolume{ 0.0f, 0.0f };
        uint32_t soundId{ 0 };
        std::vector<uint32_t> randomSoundId;
    };
    struct ClientAmbienceStream
    {
        uint32_t id{ 0 };
        uint32_t loopingSoundId{ 0 };
        std::vector<std::pair<uint32_t, uint32_t>> delayedEffects; // effect id, delay in seconds
    };
    struct ClientItemAmbience
    {
        uint32_t id{ 0 };
        std::vector<uint32_t> appearanceTypes;
        std::vector<std::pair<uint32_t, uint32_t>> countEffects; // count, looping sound id
        uint32_t maxSoundDistance{ 0 };
    };
    struct ClientMusicTemplate
    {
        uint32_t id{ 0 };
        uint32_t soundId{ 0 };
        int32_t musicType{ 0 };
    };

    // An item ambience reaches this many tiles at most; 0 in a file means 8.
    static constexpr uint32_t DefaultItemAmbientDistance = 8;
    static constexpr uint32_t MaxItemAmbientDistance = 32;
    // Bounds of what one sounds file may hold.
    static constexpr int MaxEntries = 200000;
    static constexpr int MaxListLength = 4096;
    static constexpr size_t MaxFileSize = 64u * 1024 * 1024;

    // The index's warning is logged only for client versions from 1300 on.
    bool loadClientFiles(const std::string& directory, int clientVersion);
    // Replaces the effect, ambience, item-ambience and music tables with the
    // file's; audio file names are added. False (logged) when it cannot be read.
    bool loadSoundbank(const std::string& directory, const std::string& file);
    // The same from the file's bytes.
    bool loadSoundbankData(const std::string& fileName, const std::string& data);

    std::string getAudioFileNameById(uint32_t id) const;
    std::vector<uint32_t> getRandomSoundIds(uint32_t effectId) const;
    // 0 when unknown.
    int32_t getSoundEffectType(uint32_t effectId) const;

    void clearItemAmbiences();
    // Sounds files loaded so far.
    int getLoadCount() const { return m_loadCount; }

    const std::map<uint32_t, std::string>& getAudioFiles() const { return m_audioFiles; }
    const std::map<uint32_t, ClientSoundEffect>& getSoundEffects() const { return m_soundEffects; }
    const std::map<uint32_t, ClientAmbienceStream>& getAmbienceStreams() const { return m_ambienceStreams; }
    const std::map<uint32_t, ClientItemAmbience>& getItemAmbiences() const { return m_itemAmbiences; }
    const std::map<uint32_t, ClientMusicTemplate>& getMusicTemplates() const { return m_musicTemplates; }
    const absl::flat_hash_map<uint32_t, std::vector<uint32_t>>& getItemAmbiencesByAppearance() const { return m_itemAmbiencesByAppearance; }
    uint32_t getMaxItemAmbientDistance() const { return m_maxItemAmbientDistance; }

private:
    std::map<uint32_t, std::string> m_audioFiles;
    std::map<uint32_t, ClientSoundEffect> m_soundEffects;
    std::map<uint32_t, ClientAmbienceStream> m_ambienceStreams;
    std::map<uint32_t, ClientItemAmbience> m_itemAmbiences;
    std::map<uint32_t, ClientMusicTemplate> m_musicTemplates;
    absl::flat_hash_map<uint32_t, std::vector<uint32_t>> m_itemAmbiencesByAppearance;
    uint32_t m_maxItemAmbientDistance{ 0 };
    int m_loadCount{ 0 };
};
