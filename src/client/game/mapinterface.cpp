#include "mapinterface.h"

constinit MapInterface* g_mapInterface = nullptr;
