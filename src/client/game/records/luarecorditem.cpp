#include <client/game/item.h>
#include "luarecordfields.h"

void luarecord::pushItem(const ItemPtr& item)
{
    if (item)
        g_lua.pushObject(item);
    else
        g_lua.pushNil();
}
