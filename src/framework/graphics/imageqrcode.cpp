// QR codes as images: one pixel per module, black on white, with a quiet zone.
#include "image.h"

#include <algorithm>
#include <stdexcept>

#include <qrcodegen.hpp>

#include <framework/stdext/logger.h>

namespace
{
    // A code is often a login or pairing link: the log shows only its start.
    constexpr size_t LoggedCodeBytes = 16;

    std::string shortened(const std::string& text)
    {
        if (text.size() <= LoggedCodeBytes)
            return text;
        size_t cut = LoggedCodeBytes;
        while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return text.substr(0, cut) + "...";
    }
}

ImagePtr Image::fromQRCode(const std::string& text, int border)
{
    try {
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        // A negative border draws none, like 0.
        const int margin = std::max(border, 0);
        const int64_t side = int64_t(code.getSize()) + 2 * int64_t(margin);
        if (side * side > int64_t(maxPixels))
            throw std::length_error("border too large");
        const int s = int(side);
        auto image = std::make_shared<Image>(Size(s, s), 4);
        uint8_t* p = image->m_pixels.data();
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x, p += 4) {
                const uint8_t value = code.getModule(x - margin, y - margin) ? 0 : 255;
                p[0] = p[1] = p[2] = value;
                p[3] = 255;
            }
        }
        return image;
    } catch (const std::exception& e) {
        g_logger.error("Failed to encode qr-code: '{}': {}", shortened(text), e.what());
        return nullptr;
    }
}
