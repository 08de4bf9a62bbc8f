#include "particlemanager.h"

#include <framework/graphics/initorder.h>

ParticleManager g_particles BRISQUEL_INIT_ORDER(InitOrder::Particles);
