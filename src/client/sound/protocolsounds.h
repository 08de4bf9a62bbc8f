#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include <absl/container/flat_hash_map.h>

#include <client/base/position.h>

#include "sounddebugsnapshot.h"

// The sound effects the server announces at map positions: filtered and
// scaled by the player's sound settings, faded with the distance to the
// local player, a repeat within a second left out, and a short history of
// what was played for the debug snapshot. Logic thread only.
class ProtocolSounds
{
public:
    static constexpr int32_t MainChannel = 3;
    static constexpr int32_t SecondaryChannel = 12;
    // An effect heard again sooner than this plays once.
    static constexpr int64_t RepeatMillis = 1000;
    static constexpr int64_t PurgeMillis = 10000;
    // Tiles; the gain falls by an eighth per tile.
    static constexpr double AudibleDistance = 8.0;
    static constexpr size_t HistoryLength = 32;
    static constexpr int64_t HistoryMillis = 2500;

    void playEffectSound(uint8_t source, uint16_t effectId, const Position& position) { play(source, effectId, position, MainChannel, false); }
    void playSecondaryEffectSound(uint8_t source, uint16_t effectId, const Position& position)
    {
        play(source, effectId, position, SecondaryChannel, true);
    }

    // False, with nothing kept, for an invalid position.
    bool recordSoundEvent(uint8_t soundSource, uint16_t soundEffectId, uint32_t audioFileId, const Position& position, int32_t channelId, float gain,
                          float distance, bool secondary);
    // Drops events older than the history keeps, and any beyond its length.
    void pruneSoundEvents(int64_t now);
    const std::deque<SoundDebugEvent>& getSoundEvents() const { return m_soundEvents; }
    // Forgets when effects last played and the history.
    void clear();

private:
    void play(uint8_t source, uint16_t effectId, const Position& position, int32_t channelId, bool secondary);
    bool shouldPlayEffect(uint8_t source, uint16_t effectId) const;
    bool wasPlayedRecently(uint16_t effectId);
    std::optional<uint32_t> pickEffectAudioFile(uint16_t effectId);
    bool playPositionalEffect(uint16_t effectId, uint32_t audioFileId, const Position& position, int32_t channelId, float gain);
    void printDebugPlayback(uint8_t source, uint16_t effectId, uint32_t audioFileId, const Position& position, int32_t channelId, float gain) const;

    absl::flat_hash_map<uint16_t, int64_t> m_recentEffects;
    int64_t m_lastEffectPurge = 0;
    std::deque<SoundDebugEvent> m_soundEvents;
};
