#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gamefeature.h"

// The client version, the protocol version and the feature set the game runs
// with. `Game` owns the rules for changing them (not while online, only
// supported versions, events to the scripts); this value holds them so that
// every client layer, the data readers below the game among them, reads the
// same values (g_gameFeatures).
class GameFeatures
{
public:
    static constexpr size_t FeatureCount = Bsq::LastGameFeature;

    constexpr GameFeatures() = default;

    uint16_t getProtocolVersion() const { return m_protocolVersion; }
    uint16_t getClientVersion() const { return m_clientVersion; }
    void storeProtocolVersion(uint16_t version)
    {
        m_protocolVersion = version;
        ++m_revision;
    }
    // Also clears every feature: the scripts switch on those of the version.
    void storeClientVersion(uint16_t version);

    // A feature number past the set throws std::out_of_range
    // ("invalid bitset position"). Inline: parsers test features per field.
    bool getFeature(size_t feature) const
    {
        if (feature >= FeatureCount) [[unlikely]]
            throwInvalidPosition();
        return (m_words[feature / WordBits] >> (feature % WordBits)) & 1u;
    }
    void setFeature(size_t feature, bool enabled);
    void enableFeature(size_t feature) { setFeature(feature, true); }
    void disableFeature(size_t feature) { setFeature(feature, false); }
    void clearFeatures()
    {
        m_words = {};
        ++m_revision;
    }

    // Moves on with every change of a version or a feature, so that what is
    // worked out from them can be kept until it does.
    uint32_t getRevision() const { return m_revision; }

    // The game data comes as an asset catalogue.
    bool isUsingProtobuf() const;

private:
    static constexpr size_t WordBits = 64;

    [[noreturn]] static void throwInvalidPosition();

    uint16_t m_protocolVersion = 0;
    uint16_t m_clientVersion = 0;
    uint32_t m_revision = 0;
    std::array<uint64_t, (FeatureCount + WordBits - 1) / WordBits> m_words{};
};

// Constant-initialised: readable from the first moment of the program,
// whatever the construction order of the other globals.
extern constinit GameFeatures g_gameFeatures;
