#include "litpicture.h"

#include "coordsbuffer.h"
#include "opengl.h"
#include "painter.h"

bool LitPicture::prepare(const FrameBuffer& picture, const std::optional<Rect>& changed, const TexturePtr& light, const Rect& area, const Rect& texels)
{
    const TexturePtr& texture = picture.getTexture();
    if (!light || !texture || !texels.isValid() || !picture.canDraw() || picture.isPlacedFlipped() || area != picture.getPlacedRect() ||
        picture.getCompositionMode() != Painter::CompositionMode_Normal)
        return false;
    if (!m_frameBuffer) {
        m_frameBuffer = std::make_shared<FrameBuffer>();
        m_frameBuffer->setAutoClear(false);
        m_frameBuffer->setAutoResetState(true);
    }
    if (m_frameBuffer->isSmooth() != picture.isSmooth())
        m_frameBuffer->setSmooth(picture.isSmooth());
    m_frameBuffer->setBlend(!picture.replacesWhatItCovers());
    if (m_frameBuffer->resize(picture.getSize()))
        m_made = {};
    if (!m_frameBuffer->isValid())
        return false;
    const Made made{ texture->getUniqueId(), texture->getContentVersion(), light->getUniqueId(), light->getContentVersion(), picture.getPlacedSource(), texels };
    if (made != m_made) {
        // Drawn into once since it was lit, in a part alone, and nothing
        // else changed: only that part is lit again. A part that is empty
        // may stand for a draw of an earlier frame, which this did not see.
        Made same = m_made;
        same.pictureVersion = made.pictureVersion;
        const bool partly = changed && changed->isValid() && same == made && made.pictureVersion == m_made.pictureVersion + 1;
        this->light(picture, light, texels, partly ? *changed : Rect());
        m_made = made;
    }
    m_frameBuffer->prepare(picture.getPlacedRect(), picture.getPlacedSource());
    return true;
}

void LitPicture::light(const FrameBuffer& picture, const TexturePtr& light, const Rect& texels, const Rect& part)
{
    const Size size = picture.getSize();
    const Rect& source = picture.getPlacedSource();
    // The placed part and the texel around it, which a filtered stretch
    // reads at its edges.
    const Rect read = source.expanded(1).intersection(Rect(0, 0, size.width(), size.height()));
    m_frameBuffer->bind();
    if (part.isValid())
        g_painter->setClipRect(part);
    // The picture's texels as they are, alpha included: nearest, unblended,
    // so each is copied whole.
    const TexturePtr& texture = picture.getTexture();
    g_painter->setTexture(texture.get());
    texture->setSmooth(false);
    CoordsBuffer copy;
    copy.addRect(read, read);
    glDisable(GL_BLEND);
    g_painter->drawCoords(copy, GL_TRIANGLES);
    glEnable(GL_BLEND);
    // Then multiplied by the light, which goes on beyond its texels as its
    // edge texels over the texel around.
    const float texelsPerX = static_cast<float>(texels.width()) / static_cast<float>(source.width());
    const float texelsPerY = static_cast<float>(texels.height()) / static_cast<float>(source.height());
    CoordsBuffer lit;
    lit.addRect(RectF::fromEdges(static_cast<float>(source.left() - 1), static_cast<float>(source.top() - 1), static_cast<float>(source.right() + 2),
                                 static_cast<float>(source.bottom() + 2)),
                RectF::fromEdges(static_cast<float>(texels.left()) - texelsPerX, static_cast<float>(texels.top()) - texelsPerY,
                                 static_cast<float>(texels.right() + 1) + texelsPerX, static_cast<float>(texels.bottom() + 1) + texelsPerY));
    g_painter->setCompositionMode(Painter::CompositionMode_Light);
    g_painter->setTexture(light.get());
    g_painter->drawCoords(lit, GL_TRIANGLES);
    g_painter->setCompositionMode(Painter::CompositionMode_Normal);
    g_painter->setClipRect(Rect());
    m_frameBuffer->release();
}

void LitPicture::reset()
{
    m_frameBuffer.reset();
    m_made = {};
}
