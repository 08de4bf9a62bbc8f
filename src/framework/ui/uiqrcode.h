#pragma once

#include <string>

#include <framework/graphics/texture.h>

#include "uiwidget.h"

// A widget that shows the QR code of a text: black modules on white with a
// quiet zone, one pixel per module, stretched over the widget.
class UIQrCode : public UIWidget
{
public:
    void drawSelf(DrawPoolType type) override;
    void parseCustomStyle(const QVMLNodePtr& styleNode) override;

    // Encodes the code with this border, for this image only.
    void setCode(const std::string& code, int border);
    const std::string& getCode() const { return m_code; }
    void setCodeBorder(int border);
    int getCodeBorder() const { return m_codeBorder; }
    const TexturePtr& getCodeTexture() const { return m_codeTexture; }

private:
    std::string m_code;
    int32_t m_codeBorder{ 1 };
    TexturePtr m_codeTexture;
};
