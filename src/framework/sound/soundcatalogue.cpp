#include "soundcatalogue.h"

#include <nlohmann/json.hpp>

#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include <protobuf/sounds.pb.h>

namespace
{
    namespace proto = brisquel::protobuf::sounds;

    template<typename T>
    void checkCount(const google::protobuf::RepeatedPtrField<T>& field, int bound, std::string_view what)
    {
        if (field.size() > bound)
            throw stdext::exception("too many {} ({}, at most {})", what, field.size(), bound);
    }

    template<typename T>
    void checkCount(const google::protobuf::RepeatedField<T>& field, int bound, std::string_view what)
    {
        if (field.size() > bound)
            throw stdext::exception("too many {} ({}, at most {})", what, field.size(), bound);
    }

    // Refuses the whole file before any table is touched.
    void checkBounds(const proto::Sounds& sounds)
    {
        using Catalogue = SoundCatalogue;
        checkCount(sounds.sound(), Catalogue::MaxEntries, "sounds");
        checkCount(sounds.numeric_sound_effect(), Catalogue::MaxEntries, "sound effects");
        checkCount(sounds.ambience_stream(), Catalogue::MaxEntries, "ambience streams");
        checkCount(sounds.ambience_object_stream(), Catalogue::MaxEntries, "item ambiences");
        checkCount(sounds.music_template(), Catalogue::MaxEntries, "music templates");
        for (const auto& effect : sounds.numeric_sound_effect())
            checkCount(effect.random_sound_effect().random_sound_id(), Catalogue::MaxListLength, "random sounds of an effect");
        for (const auto& stream : sounds.ambience_stream())
            checkCount(stream.delayed_effects(), Catalogue::MaxListLength, "delayed effects of an ambience");
        for (const auto& ambience : sounds.ambience_object_stream()) {
            checkCount(ambience.counted_appearance_types(), Catalogue::MaxListLength, "appearance types of an item ambience");
            checkCount(ambience.sound_effects(), Catalogue::MaxListLength, "sound effects of an item ambience");
        }
    }

    // The first record of an id is kept; a file with repeats is named once.
    template<typename Map, typename Value>
    void insertFirst(Map& map, uint32_t id, Value&& value, bool& sawDuplicate)
    {
        if (!map.emplace(id, std::forward<Value>(value)).second)
            sawDuplicate = true;
    }
}

bool SoundCatalogue::loadClientFiles(const std::string& directory, int clientVersion)
{
    try {
        const std::string name = g_resources.resolvePath(ResourceManager::guessFilePath(directory + "catalog-sound", "json"));
        const nlohmann::json index = nlohmann::json::parse(g_resources.readFileContents(name));
        const auto visit = [&](const nlohmann::json& element) {
            if (!element.is_object())
                throw stdext::exception("an entry of the index is not an object");
            const auto type = element.find("type");
            if (type == element.end() || !type->is_string() || type->get<std::string>() != "sounds")
                return;
            const auto file = element.find("file");
            if (file == element.end() || !file->is_string())
                throw stdext::exception("a sounds entry has no file name");
            loadSoundbank(directory, file->get<std::string>());
        };
        if (index.is_array() || index.is_object()) {
            for (const auto& element : index)
                visit(element);
        } else
            visit(index);
        return true;
    } catch (const std::exception& e) {
        if (clientVersion >= 1300)
            g_logger.warning("Failed to load '{}' (Sounds): {}", directory, e.what());
        return false;
    }
}

bool SoundCatalogue::loadSoundbank(const std::string& directory, const std::string& file)
{
    try {
        const std::string path = g_resources.resolvePath(directory + file);
        return loadSoundbankData(file, g_resources.readFileContents(path));
    } catch (const std::exception& e) {
        g_logger.error("Failed to load soundbank '{}': {}", file, e.what());
        return false;
    }
}

bool SoundCatalogue::loadSoundbankData(const std::string& fileName, const std::string& data)
{
    proto::Sounds sounds;
    try {
        if (data.size() > MaxFileSize)
            throw stdext::exception("the file is larger than {} bytes", MaxFileSize);
        if (!sounds.ParseFromString(data))
            throw stdext::exception("not a sounds file");
        checkBounds(sounds);
    } catch (const std::exception& e) {
        g_logger.error("Failed to load soundbank '{}': {}", fileName, e.what());
        return false;
    }

    m_soundEffects.clear();
    m_ambienceStreams.clear();
    m_musicTemplates.clear();

    for (const auto& sound : sounds.sound())
        m_audioFiles[sound.id()] = sound.filename();

    bool duplicates = false;
    for (const auto& effect : sounds.numeric_sound_effect()) {
        ClientSoundEffect record;
        record.clientId = effect.id();
        record.type = effect.numeric_sound_type();
        record.randomPitch = { effect.random_pitch().min_value(), effect.random_pitch().max_value() };
        record.randomVolume = { effect.random_volume().min_value(), effect.random_volume().max_value() };
        if (effect.has_simple_sound_effect())
            record.soundId = effect.simple_sound_effect().sound_id();
        if (effect.has_random_sound_effect())
            record.randomSoundId.assign(effect.random_sound_effect().random_sound_id().begin(), effect.random_sound_effect().random_sound_id().end());
        insertFirst(m_soundEffects, effect.id(), std::move(record), duplicates);
    }

    for (const auto& stream : sounds.ambience_stream()) {
        ClientAmbienceStream record{ stream.id(), stream.looping_sound_id(), {} };
        for (const auto& delayed : stream.delayed_effects())
            record.delayedEffects.emplace_back(delayed.numeric_sound_effect_id(), delayed.delay_seconds());
        insertFirst(m_ambienceStreams, stream.id(), std::move(record), duplicates);
    }

    clearItemAmbiences();
    for (const auto& ambience : sounds.ambience_object_stream()) {
        ClientItemAmbience record;
        record.id = ambience.id();
        record.appearanceTypes.assign(ambience.counted_appearance_types().begin(), ambience.counted_appearance_types().end());
        for (const auto& effect : ambience.sound_effects())
            record.countEffects.emplace_back(effect.count(), effect.looping_sound_id());
        record.maxSoundDistance = ambience.max_sound_distance() == 0 ? DefaultItemAmbientDistance
                                                                     : std::min(ambience.max_sound_distance(), MaxItemAmbientDistance);
        if (!m_itemAmbiences.emplace(record.id, record).second) {
            duplicates = true;
            continue;
        }
        m_maxItemAmbientDistance = std::max(m_maxItemAmbientDistance, record.maxSoundDistance);
        for (const uint32_t type : record.appearanceTypes)
            m_itemAmbiencesByAppearance[type].push_back(record.id);
    }

    for (const auto& music : sounds.music_template())
        insertFirst(m_musicTemplates, music.id(), ClientMusicTemplate{ music.id(), music.sound_id(), music.music_type() }, duplicates);

    if (duplicates)
        g_logger.warning("Soundbank '{}' repeats ids: the first record of each is kept", fileName);
    ++m_loadCount;
    return true;
}

std::string SoundCatalogue::getAudioFileNameById(uint32_t id) const
{
    const auto it = m_audioFiles.find(id);
    return it != m_audioFiles.end() ? it->second : std::string();
}

std::vector<uint32_t> SoundCatalogue::getRandomSoundIds(uint32_t effectId) const
{
    const auto it = m_soundEffects.find(effectId);
    if (it == m_soundEffects.end())
        return {};
    if (!it->second.randomSoundId.empty())
        return it->second.randomSoundId;
    if (it->second.soundId != 0)
        return { it->second.soundId };
    return {};
}

int32_t SoundCatalogue::getSoundEffectType(uint32_t effectId) const
{
    const auto it = m_soundEffects.find(effectId);
    return it != m_soundEffects.end() ? it->second.type : 0;
}

void SoundCatalogue::clearItemAmbiences()
{
    m_itemAmbiences.clear();
    m_itemAmbiencesByAppearance.clear();
    m_maxItemAmbientDistance = 0;
}
