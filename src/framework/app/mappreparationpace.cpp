#include "mappreparationpace.h"

void MapPreparationPace::prepared(bool changed)
{
    m_woken = false;
    m_skippedLast = false;
    if (changed)
        m_quietTurns = 0;
    else if (m_quietTurns < QuietTurns)
        ++m_quietTurns;
}
