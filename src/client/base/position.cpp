#include "position.h"

#include "gameconfig.h"

bool Position::isValid() const
{
    return x >= 0 && x < 65535 && y >= 0 && y < 65535 && z <= g_gameConfig.getMapMaxZ();
}
