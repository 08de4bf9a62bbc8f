#include "luavipentry.h"

#include <tuple>

int luavalue_push(const Vip& vip)
{
    return luavalue_push(std::tie(vip.name, vip.status, vip.description, vip.iconId, vip.notifyLogin, vip.groupIds));
}
