// The widget's look as its drawing reads it (see UIDrawLook): taken after a
// recording and compared, field by field and in place, at every frame.

#include "uiwidget.h"

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/coordsbuffer.h>

#include "uidrawlook.h"

namespace
{
    // One list of fields serves both ways, so that no field is taken and
    // then left out of the comparison.
    template<bool Take>
    struct LookField
    {
        bool same{ true };
        template<typename T, typename U>
        void operator()(T& kept, const U& now)
        {
            if constexpr (Take)
                kept = now;
            else if (same && !(kept == now))
                same = false;
        }
    };
}

template<bool Take>
bool UIWidget::matchDrawLook(UIDrawLook& look) const
{
    LookField<Take> field;
    field(look.rect, m_rect);
    field(look.props, m_props & DrawnProps);
    field(look.backgroundColor, m_backgroundColor);
    field(look.color, m_color);
    field(look.textCachedRect, m_textCachedRect);
    field(look.imageCachedRect, m_imageCachedRect);
    field(look.padding[0], m_padding.top);
    field(look.padding[1], m_padding.right);
    field(look.padding[2], m_padding.bottom);
    field(look.padding[3], m_padding.left);
    field(look.clipping, isClipping());
    field(look.rotation, m_rotation);
    field(look.overflow, static_cast<uint8_t>(m_overflow));
    field(look.shader, static_cast<const void*>(m_shader.get()));
    for (size_t i = 0; i < 5; ++i)
        field(look.drawOrders[i], m_drawOrders[i]);

    field(look.backgroundRect, m_backgroundRect);
    field(look.borderWidth[0], m_borderWidth.top);
    field(look.borderWidth[1], m_borderWidth.right);
    field(look.borderWidth[2], m_borderWidth.bottom);
    field(look.borderWidth[3], m_borderWidth.left);
    for (size_t i = 0; i < 4; ++i)
        field(look.borderColors[i], m_borderColors[i]);

    field(look.imageTexture, static_cast<const void*>(m_imageTexture.get()));
    field(look.imageCoords, static_cast<const void*>(m_imageCoords.get()));
    field(look.imageClip, m_imageClip);
    field(look.imageRect, m_imageRect);
    field(look.imageBorder[0], m_imageBorder.top);
    field(look.imageBorder[1], m_imageBorder.right);
    field(look.imageBorder[2], m_imageBorder.bottom);
    field(look.imageBorder[3], m_imageBorder.left);
    field(look.imageColor, m_imageColor);

    field(look.iconTexture, static_cast<const void*>(m_iconTexture.get()));
    field(look.iconRect, m_iconRect);
    field(look.iconClip, m_iconClip);
    field(look.iconOffset, m_iconOffset);
    field(look.iconAlign, static_cast<int>(m_iconAlign));
    field(look.iconColor, m_iconColor);

    field(look.drawText, m_drawText);
    field(look.font, static_cast<const void*>(m_font.get()));
    field(look.fontTexture, static_cast<const void*>(m_font ? m_font->getTexture().get() : nullptr));
    field(look.textOffset, m_textOffset);
    field(look.textSize, m_textSize);
    field(look.textAlign, static_cast<int>(m_textAlign));
    field(look.fontScale, m_fontScale);
    field(look.drawnColorSpans, m_drawnColorSpans);
    field(look.coloredTextBuffers, m_coloredTextCoords.size());
    field(look.textCoords, static_cast<const void*>(m_textCoords.get()));
    field(look.underline, static_cast<const void*>(m_textEventUnderline.get()));
    field(look.underlineVertices, m_textEventUnderline ? m_textEventUnderline->getVertexCount() : 0);
    return field.same;
}

void UIWidget::captureDrawLook(UIDrawLook& look) const { matchDrawLook<true>(look); }

bool UIWidget::hasDrawLook(const UIDrawLook& look) const { return matchDrawLook<false>(const_cast<UIDrawLook&>(look)); }
