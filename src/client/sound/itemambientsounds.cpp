#include "itemambientsounds.h"

#include <algorithm>
#include <cmath>

#include <client/game/session/game.h>
#include <client/game/thing.h>
#include <client/map/map.h>
#include <client/map/tile.h>
#include <framework/sound/soundmanager.h>

#include "soundplayerposition.h"

namespace
{
    // On the map's grid, and within range of a centre on the same floor: the
    // squares spare the root in the scans of the square around the player.
    bool withinSquaredRange(int32_t x, int32_t y, const Position& center, int64_t squaredRange)
    {
        if (x < 0 || x >= 65535 || y < 0 || y >= 65535)
            return false;
        const int64_t dx = x - center.x;
        const int64_t dy = y - center.y;
        return dx * dx + dy * dy <= squaredRange;
    }

    int64_t squaredPlaneDistance(const Position& from, const Position& to)
    {
        const int64_t dx = to.x - from.x;
        const int64_t dy = to.y - from.y;
        return dx * dx + dy * dy;
    }

    const SoundCatalogue& catalogue() { return g_sounds.getCatalogue(); }
}

bool ItemAmbientSounds::hasAmbiences() const
{
    return !catalogue().getItemAmbiences().empty() && !catalogue().getItemAmbiencesByAppearance().empty();
}

// The catalogue bounds every ambience's range, so the square scanned around
// the player stays small and never leaves 32-bit coordinates.
int32_t ItemAmbientSounds::ambientRange() const { return static_cast<int32_t>(std::max(catalogue().getMaxItemAmbientDistance(), MinimumRange)); }

bool ItemAmbientSounds::inAmbientRange(const Position& position, const Position& center) const
{
    // The centre is the tracked player's position, which is valid; so is then
    // a position on its floor within the grid.
    const int64_t range = ambientRange();
    return position.z == center.z && withinSquaredRange(position.x, position.y, center, range * range);
}

void ItemAmbientSounds::markTileDirty(const Position& position)
{
    m_tileIndex.update(position);
    if (g_sounds.isAllAmbientsRefreshDue() || !m_hasPlayerPosition || !g_sounds.isAudioSwitchedOn() || !position.isValid())
        return;
    m_dirtyTiles.insert(position);
    m_refreshDirtyTiles = true;
}

void ItemAmbientSounds::onLocalPlayerMove(const Position& newPosition, const Position& oldPosition)
{
    if (g_sounds.isAllAmbientsRefreshDue() || !g_sounds.isAudioSwitchedOn() || !hasAmbiences())
        return;
    if (!newPosition.isValid()) {
        g_sounds.resetItemAmbients();
        return;
    }
    if (m_hasPlayerPosition && m_playerPosition.isValid() && m_playerPosition == oldPosition && !m_tileIndex.isStale()) {
        if (newPosition == oldPosition)
            return;
        if (newPosition.z == oldPosition.z && planeDistance(oldPosition, newPosition) <= 1.5) {
            step(newPosition);
            return;
        }
    }
    g_sounds.requestAllAmbientsRefresh();
}

void ItemAmbientSounds::step(const Position& to)
{
    const Position from = m_playerPosition;
    m_playerPosition = to;

    // The tiles holding ambient items lose their counts out of range, and are
    // looked at again when the step may carry them across a range.
    // Those to look at are listed first: looking changes the table.
    if (!(planeDistance(m_marginOrigin, to) < m_tileMargin)) {
        m_stepTiles.clear();
        double margin = std::numeric_limits<double>::max();
        for (const auto& [position, record] : m_ambientTiles) {
            if (!inAmbientRange(position, to) || tileNeedsRescan(record, squaredPlaneDistance(from, position), squaredPlaneDistance(to, position)))
                m_stepTiles.push_back(position);
            else
                margin = std::min(margin, tileMargin(record, planeDistance(to, position)));
        }
        for (const Position& position : m_stepTiles) {
            if (!inAmbientRange(position, to))
                applyTileAmbients(position, {});
            else
                refreshTile(position);
        }
        // The tiles just looked at may sit on a range: the next step looks again.
        m_marginOrigin = to;
        m_tileMargin = m_stepTiles.empty() ? margin : 0;
    }

    // The ambient tiles that came into range; the others are tracked already.
    // The index is looked at when the player may have carried one of its
    // tiles across the range's edge: those beyond the square looked at lie
    // more than Beyond tiles past it.
    if (m_entryIndexVersion != m_tileIndex.getVersion() || !(planeDistance(m_entryOrigin, to) < m_entryMargin)) {
        constexpr int32_t Beyond = 2;
        const int32_t range = ambientRange();
        const int64_t squaredRange = static_cast<int64_t>(range) * range;
        double margin = Beyond;
        const int32_t reach = range + Beyond;
        m_tileIndex.forEachWithin(to.z, to.x - reach, to.y - reach, to.x + reach, to.y + reach, [&](const Position& position) {
            const int64_t squaredTo = squaredPlaneDistance(to, position);
            margin = std::min(margin, std::abs(std::sqrt(static_cast<double>(squaredTo)) - range));
            if (squaredTo > squaredRange || squaredPlaneDistance(from, position) <= squaredRange)
                return;
            if (const TilePtr& tile = g_map.getTile(position)) {
                // Out of range until now, the tile has no record to replace.
                TileAmbientRecord record = computeTileAmbients(*tile, position);
                if (record.hasAmbientItems)
                    applyTileAmbients(position, std::move(record));
            }
        });
        m_entryOrigin = to;
        m_entryMargin = margin;
        m_entryIndexVersion = m_tileIndex.getVersion();
    }

    recomputeAllNearest();
    updateSources(SourceCheck::Known);
}

void ItemAmbientSounds::refreshAll()
{
    clearTracking();
    m_dirtyTiles.clear();
    m_refreshDirtyTiles = false;
    const Position player = soundPlayerPosition();
    if (!g_sounds.isAudioSwitchedOn() || !hasAmbiences() || !g_game.getLocalPlayer() || !player.isValid()) {
        stopItemAmbients();
        return;
    }
    m_playerPosition = player;
    m_hasPlayerPosition = true;
    if (m_tileIndex.isStale())
        m_tileIndex.rebuild();

    // The disc itself, row by row: the rescan reads the map, not the index.
    const int32_t range = ambientRange();
    const int64_t squaredRange = static_cast<int64_t>(range) * range;
    for (int32_t dy = -range; dy <= range; ++dy) {
        const int32_t y = player.y + dy;
        if (y < 0 || y >= 65535)
            continue;
        int32_t width = range;
        while (static_cast<int64_t>(width) * width + static_cast<int64_t>(dy) * dy > squaredRange)
            --width;
        for (int32_t x = std::max(player.x - width, 0); x <= std::min(player.x + width, 65534); ++x)
            refreshTile({ x, y, player.z });
    }
    updateSources(SourceCheck::AskDevice);
}

void ItemAmbientSounds::refreshDirtyTiles()
{
    if (!m_refreshDirtyTiles) {
        noteEndedSources();
        return;
    }
    for (const Position& position : m_dirtyTiles)
        refreshTile(position);
    m_dirtyTiles.clear();
    m_refreshDirtyTiles = false;
    updateSources(SourceCheck::AskDevice);
}

void ItemAmbientSounds::noteEndedSources()
{
    for (auto& [id, entry] : m_itemAmbientSources)
        if (entry.playing && !(entry.source && entry.source->isPlaying()))
            entry.playing = false;
}

ItemAmbientSounds::TileAmbientRecord ItemAmbientSounds::computeTileAmbients(const Position& position) const
{
    if (!m_hasPlayerPosition || !inAmbientRange(position, m_playerPosition))
        return {};
    const TilePtr& tile = g_map.getTile(position);
    if (!tile)
        return {};
    return computeTileAmbients(*tile, position);
}

// The tile at that position, which is in range of the tracked player.
ItemAmbientSounds::TileAmbientRecord ItemAmbientSounds::computeTileAmbients(const Tile& tile, const Position& position) const
{
    TileAmbientRecord record;
    const auto& byAppearance = catalogue().getItemAmbiencesByAppearance();
    const auto& ambiences = catalogue().getItemAmbiences();
    double distance = -1;
    for (const ThingPtr& thing : tile.getThings()) {
        if (!thing->isItem())
            continue;
        const auto listed = byAppearance.find(thing->getId());
        if (listed == byAppearance.end())
            continue;
        record.hasAmbientItems = true;
        if (distance < 0)
            distance = planeDistance(m_playerPosition, position);
        for (const uint32_t id : listed->second) {
            const auto ambience = ambiences.find(id);
            if (ambience == ambiences.end())
                continue;
            const uint32_t range = ambience->second.maxSoundDistance;
            record.minRange = std::min(record.minRange, range);
            record.maxRange = std::max(record.maxRange, range);
            if (distance <= range)
                ++record.counts[id];
        }
    }
    return record;
}

void ItemAmbientSounds::applyTileAmbients(const Position& position, TileAmbientRecord record)
{
    const auto stored = m_ambientTiles.find(position);
    if (stored != m_ambientTiles.end()) {
        for (const auto& [id, oldCount] : stored->second.counts) {
            const auto now = record.counts.find(id);
            updateAmbientCount(id, position, oldCount, now != record.counts.end() ? now->second : 0);
        }
    }
    for (const auto& [id, count] : record.counts)
        if (stored == m_ambientTiles.end() || !stored->second.counts.contains(id))
            updateAmbientCount(id, position, 0, count);

    if (!record.hasAmbientItems) {
        if (stored != m_ambientTiles.end())
            m_ambientTiles.erase(stored);
    } else if (stored != m_ambientTiles.end())
        stored->second = std::move(record);
    else
        m_ambientTiles.emplace(position, std::move(record));
    forgetTileMargin();
}

void ItemAmbientSounds::updateAmbientCount(uint32_t id, const Position& position, uint32_t oldCount, uint32_t newCount)
{
    if (oldCount == newCount)
        return;
    auto state = m_itemAmbientState.find(id);
    if (state == m_itemAmbientState.end() && newCount != 0)
        state = m_itemAmbientState.emplace(id, ItemAmbientState{}).first;

    if (oldCount != 0) {
        if (const auto positions = m_itemAmbientPositions.find(id); positions != m_itemAmbientPositions.end()) {
            if (newCount == 0)
                positions->second.erase(position);
            else
                positions->second[position] = newCount;
            if (positions->second.empty())
                m_itemAmbientPositions.erase(positions);
        }
    }
    if (newCount != 0)
        m_itemAmbientPositions[id][position] = newCount;

    if (state == m_itemAmbientState.end())
        return;
    ItemAmbientState& ambient = state->second;
    ambient.itemCount += newCount - oldCount;
    if (ambient.itemCount == 0) {
        m_itemAmbientState.erase(state);
        return;
    }
    if (newCount == 0) {
        if (position == ambient.nearestPosition)
            recomputeNearest(id, ambient);
        return;
    }
    const double distance = planeDistance(m_playerPosition, position);
    if (ambient.nearestDistance == NoDistance || distance < ambient.nearestDistance || position == ambient.nearestPosition) {
        ambient.nearestDistance = distance;
        ambient.nearestPosition = position;
    }
}

void ItemAmbientSounds::recomputeNearest(uint32_t id, ItemAmbientState& state)
{
    state.nearestDistance = NoDistance;
    state.nearestPosition = {};
    const auto positions = m_itemAmbientPositions.find(id);
    if (positions == m_itemAmbientPositions.end())
        return;
    // Squares compare as the distances do; one root for the nearest.
    int64_t nearest = std::numeric_limits<int64_t>::max();
    for (const auto& [position, count] : positions->second) {
        const int64_t squared = squaredPlaneDistance(m_playerPosition, position);
        if (count != 0 && squared < nearest) {
            nearest = squared;
            state.nearestPosition = position;
        }
    }
    if (state.nearestPosition.isDefined())
        state.nearestDistance = std::sqrt(static_cast<double>(nearest));
}

void ItemAmbientSounds::recomputeAllNearest()
{
    for (auto& [id, state] : m_itemAmbientState)
        recomputeNearest(id, state);
}

bool ItemAmbientSounds::tileNeedsRescan(const TileAmbientRecord& record, int64_t squaredBefore, int64_t squaredAfter)
{
    if (!record.hasAmbientItems || record.minRange == std::numeric_limits<uint32_t>::max())
        return false;
    const int64_t minRange = static_cast<int64_t>(record.minRange) * record.minRange;
    const int64_t maxRange = static_cast<int64_t>(record.maxRange) * record.maxRange;
    return (squaredBefore > minRange || squaredAfter > minRange) && (squaredBefore <= maxRange || squaredAfter <= maxRange);
}

double ItemAmbientSounds::tileMargin(const TileAmbientRecord& record, double distance) const
{
    double margin = static_cast<double>(ambientRange()) - distance;
    if (record.hasAmbientItems && record.minRange != std::numeric_limits<uint32_t>::max()) {
        if (distance <= record.minRange)
            margin = std::min(margin, record.minRange - distance);
        else if (distance > record.maxRange)
            margin = std::min(margin, distance - record.maxRange);
        else
            margin = 0;
    }
    return std::max(margin, 0.0);
}

uint32_t ItemAmbientSounds::pickLoopingSound(const SoundCatalogue::ClientItemAmbience& ambience, uint32_t itemCount)
{
    uint32_t loopingSoundId = 0;
    uint32_t bestCount = 0;
    bool found = false;
    for (const auto& [count, soundId] : ambience.countEffects) {
        if (count > itemCount || (found && count < bestCount))
            continue;
        loopingSoundId = soundId;
        bestCount = count;
        found = true;
    }
    return loopingSoundId;
}

void ItemAmbientSounds::updateSources(SourceCheck check)
{
    if (!g_sounds.isAudioSwitchedOn() || !m_hasPlayerPosition || !g_game.getLocalPlayer() || !m_playerPosition.isValid()) {
        stopItemAmbients();
        return;
    }
    const SoundChannelPtr channel = g_sounds.findChannel(AmbientChannel);
    if (channel && !channel->isEnabled()) {
        stopItemAmbients();
        return;
    }
    const float channelGain = channel ? channel->getGain() : 1.0f;

    const auto& ambiences = catalogue().getItemAmbiences();
    for (auto& [id, state] : m_itemAmbientState)
        state.active = false;
    for (auto& [id, state] : m_itemAmbientState) {
        const auto ambience = ambiences.find(id);
        const uint32_t loopingSoundId = ambience != ambiences.end() ? pickLoopingSound(ambience->second, state.itemCount) : 0;
        const auto file = catalogue().getAudioFiles().find(loopingSoundId);
        if (state.itemCount == 0 || loopingSoundId == 0 || file == catalogue().getAudioFiles().end() || file->second.empty()) {
            stopItemAmbient(id);
            continue;
        }
        const double range = ambience->second.maxSoundDistance;
        const int pan = static_cast<int>(std::clamp((state.nearestPosition.x - m_playerPosition.x) / range, -1.0, 1.0));
        const float gain = static_cast<float>(std::max(1.0 - state.nearestDistance / range, 0.1)) * channelGain;

        ItemAmbientSource& entry = m_itemAmbientSources[id];
        if (check == SourceCheck::AskDevice && entry.playing)
            entry.playing = entry.source && entry.source->isPlaying();
        if (entry.source && entry.playing && entry.loopingSoundId == loopingSoundId) {
            // A step mostly moves the gain alone: the device hears only what changed.
            const Point position{ pan, 0 };
            entry.source->setChannel(AmbientChannel);
            if (entry.source->getGain() != gain)
                entry.source->setGain(gain);
            if (entry.source->getPosition() != position)
                entry.source->setPosition(position);
            state.active = true;
            continue;
        }
        if (entry.source)
            entry.source->stop();
        const SoundSourcePtr source = g_sounds.play(g_sounds.getSoundPath(file->second), 0.0f, gain, 1.0f);
        if (!source) {
            m_itemAmbientSources.erase(id);
            continue;
        }
        source->setLooping(true);
        source->setRelative(true);
        source->setChannel(AmbientChannel);
        source->setPosition({ pan, 0 });
        entry.loopingSoundId = loopingSoundId;
        entry.source = source;
        entry.playing = true;
        state.active = true;
    }

    absl::erase_if(m_itemAmbientSources, [this](const auto& entry) {
        const auto state = m_itemAmbientState.find(entry.first);
        if (state != m_itemAmbientState.end() && state->second.active)
            return false;
        if (entry.second.source)
            entry.second.source->stop();
        return true;
    });
}

void ItemAmbientSounds::stopItemAmbient(uint32_t id)
{
    const auto it = m_itemAmbientSources.find(id);
    if (it == m_itemAmbientSources.end())
        return;
    if (it->second.source)
        it->second.source->stop();
    m_itemAmbientSources.erase(it);
}

void ItemAmbientSounds::stopItemAmbients()
{
    for (auto& [id, entry] : m_itemAmbientSources)
        if (entry.source)
            entry.source->stop();
    m_itemAmbientSources.clear();
}

void ItemAmbientSounds::clearTracking()
{
    forgetTileMargin();
    m_entryMargin = 0;
    m_ambientTiles.clear();
    m_itemAmbientPositions.clear();
    m_itemAmbientState.clear();
    m_hasPlayerPosition = false;
    m_playerPosition = {};
}

void ItemAmbientSounds::reset()
{
    // The catalogue may have changed: the index is built again with the next rescan.
    m_tileIndex.markStale();
    stopItemAmbients();
    clearTracking();
    m_refreshDirtyTiles = false;
    m_dirtyTiles.clear();
}
