#include "drawstate.h"

#include "drawpool.h"
#include "painter.h"
#include "textureatlas.h"

void DrawState::execute(DrawPool& pool) const
{
    Painter& painter = *g_painter;
    if (painter.getColor().rgba() != color.rgba())
        painter.setColor(color);
    painter.setOpacity(opacity);
    painter.setCompositionMode(compositionMode);
    painter.setBlendEquation(blendEquation);
    painter.setClipRect(clipRect);
    painter.setShaderProgram(shaderProgram);
    if (painter.getTransformMatrix() != transformMatrix)
        painter.setTransformMatrix(transformMatrix);
    if (action)
        action();

    if (!texture) {
        painter.setTexture(textureId, textureMatrixId);
        return;
    }
    texture->create();
    painter.setTexture(texture.get());
    // Placed now, drawn from the atlas once the atlas has copied it.
    const TextureAtlasPtr& atlas = pool.getAtlas();
    if (atlas && texture->canAtlas() && texture->getId() != 0 && !atlas->findRegion(*texture) && atlas->canAdd(*texture))
        atlas->addTexture(texture);
}
