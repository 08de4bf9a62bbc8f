// The widget's image and icon: loading them and recording them into the current pool.

#include "uiwidget.h"

#include <framework/core/base64.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/animatedtexture.h>
#include <framework/graphics/coordsbuffer.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/stdext/exception.h>

#include "uidraworderscope.h"
#include "uirepaint.h"

namespace
{
    Rect wholeImageOf(const Texture& texture) { return Rect(0, 0, texture.getWidth(), texture.getHeight()); }

    // The centred cut of a texture of size (W, H) with the aspect ratio of (w, h).
    Rect fixedRatioSource(int W, int H, int w, int h)
    {
        if (w == 0 || h == 0)
            return Rect(0, 0, W, H);
        const int nw = w * H / h;
        if (nw > W) {
            const int nh = h * W / w;
            if (H > nh)
                return Rect(0, (H - nh) / 2, W, nh);
            return Rect(0, 0, W, nh);
        }
        if (nw < W)
            return Rect((W - nw) / 2, 0, nw, H);
        return Rect(0, 0, W, H);
    }

    // The three spans of a nine-patch along one axis, edges inclusive.
    struct NinePatchSpans
    {
        int start[3];
        int end[3];
    };

    NinePatchSpans ninePatchSpans(int first, int last, int before, int after)
    {
        return { { first, first + before, last - after + 1 }, { first + before - 1, last - after, last } };
    }

    Rect ninePatchPiece(const NinePatchSpans& columns, const NinePatchSpans& rows, int column, int row)
    {
        return Rect::fromEdges(columns.start[column], rows.start[row], columns.end[column], rows.end[row]);
    }
}

void UIWidget::setImageSource(const std::string& source, bool base64)
{
    lookChanged();
    recomputeImage();
    if (source.empty()) {
        m_imageTexture = nullptr;
        m_imageSource.clear();
        uirepaint::request();
        return;
    }

    if (base64) {
        const std::optional<std::string> bytes = Base64::decode(source);
        if (!bytes)
            throw stdext::exception("invalid base64 image data");
        m_imageTexture = g_textures.loadTexture(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    } else {
        m_imageSource = source;
        m_imageTexture = g_textures.getTexture(source, isImageSmooth());
    }
    uirepaint::request();
    if (!m_imageTexture)
        return;

    if (m_imageTexture->isAnimatedTexture()) {
        if (isImageIndividualAnimation()) {
            m_imageAnimationTimer.restart();
            m_imageFrameIndex = 0;
        } else {
            std::static_pointer_cast<AnimatedTexture>(m_imageTexture)->restart();
        }
    }
    fitImageSize();
}

void UIWidget::setImageTexture(const TexturePtr& texture)
{
    lookChanged();
    recomputeImage();
    m_imageSource.clear();
    m_imageTexture = texture;
    uirepaint::request();
    if (m_imageTexture)
        fitImageSize();
}

void UIWidget::fitImageSize()
{
    const bool autoResize = isImageAutoResize();
    if (m_rect.isValid() && !autoResize)
        return;
    Rect resized = m_rect;
    if (m_rect.width() <= 0 || autoResize)
        resized.setWidth(m_imageTexture->getWidth());
    if (m_rect.height() <= 0 || autoResize)
        resized.setHeight(m_imageTexture->getHeight());
    setRect(resized);
}

void UIWidget::setIcon(const std::string& path)
{
    g_dispatcher.addEvent([self = selfPtr(), path] { self->loadIcon(path); });
}

void UIWidget::loadIcon(const std::string& path)
{
    lookChanged();
    if (isDestroyed())
        return;
    m_iconTexture = path.empty() ? nullptr : g_textures.getTexture(path, false);
    if (m_iconTexture && !m_iconClip.isValid())
        m_iconClip = wholeImageOf(*m_iconTexture);
    uirepaint::request();
}

void UIWidget::buildImageCoords(const Rect& screenCoords)
{
    m_imageCachedRect = screenCoords;
    m_imageCoords->clear();
    ++m_imageCoordsBuilds;

    Rect dest = screenCoords.translated(m_imageRect.topLeft());
    if (m_imageRect.isValid()) {
        dest.setRight(screenCoords.left() + m_imageRect.right());
        dest.setBottom(screenCoords.top() + m_imageRect.bottom());
    }
    const Rect source = m_imageClip.isValid() ? m_imageClip : wholeImageOf(*m_imageTexture);
    // The pool draws a prepared buffer from the image's own texture, so the
    // sources stay in texture pixels.

    if (isImageBordered()) {
        const Sides& b = m_imageBorder;
        const NinePatchSpans destColumns = ninePatchSpans(dest.left(), dest.right(), b.left, b.right);
        const NinePatchSpans destRows = ninePatchSpans(dest.top(), dest.bottom(), b.top, b.bottom);
        const NinePatchSpans sourceColumns = ninePatchSpans(source.left(), source.right(), b.left, b.right);
        const NinePatchSpans sourceRows = ninePatchSpans(source.top(), source.bottom(), b.top, b.bottom);
        const auto add = [&](int column, int row) {
            m_imageCoords->addRepeatedRects(ninePatchPiece(destColumns, destRows, column, row), ninePatchPiece(sourceColumns, sourceRows, column, row));
        };
        const Rect centre = ninePatchPiece(destColumns, destRows, 1, 1);
        if (centre.isValid() && centre.width() * centre.height() > 0)
            add(1, 1);
        // Corners keep their pixel size; the edges repeat their piece.
        add(0, 0);
        add(1, 0);
        add(2, 0);
        add(0, 1);
        add(2, 1);
        add(0, 2);
        add(1, 2);
        add(2, 2);
        return;
    }

    // A fixed ratio cuts the whole texture to the shape of the destination; the clip does not apply.
    const Rect cutSource = isImageFixedRatio()
        ? fixedRatioSource(m_imageTexture->getWidth(), m_imageTexture->getHeight(), dest.width(), dest.height())
        : source;
    if (isImageRepeated())
        m_imageCoords->addRepeatedRects(dest, cutSource);
    else
        m_imageCoords->addRect(dest, cutSource);
}

void UIWidget::drawImage(const Rect& screenCoords)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool || !m_imageTexture || !screenCoords.isValid())
        return;
    if (!m_imageCoords)
        m_imageCoords = std::make_shared<CoordsBuffer>();
    if (screenCoords != m_imageCachedRect)
        buildImageCoords(screenCoords);

    TexturePtr texture = m_imageTexture;
    if (texture->isAnimatedTexture() && isImageIndividualAnimation())
        texture = std::static_pointer_cast<AnimatedTexture>(texture)->get(m_imageFrameIndex, m_imageAnimationTimer);
    if (!texture)
        return;
    const UIDrawOrderScope order(*pool, getImageDrawOrder());
    g_atlas.addTexturedCoordsBuffer(texture, m_imageCoords, m_imageColor);
}

void UIWidget::drawIcon(const Rect& screenCoords)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool || !m_iconTexture)
        return;

    const Rect& s = screenCoords;
    Rect dest;
    if (m_iconRect.isValid()) {
        dest = Rect(s.left() + m_iconRect.left(), s.top() + m_iconRect.top(), m_iconRect.width(), m_iconRect.height());
    } else {
        const int dw = m_iconClip.right() - m_iconClip.left();
        const int dh = m_iconClip.bottom() - m_iconClip.top();
        const int centreX = (s.left() + s.right()) / 2 - dw / 2;
        const int centreY = (s.top() + s.bottom()) / 2 - dh / 2;
        // Any other alignment keeps the icon at the widget's own corner.
        int left = s.left();
        int top = s.top();
        switch (static_cast<int>(m_iconAlign)) {
            case Fw::AlignNone:
            case Fw::AlignCenter:
                left = centreX;
                top = centreY;
                break;
            case Fw::AlignTop | Fw::AlignLeft:
                break;
            case Fw::AlignTop | Fw::AlignRight:
                left = s.right() - dw;
                break;
            case Fw::AlignTop | Fw::AlignHorizontalCenter:
                left = centreX;
                break;
            case Fw::AlignBottom | Fw::AlignLeft:
                top = s.bottom() - dh;
                break;
            case Fw::AlignBottom | Fw::AlignRight:
                left = s.right() - dw;
                top = s.bottom() - dh;
                break;
            case Fw::AlignBottom | Fw::AlignHorizontalCenter:
                left = centreX;
                top = s.bottom() - dh;
                break;
            case Fw::AlignLeft | Fw::AlignVerticalCenter:
                top = centreY;
                break;
            case Fw::AlignRight | Fw::AlignVerticalCenter:
                left = s.right() - dw;
                top = centreY;
                break;
            default:
                break;
        }
        dest = Rect::fromEdges(left, top, left + dw, top + dh);
    }
    dest.translate(m_iconOffset);

    const UIDrawOrderScope order(*pool, getIconDrawOrder());
    g_atlas.addTexturedRect(dest, m_iconTexture, m_iconClip, m_iconColor);
}

int UIWidget::getImageTextureWidth() const { return m_imageTexture ? m_imageTexture->getWidth() : 0; }

int UIWidget::getImageTextureHeight() const { return m_imageTexture ? m_imageTexture->getHeight() : 0; }
