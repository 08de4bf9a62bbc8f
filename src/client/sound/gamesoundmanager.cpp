#include "gamesoundmanager.h"

#include <algorithm>
#include <array>

#include <client/map/map.h>
#include <client/map/tile.h>
#include <client/game/thing.h>
#include <framework/sound/soundmanager.h>

#include "initorder.h"

GameSoundManager g_gameSoundManager BRISQUEL_INIT_ORDER(InitOrder::GameSounds);

void GameSoundManager::connect()
{
    g_gameSounds = this;
    g_map.setSounds(this);
    g_sounds.setWorldSounds(this);
}

void GameSoundManager::disconnect()
{
    if (g_gameSounds == this)
        g_gameSounds = nullptr;
    g_map.setSounds(nullptr);
    g_sounds.setWorldSounds(nullptr);
}

void GameSoundManager::resetOnGameEnd() { g_sounds.stopAllExceptMusic(); }

void GameSoundManager::onLocalPlayerMove(const Position& newPosition, const Position& oldPosition)
{
    m_itemAmbients.onLocalPlayerMove(newPosition, oldPosition);
}

void GameSoundManager::playEffectSound(uint8_t source, uint16_t effectId, const Position& position)
{
    m_protocolSounds.playEffectSound(source, effectId, position);
}

void GameSoundManager::playSecondaryEffectSound(uint8_t source, uint16_t effectId, const Position& position)
{
    m_protocolSounds.playSecondaryEffectSound(source, effectId, position);
}

void GameSoundManager::resetMapSounds() { g_sounds.resetItemAmbients(); }
void GameSoundManager::onPositionChange(const Position& position) { m_itemAmbients.markTileDirty(position); }
void GameSoundManager::requestFullRefresh() { g_sounds.requestAllAmbientsRefresh(); }

const char* GameSoundManager::channelName(int32_t id)
{
    static constexpr std::array<const char*, NamedChannels> names = { "Music",  "Ambient", "Effect",   "Spells", "Item", "Event",
                                                                      "Own",    "Others",  "Creature", "UI",     "Bot",  "Secondary" };
    return id >= 1 && id <= NamedChannels ? names[static_cast<size_t>(id - 1)] : "Direct";
}

std::string GameSoundManager::sourceKind(const SoundSourcePtr& source) const
{
    for (const auto& [id, entry] : m_itemAmbients.getSources())
        if (entry.source == source)
            return "item-ambient";
    switch (source->getChannel()) {
        case 0: return "direct";
        case 1: return "music";
        case ItemAmbientSounds::AmbientChannel: return "ambient";
        case ProtocolSounds::MainChannel: return "protocol-main";
        case SoundManager::UIChannel: return "ui";
        case ProtocolSounds::SecondaryChannel: return "protocol-secondary";
        default: return "channel";
    }
}

SoundDebugSnapshot GameSoundManager::getDebugSnapshot()
{
    SoundDebugSnapshot snapshot;
    snapshot.audioEnabled = g_sounds.isAudioEnabled();
    snapshot.debugMode = g_sounds.isDebugMode();
    snapshot.masterVolume = std::clamp(SoundSettings::parseVolume(g_sounds.readSetting("soundMaster")), 0, 100);
    const int64_t now = g_sounds.currentMillis();
    m_protocolSounds.pruneSoundEvents(now);

    for (int32_t id = 1; id <= NamedChannels; ++id) {
        SoundDebugChannel channel;
        channel.id = id;
        channel.name = channelName(id);
        if (const SoundChannelPtr made = g_sounds.findChannel(id)) {
            channel.gain = made->getGain();
            channel.enabled = made->isEnabled();
        }
        snapshot.channels.push_back(std::move(channel));
    }
    addDebugSources(snapshot);
    addDebugItems(snapshot);

    const auto& history = m_protocolSounds.getSoundEvents();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        SoundDebugEvent event = *it;
        event.ageMs = event.timestamp < now ? static_cast<int32_t>(now - event.timestamp) : 0;
        snapshot.events.push_back(std::move(event));
    }
    return snapshot;
}

void GameSoundManager::addDebugSources(SoundDebugSnapshot& snapshot)
{
    float activity = 0.0f;
    for (const SoundSourcePtr& source : g_sounds.getPlayingSources()) {
        if (!source || !source->isPlaying())
            continue;
        SoundDebugSource entry;
        entry.name = source->getName();
        entry.channelId = source->getChannel();
        entry.channelName = channelName(entry.channelId);
        entry.kind = sourceKind(source);
        entry.gain = std::max(source->getGain(), 0.0f);
        entry.position = source->getPosition();
        entry.relative = source->isRelative();
        entry.looping = source->isLooping();
        entry.streaming = source->getKind() == SoundSource::Streamed;
        entry.combined = source->getKind() == SoundSource::Combined;

        const float share = std::clamp(source->getGain(), 0.0f, 1.0f);
        if (entry.channelId >= 1 && entry.channelId <= NamedChannels) {
            SoundDebugChannel& channel = snapshot.channels[static_cast<size_t>(entry.channelId - 1)];
            ++channel.activeSources;
            channel.activity = std::min(1.0f, channel.activity + share);
        }
        activity += share;
        snapshot.sources.push_back(std::move(entry));
    }
    std::ranges::stable_sort(snapshot.sources, [](const SoundDebugSource& a, const SoundDebugSource& b) {
        if (a.gain != b.gain)
            return a.gain > b.gain;
        if (a.channelId != b.channelId)
            return a.channelId < b.channelId;
        return a.name < b.name;
    });
    snapshot.totalSources = static_cast<int32_t>(snapshot.sources.size());
    snapshot.masterActivity = std::min(1.0f, activity);
}

void GameSoundManager::addDebugItems(SoundDebugSnapshot& snapshot) const
{
    const SoundCatalogue& catalogue = g_sounds.getCatalogue();
    const auto& byAppearance = catalogue.getItemAmbiencesByAppearance();
    for (const auto& [id, state] : m_itemAmbients.getStates()) {
        if (state.itemCount == 0 || !state.nearestPosition.isValid())
            continue;
        SoundDebugItem item;
        item.effectId = id;
        item.itemCount = state.itemCount;
        item.position = state.nearestPosition;
        item.distance = state.nearestDistance == ItemAmbientSounds::NoDistance ? 0.0f : static_cast<float>(state.nearestDistance);
        if (const auto ambience = catalogue.getItemAmbiences().find(id); ambience != catalogue.getItemAmbiences().end()) {
            item.audioFileId = ItemAmbientSounds::pickLoopingSound(ambience->second, state.itemCount);
            if (item.audioFileId != 0)
                item.fileName = g_sounds.getAudioFileNameById(item.audioFileId);
            if (const TilePtr& tile = g_map.getTile(item.position)) {
                for (const ThingPtr& thing : tile->getThings()) {
                    if (!thing->isItem())
                        continue;
                    const auto listed = byAppearance.find(thing->getId());
                    if (listed != byAppearance.end() && std::ranges::find(listed->second, id) != listed->second.end()) {
                        item.itemId = thing->getId();
                        break;
                    }
                }
            }
        }
        snapshot.items.push_back(std::move(item));
    }
    std::ranges::stable_sort(snapshot.items, [](const SoundDebugItem& a, const SoundDebugItem& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.itemCount > b.itemCount;
    });
}
