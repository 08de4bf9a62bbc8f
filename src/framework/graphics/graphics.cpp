#include "graphics.h"

#include <framework/graphics/initorder.h>

#include "framebufferfunctions.h"
#include "opengl.h"

#include <framework/stdext/logger.h>

#include "painter.h"
#include "texturemanager.h"

Graphics g_graphics BRISQUEL_INIT_ORDER(InitOrder::Graphics);

std::string Graphics::glString(unsigned int name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? std::string(text) : std::string();
}

void Graphics::init()
{
    if (const auto vendor = glString(GL_VENDOR); !vendor.empty())
        m_vendor = vendor;
    if (const auto renderer = glString(GL_RENDERER); !renderer.empty())
        m_renderer = renderer;
    if (const auto version = glString(GL_VERSION); !version.empty())
        m_version = version;
    if (const auto extensions = glString(GL_EXTENSIONS); !extensions.empty())
        m_extensions = extensions;

    g_logger.info("GPU {}", m_renderer);
    g_logger.info("OpenGL {}", m_version);

    // The draw pools render into frame buffers: without them nothing can be shown.
    if (FramebufferFunctions::select(m_extensions, m_version, m_services.getProcAddress) == FramebufferFunctions::Source::None) {
        g_logger.fatal("No frame buffer objects in this OpenGL context (version \"{}\"): OpenGL 3.0, GL_ARB_framebuffer_object or GL_EXT_framebuffer_object is needed",
                       m_version);
        return;
    }

    glEnable(GL_BLEND);

    GLint driverMaxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driverMaxTextureSize);
    m_maxTextureSize.store(mergeMaxTextureSize(getMaxTextureSize(), driverMaxTextureSize), std::memory_order_relaxed);

    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    m_alphaBits = alphaBits;

    m_alive.store(true, std::memory_order_release);

    g_textures.init();
    g_painter = std::make_unique<Painter>();
    // Until the draw pools set their own state, the window keeps GL's default
    // colour mask: clears and reads of the screen include alpha.
    g_painter->setAlphaWriting(true);
    Texture::setNameDeletedListener([](uint32_t id) {
        if (g_painter)
            g_painter->forgetTexture(id);
    });
}

void Graphics::terminate()
{
    g_painter.reset();
    Texture::setNameDeletedListener(nullptr);
    g_textures.terminate();
    m_alive.store(false, std::memory_order_release);
}
