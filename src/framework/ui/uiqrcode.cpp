#include "uiqrcode.h"
#include <algorithm>
#include <iterator>

#include <framework/graphics/image.h>
#include <framework/graphics/texture.h>
#include <framework/qvml/qvmlnode.h>

void UIQrCode::setCode(const std::string& code, int border)
{
    if (code.empty()) {
        m_code.clear();
        setImageTexture(nullptr);
        return;
    }
    m_code = code;
    const ImagePtr image = Image::fromQRCode(code, border);
    // A code that does not encode shows nothing: there is no image for it.
    setImageTexture(image ? std::make_shared<Texture>(image, false, false) : nullptr);
}

void UIQrCode::setCodeBorder(int border)
{
    m_codeBorder = border;
    setCode(m_code, border);
}

bool UIQrCode::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "code", "code-border" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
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
