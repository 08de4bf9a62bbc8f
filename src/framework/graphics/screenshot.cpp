#include "screenshot.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <framework/core/threadpool.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "image.h"
#include "opengl.h"

void screenshot::save(const Rect& area, std::string fileName, std::string_view kind)
{
    const int width = area.width();
    const int height = area.height();
    auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x(), area.y(), width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());

    g_threadPool->detach([pixels, width, height, fileName = std::move(fileName), kind = std::string(kind)] {
        try {
            Image image(Size(width, height), 4, pixels->data());
            image.flipVertically();
            image.setOpaque();
            image.savePNG(fileName);
        } catch (const stdext::exception& e) {
            g_logger.error("Can't do {}: {}", kind, e.what());
        }
    });
}
