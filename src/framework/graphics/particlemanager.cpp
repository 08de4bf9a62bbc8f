#include "particlemanager.h"

#include <framework/core/initorder.h>

ParticleManager g_particles BRISQUEL_INIT_ORDER(InitOrder::Particles);
