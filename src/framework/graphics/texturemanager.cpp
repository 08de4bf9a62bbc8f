#include "texturemanager.h"

#include <framework/core/clock.h>
#include <framework/graphics/initorder.h>

TextureManager g_textures BRISQUEL_INIT_ORDER(InitOrder::Textures);

void TextureManager::poll()
{
    const int64_t now = g_clock.millis();
    if (now - m_lastAnimationUpdate < AnimationStepMillis)
        return;
    m_lastAnimationUpdate = now;
}
