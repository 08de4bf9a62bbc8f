#include "protocolsounds.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <client/game/session/game.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>

#include "soundplayerposition.h"

namespace
{
    float attenuated(double distance, float gain)
    {
        return std::max(static_cast<float>(1.0 - distance / ProtocolSounds::AudibleDistance) * gain, 0.001f);
    }
}

void ProtocolSounds::play(uint8_t source, uint16_t effectId, const Position& position, int32_t channelId, bool secondary)
{
    if (!shouldPlayEffect(source, effectId) || wasPlayedRecently(effectId))
        return;
    const std::optional<uint32_t> audioFileId = pickEffectAudioFile(effectId);
    if (!audioFileId)
        return;
    const int32_t type = g_sounds.getSoundEffectType(effectId);
    const float gain = std::clamp(static_cast<float>(g_sounds.getSoundSettings().getVolumePercent(source, type)) / 100.0f, 0.0f, 1.0f);
    if (!playPositionalEffect(effectId, *audioFileId, position, channelId, gain))
        return;

    const Position player = soundPlayerPosition();
    if (!player.isValid() || !position.isValid())
        return;
    const double distance = planeDistance(player, position);
    const float heard = attenuated(distance, gain);
    recordSoundEvent(source, effectId, *audioFileId, position, channelId, heard, static_cast<float>(distance), secondary);
    if (g_sounds.isDebugMode())
        printDebugPlayback(source, effectId, *audioFileId, position, channelId, heard);
}

bool ProtocolSounds::shouldPlayEffect(uint8_t source, uint16_t effectId) const
{
    if (!g_sounds.isAudioEnabled())
        return false;
    const int32_t type = g_sounds.getSoundEffectType(effectId);
    const SoundSettings& settings = g_sounds.getSoundSettings();
    return settings.getVolumePercent(source, type) >= 2 && settings.isSoundTypeEnabled(source, type);
}

bool ProtocolSounds::wasPlayedRecently(uint16_t effectId)
{
    const int64_t now = g_sounds.currentMillis();
    if (now - m_lastEffectPurge > PurgeMillis) {
        absl::erase_if(m_recentEffects, [now](const auto& entry) { return now - entry.second > PurgeMillis; });
        m_lastEffectPurge = now;
    }
    const auto it = m_recentEffects.find(effectId);
    return it != m_recentEffects.end() && now - it->second < RepeatMillis;
}

std::optional<uint32_t> ProtocolSounds::pickEffectAudioFile(uint16_t effectId)
{
    const auto& effects = g_sounds.getCatalogue().getSoundEffects();
    const auto it = effects.find(effectId);
    if (it == effects.end())
        return std::nullopt;
    const auto& choices = it->second.randomSoundId;
    if (choices.empty())
        return it->second.soundId != 0 ? std::optional<uint32_t>(it->second.soundId) : std::nullopt;
    if (choices.size() == 1)
        return choices.front();
    std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
    return choices[pick(g_sounds.getRandomEngine())];
}

bool ProtocolSounds::playPositionalEffect(uint16_t effectId, uint32_t audioFileId, const Position& position, int32_t channelId, float gain)
{
    const Position player = soundPlayerPosition();
    if (!player.isValid() || !position.isValid())
        return false;
    const std::string file = g_sounds.getAudioFileNameById(audioFileId);
    if (file.empty())
        return false;
    // Floors are not compared: a sound above or below is heard as if here.
    const double distance = planeDistance(player, position);
    if (distance > AudibleDistance)
        return false;
    const double pan = std::clamp((position.x - player.x) / AudibleDistance, -1.0, 1.0);

    const SoundSourcePtr source = g_sounds.playOnChannel(channelId, g_sounds.getSoundPath(file), 0.0f, attenuated(distance, gain), 1.0f);
    if (!source)
        return false;
    source->setPosition({ static_cast<int>(pan), 0 });
    m_recentEffects[effectId] = g_sounds.currentMillis();
    return true;
}

bool ProtocolSounds::recordSoundEvent(uint8_t soundSource, uint16_t soundEffectId, uint32_t audioFileId, const Position& position, int32_t channelId,
                                      float gain, float distance, bool secondary)
{
    if (!position.isValid())
        return false;
    const int64_t now = g_sounds.currentMillis();
    pruneSoundEvents(now);
    SoundDebugEvent event;
    event.soundEffectId = soundEffectId;
    event.audioFileId = audioFileId;
    event.soundSource = soundSource;
    event.channelId = channelId;
    event.gain = std::max(gain, 0.0f);
    event.distance = distance;
    event.timestamp = now;
    event.secondary = secondary;
    event.position = position;
    event.fileName = g_sounds.getAudioFileNameById(audioFileId);
    m_soundEvents.push_back(std::move(event));
    while (m_soundEvents.size() > HistoryLength)
        m_soundEvents.pop_front();
    return true;
}

void ProtocolSounds::pruneSoundEvents(int64_t now)
{
    while (!m_soundEvents.empty() && (now - m_soundEvents.front().timestamp > HistoryMillis || m_soundEvents.size() > HistoryLength))
        m_soundEvents.pop_front();
}

void ProtocolSounds::clear()
{
    m_recentEffects.clear();
    m_soundEvents.clear();
}

void ProtocolSounds::printDebugPlayback(uint8_t source, uint16_t effectId, uint32_t audioFileId, const Position& position, int32_t channelId,
                                        float gain) const
{
    if (!g_sounds.isDebugMode() || !g_game.getLocalPlayer())
        return;
    const Position player = soundPlayerPosition();
    g_logger.warning("============================");
    g_logger.warning("=== Debug Sound Playback ===");
    g_logger.warning("============================");
    g_logger.warning("soundSource={}, soundEffectId={}, audioFileId={}, channelId={}", static_cast<int>(source), effectId, audioFileId, channelId);
    g_logger.warning("soundPos=({}, {}, {}), playerPos=({}, {}, {})", position.x, position.y, static_cast<int>(position.z), player.x, player.y, static_cast<int>(player.z));
    g_logger.warning("distance={}, gain={}", planeDistance(player, position), gain);
}
