#include "sessionpace.h"

#include "gamefeatures.h"

constinit SessionPace g_sessionPace;

bool SessionPace::isUsingNewSpeedLaw() const
{
    return g_gameFeatures.getFeature(Bsq::GameNewSpeedLaw) && m_speedA != 0 && m_speedB != 0 && m_speedC != 0;
}
