#include "gamefeatures.h"

#include <stdexcept>

constinit GameFeatures g_gameFeatures;

namespace
{
    void checkPosition(size_t feature)
    {
        if (feature >= GameFeatures::FeatureCount)
            throw std::out_of_range("invalid bitset position");
    }

    constexpr uint16_t CatalogueProtocolVersion = 1281;
}

void GameFeatures::storeClientVersion(uint16_t version)
{
    m_clientVersion = version;
    clearFeatures();
}

bool GameFeatures::getFeature(size_t feature) const
{
    checkPosition(feature);
    return (m_words[feature / WordBits] >> (feature % WordBits)) & 1u;
}

void GameFeatures::setFeature(size_t feature, bool enabled)
{
    checkPosition(feature);
    const uint64_t bit = uint64_t{ 1 } << (feature % WordBits);
    if (enabled)
        m_words[feature / WordBits] |= bit;
    else
        m_words[feature / WordBits] &= ~bit;
}

bool GameFeatures::isUsingProtobuf() const
{
    return m_protocolVersion >= CatalogueProtocolVersion && !getFeature(Bsq::GameDatWithAppearances);
}
