#include <framework/luafunctions/frameworkbindings.h>

void luafunctions::registerFramework()
{
    registerApp();
    registerLogger();
    registerWindow();
    registerResources();
    registerOs();
    registerSound();
}
