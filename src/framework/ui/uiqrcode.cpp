#include "uiqrcode.h"

#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>
#include <framework/qvml/qvmlnode.h>

#include "uirepaint.h"

void UIQrCode::setCode(const std::string& code, int border)
{
    if (code.empty()) {
        m_code.clear();
        m_codeTexture = nullptr;
        uirepaint::request();
        return;
    }
    m_code = code;
    const ImagePtr image = Image::fromQRCode(code, border);
    // A code that does not encode shows nothing: there is no image for it.
    m_codeTexture = image ? std::make_shared<Texture>(image, false, false) : nullptr;
    uirepaint::request();
    if (!m_codeTexture)
        return;

    const Rect& rect = getRect();
    const bool autoResize = isImageAutoResize();
    if (rect.isValid() && !autoResize)
        return;
    const Size textureSize = m_codeTexture->getSize();
    const int width = rect.width() <= 0 || autoResize ? textureSize.width() : rect.width();
    const int height = rect.height() <= 0 || autoResize ? textureSize.height() : rect.height();
    setRect(Rect(rect.topLeft(), Size(width, height)));
}

void UIQrCode::setCodeBorder(int border)
{
    m_codeBorder = border;
    setCode(m_code, border);
}

void UIQrCode::parseCustomStyle(const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        if (node->tag() == "code")
            setCode(node->value<std::string>(), m_codeBorder);
        else if (node->tag() == "code-border")
            setCodeBorder(node->value<int>());
    }
}

void UIQrCode::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    const Rect& rect = getRect();
    drawBackground(rect);
    drawImage(rect);
    if (m_codeTexture) {
        DrawPool* pool = g_atlas.getCurrentPool();
        if (pool)
            pool->setDrawOrder(static_cast<DrawOrder>(getImageDrawOrder()));
        g_atlas.addTexturedRect(rect, m_codeTexture, Rect(Point(0, 0), m_codeTexture->getSize()), getImageColor());
        if (pool)
            pool->setDrawOrder(DrawOrder::FIRST);
    }
    drawIcon(rect);
    drawText(rect);
    drawBorder(rect);
}
