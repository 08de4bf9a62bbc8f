#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// UIProgressRect and UIGraph.
void luafunctions::registerProgressAndGraphClasses()
{
}
