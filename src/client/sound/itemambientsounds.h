#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <client/base/position.h>
#include <framework/sound/soundcatalogue.h>
#include <framework/sound/soundsource.h>

#include "ambienttileindex.h"

class Tile;

// The looping sounds of items around the local player (fireplaces,
// fountains): per item ambience of the catalogue, the items on the player's
// floor within its range are counted and the nearest is found, and one
// looping source on the ambient channel plays the sound of that count with a
// gain falling with the distance to the nearest. Incremental: the map marks
// tiles whose items changed, a one-tile step looks again only at what it can
// change (the tiles coming into range come from an index of the map's
// ambient tiles), anything larger rescans at the next poll. Logic thread only.
class ItemAmbientSounds
{
public:
    static constexpr int32_t AmbientChannel = 2;
    static constexpr uint32_t MinimumRange = 8;
    static constexpr double NoDistance = std::numeric_limits<double>::max();

    struct ItemAmbientState
    {
        uint32_t itemCount{ 0 };
        double nearestDistance{ NoDistance };
        Position nearestPosition;
        bool active{ false };
    };
    struct ItemAmbientSource
    {
        uint32_t loopingSoundId{ 0 };
        SoundSourcePtr source;
        // Started here and not seen ended since: a step trusts it, the poll
        // asks the device.
        bool playing{ false };
    };

    void markTileDirty(const Position& position);
    void onLocalPlayerMove(const Position& newPosition, const Position& oldPosition);
    // Stops every item-ambient source and forgets the tracking.
    void reset();
    // The poll's two paths: a full rescan, or the tiles marked dirty.
    void refreshAll();
    void refreshDirtyTiles();

    // The looping sound of the count effect with the largest count not above
    // the item count (the later of equal counts); 0 when none.
    static uint32_t pickLoopingSound(const SoundCatalogue::ClientItemAmbience& ambience, uint32_t itemCount);

    bool isTracking() const { return m_hasPlayerPosition; }
    const Position& getPlayerPosition() const { return m_playerPosition; }
    const absl::flat_hash_map<uint32_t, ItemAmbientState>& getStates() const { return m_itemAmbientState; }
    const absl::flat_hash_map<uint32_t, ItemAmbientSource>& getSources() const { return m_itemAmbientSources; }
    size_t getTrackedTileCount() const { return m_ambientTiles.size(); }
    const AmbientTileIndex& getTileIndex() const { return m_tileIndex; }

private:
    struct TileAmbientRecord
    {
        absl::flat_hash_map<uint32_t, uint32_t> counts;
        bool hasAmbientItems{ false };
        uint32_t minRange{ std::numeric_limits<uint32_t>::max() };
        uint32_t maxRange{ 0 };
    };
    using PositionCounts = absl::flat_hash_map<Position, uint32_t, PositionHasher>;

    bool hasAmbiences() const;
    int32_t ambientRange() const;
    // Within the range around the tracked (valid) centre, on its floor.
    bool inAmbientRange(const Position& position, const Position& center) const;
    TileAmbientRecord computeTileAmbients(const Position& position) const;
    TileAmbientRecord computeTileAmbients(const Tile& tile, const Position& position) const;
    void applyTileAmbients(const Position& position, TileAmbientRecord record);
    void step(const Position& to);
    void refreshTile(const Position& position) { applyTileAmbients(position, computeTileAmbients(position)); }
    void updateAmbientCount(uint32_t id, const Position& position, uint32_t oldCount, uint32_t newCount);
    void recomputeNearest(uint32_t id, ItemAmbientState& state);
    void recomputeAllNearest();
    // Whether a step may carry the tile across one of its ambiences' ranges
    // (distances squared).
    static bool tileNeedsRescan(const TileAmbientRecord& record, int64_t squaredBefore, int64_t squaredAfter);
    // How far the player may move before the tile, at that distance, can
    // leave the range or cross one of its ambiences' ranges; 0 when it may at once.
    double tileMargin(const TileAmbientRecord& record, double distance) const;
    void forgetTileMargin() { m_tileMargin = 0; }
    // A step trusts what it knows of each source's state; the poll's
    // updates ask the device, which may have ended a source on its own.
    enum class SourceCheck { Known, AskDevice };
    void updateSources(SourceCheck check);
    // Marks the sources the device no longer plays; the next update starts them again.
    void noteEndedSources();
    void stopItemAmbient(uint32_t id);
    void stopItemAmbients();
    void clearTracking();

    absl::flat_hash_map<Position, TileAmbientRecord, PositionHasher> m_ambientTiles;
    absl::flat_hash_map<uint32_t, PositionCounts> m_itemAmbientPositions;
    absl::flat_hash_map<uint32_t, ItemAmbientState> m_itemAmbientState;
    absl::flat_hash_map<uint32_t, ItemAmbientSource> m_itemAmbientSources;
    absl::flat_hash_set<Position, PositionHasher> m_dirtyTiles;
    AmbientTileIndex m_tileIndex;
    Position m_playerPosition;
    bool m_hasPlayerPosition{ false };
    bool m_refreshDirtyTiles{ false };
    // While the player stays nearer than m_tileMargin to m_marginOrigin, no
    // tracked tile can change its counts: a distance changes by at most the
    // distance moved. Any change of the tracked tiles forgets the margin.
    Position m_marginOrigin;
    double m_tileMargin{ 0 };
    // Likewise no indexed tile can come into range while the player stays
    // nearer than m_entryMargin to m_entryOrigin, for the index's version
    // it was measured on.
    Position m_entryOrigin;
    double m_entryMargin{ 0 };
    uint64_t m_entryIndexVersion{ 0 };
    // Scratch of a step, kept to spare an allocation per step.
    std::vector<Position> m_stepTiles;
};
