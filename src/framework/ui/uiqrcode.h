#pragma once

#include <string_view>

#include <string>

#include "uiwidget.h"

// A widget that shows the QR code of a text as its image: black modules on
// white with a quiet zone, one pixel per module, so every image style applies.
class UIQrCode : public UIWidget
{
public:
    void parseCustomStyle(const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    // Encodes the code with this border, for this image only.
    void setCode(const std::string& code, int border);
    const std::string& getCode() const { return m_code; }
    void setCodeBorder(int border);
    int getCodeBorder() const { return m_codeBorder; }

private:
    std::string m_code;
    int32_t m_codeBorder{ 1 };
};
