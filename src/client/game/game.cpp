#include "game.h"

#include <client/game/initorder.h>

Game g_game BRISQUEL_INIT_ORDER(InitOrder::Game);
