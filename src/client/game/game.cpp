#include "game.h"

#include <framework/core/initorder.h>

Game g_game BRISQUEL_INIT_ORDER(InitOrder::Game);
