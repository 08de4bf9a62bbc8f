#pragma once

// How imbuements, the imbuement tracker, the blessings dialog and the
// unjustified kills look to the scripts. Items are their Lua objects, nil
// when a record holds none.
#include <framework/luaengine/luainterface.h>

#include "blessingrecords.h"
#include "imbuementrecords.h"
#include "unjustifiedpoints.h"

int luavalue_push(const ImbuementSource& source);
int luavalue_push(const Imbuement& imbuement);
// Its "slots" hold the imbuement of slot id k at k + 1.
int luavalue_push(const ImbuementTrackerItem& tracked);

int luavalue_push(const BlessEntry& bless);
int luavalue_push(const BlessLogEntry& log);
int luavalue_push(const BlessDialogData& dialog);

int luavalue_push(const UnjustifiedPoints& points);
bool luavalue_cast(int index, UnjustifiedPoints& points);
