#include "sessioninterface.h"

constinit SessionInterface* g_sessionInterface = nullptr;
