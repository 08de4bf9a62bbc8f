#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <framework/graphics/opengl.h>

#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>

#include "graphicsfixture.h"

namespace gfxtest
{
    // The pixels of a frame buffer of `size` that the creature-information
    // pool painted mid-grey and then drew into with `draw`.
    inline std::vector<uint8_t> informationFrame(const Size& size, const std::function<void()>& draw)
    {
        auto target = std::make_shared<FrameBuffer>();
        target->resize(size);
        target->bind();
        {
            const DriverAllocations driver;
            g_atlas.repaint(DrawPoolType::CREATURE_INFORMATION);
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
                g_atlas.addFilledRect(Rect(0, 0, size.width(), size.height()), Color(128, 128, 128));
                draw();
            });
            g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(size.width()) * size.height() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        target->release();
        g_graphicsDispatcher.poll();
        return pixels;
    }
}
