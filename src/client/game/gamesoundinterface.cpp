#include "gamesoundinterface.h"

constinit GameSoundInterface* g_gameSounds = nullptr;
