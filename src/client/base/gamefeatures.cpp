#include "gamefeatures.h"

#include <stdexcept>

constinit GameFeatures g_gameFeatures;

namespace
{
    constexpr uint16_t CatalogueProtocolVersion = 1281;
}

void GameFeatures::storeClientVersion(uint16_t version)
{
    m_clientVersion = version;
    clearFeatures();
}

void GameFeatures::throwInvalidPosition() { throw std::out_of_range("invalid bitset position"); }

void GameFeatures::setFeature(size_t feature, bool enabled)
{
    if (feature >= FeatureCount)
        throwInvalidPosition();
    const uint64_t bit = uint64_t{ 1 } << (feature % WordBits);
    if (enabled)
        m_words[feature / WordBits] |= bit;
    else
        m_words[feature / WordBits] &= ~bit;
    ++m_revision;
}

bool GameFeatures::isUsingProtobuf() const
{
    return m_protocolVersion >= CatalogueProtocolVersion && !getFeature(Bsq::GameDatWithAppearances);
}
