#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a satellite chunk belongs: its level of detail, its top-left corner
// in units of 32 tiles and its floor.
struct SatelliteChunkKey
{
    int32_t lod = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    bool operator==(const SatelliteChunkKey&) const = default;

    template<typename H>
    friend H AbslHashValue(H hash, const SatelliteChunkKey& key)
    {
        return H::combine(std::move(hash), key.lod, key.x, key.y, key.z);
    }
};

// One chunk file of a scanned directory.
struct SatelliteChunkFile
{
    SatelliteChunkKey key;
    std::string path;
    bool satellite = false;

    // Reads "kind-lod-x-y-z[-...]" from a name containing ".bmp.lzma"; none
    // for a name of another form, kind, level, floor or a number out of range.
    static std::optional<SatelliteChunkFile> fromName(std::string_view directory, std::string_view name);
};
