#include "litpicture.h"

#include <cmath>
#include <limits>

#include "coordsbuffer.h"
#include "opengl.h"
#include "painter.h"

namespace
{
    // A step of a picture's size in texels is some thousandths of a pixel:
    // far under what a channel rounds.
    constexpr double SameTexel = 1e-3;
    // Past any picture's edge, and far from an int's limits.
    constexpr double Far = std::numeric_limits<int>::max() / 2.0;
}

LitPicture::Placement LitPicture::Placement::of(const Rect& source, const TexelArea& texels)
{
    Placement placement;
    placement.perPixelX = static_cast<double>(texels.width()) / source.width();
    placement.perPixelY = static_cast<double>(texels.height()) / source.height();
    placement.originX = texels.left - source.left() * placement.perPixelX;
    placement.originY = texels.top - source.top() * placement.perPixelY;
    return placement;
}

bool LitPicture::Placement::near(const Placement& other, const Size& picture) const
{
    // The two corners of the picture lie over the same texel coordinates.
    return std::abs(originX - other.originX) < SameTexel && std::abs(originY - other.originY) < SameTexel &&
           std::abs((perPixelX - other.perPixelX) * picture.width()) < SameTexel && std::abs((perPixelY - other.perPixelY) * picture.height()) < SameTexel;
}

bool LitPicture::prepare(const FrameBuffer& picture, const std::optional<Rect>& changed, const TexturePtr& light, const Rect& area, const TexelArea& texels,
                         const std::optional<Rect>& lightChanged)
{
    const TexturePtr& texture = picture.getTexture();
    if (!light || !texture || !texels.isValid() || !picture.canDraw() || picture.isPlacedFlipped() || area != picture.getPlacedRect() ||
        picture.getCompositionMode() != Painter::CompositionMode_Normal || !picture.getPlacedSource().isValid())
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
    const Size size = picture.getSize();
    const Made made{ true, texture->getUniqueId(), texture->getContentVersion(), light->getUniqueId(), light->getContentVersion(),
                     Placement::of(picture.getPlacedSource(), texels) };
    const bool samePlace = m_made.valid && m_made.picture == made.picture && m_made.light == made.light && m_made.placement.near(made.placement, size);
    // Unsigned: a version that went back is far more than one step.
    const uint32_t pictureSteps = made.pictureVersion - m_made.pictureVersion;
    const uint32_t lightSteps = made.lightVersion - m_made.lightVersion;
    if (!samePlace || pictureSteps != 0 || lightSteps != 0) {
        // Drawn into once since it was lit, in a part alone, and the light's
        // texels changed once, in known ones: only those parts are lit
        // again. A part that is empty may stand for a draw of an earlier
        // frame, which this did not see.
        const bool pictureKnown = pictureSteps == 0 || (pictureSteps == 1 && changed && changed->isValid());
        const bool lightKnown = lightSteps == 0 || (lightSteps == 1 && lightChanged);
        const bool partly = samePlace && pictureKnown && lightKnown;
        m_made = made;
        if (partly) {
            Rect part;
            if (pictureSteps != 0)
                part = changed->intersection(Rect(Point(), size));
            if (lightSteps != 0 && lightChanged->isValid())
                part = part.united(pictureAreaOf(*lightChanged, size, light->getSize()));
            // Texels that came out as they were change no pixel.
            if (part.isValid())
                this->light(picture, light, part);
        } else {
            this->light(picture, light, Rect());
        }
    }
    m_frameBuffer->prepare(picture.getPlacedRect(), picture.getPlacedSource());
    return true;
}

Rect LitPicture::pictureAreaOf(const Rect& texels, const Size& picture, const Size& light) const
{
    const Placement& at = m_made.placement;
    // A filtered pixel mixes the two texels whose centres lie around its
    // own: texel t reaches the pixels whose centres lie within (t - 0.5,
    // t + 1.5) texels, and an edge texel all those past the edge.
    const auto span = [](int first, int last, int texelCount, double origin, double perPixel) {
        const double from = first <= 0 ? -Far : ((first - 0.5 - origin) / perPixel - 0.5);
        const double to = last >= texelCount - 1 ? Far : ((last + 1.5 - origin) / perPixel - 0.5);
        // A pixel more each way for the rounding of either.
        return std::pair{ static_cast<int>(std::max(-Far, std::floor(from))) - 1, static_cast<int>(std::min(Far, std::ceil(to))) + 1 };
    };
    const auto [left, right] = span(texels.left(), texels.right(), light.width(), at.originX, at.perPixelX);
    const auto [top, bottom] = span(texels.top(), texels.bottom(), light.height(), at.originY, at.perPixelY);
    return Rect::fromEdges(left, top, right, bottom).intersection(Rect(Point(), picture));
}

void LitPicture::light(const FrameBuffer& picture, const TexturePtr& light, const Rect& part)
{
    const Size size = picture.getSize();
    const Rect whole(Point(), size);
    m_frameBuffer->bind();
    if (part.isValid())
        g_painter->setClipRect(part);
    // The picture's texels as they are, alpha included: nearest, unblended,
    // so each is copied whole.
    const TexturePtr& texture = picture.getTexture();
    g_painter->setTexture(texture.get());
    texture->setSmooth(false);
    CoordsBuffer copy;
    copy.addRect(whole, whole);
    glDisable(GL_BLEND);
    g_painter->drawCoords(copy, GL_TRIANGLES);
    glEnable(GL_BLEND);
    // Then multiplied by the light laid over the whole picture as it lies
    // over the placed part; past its texels it goes on as its edge texels.
    const Placement& at = m_made.placement;
    const auto width = static_cast<double>(size.width());
    const auto height = static_cast<double>(size.height());
    CoordsBuffer lit;
    lit.addRect(RectF::fromEdges(0, 0, static_cast<float>(width), static_cast<float>(height)),
                RectF::fromEdges(static_cast<float>(at.originX), static_cast<float>(at.originY), static_cast<float>(at.originX + width * at.perPixelX),
                                 static_cast<float>(at.originY + height * at.perPixelY)));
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
