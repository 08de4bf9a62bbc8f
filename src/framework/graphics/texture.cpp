#include "texture.h"

#include <algorithm>

#include "framebufferfunctions.h"

#include <framework/core/dispatcherhooks.h>
#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>
#include <framework/stdext/thread.h>

#include "graphics.h"
#include "texturemanager.h"

namespace
{
    std::atomic<uint32_t> s_nextUniqueId{ Texture::FirstUniqueId };
}

Texture::NameDeleted Texture::s_nameDeleted = nullptr;
std::atomic<Texture::AtlasGroupLeft> Texture::s_atlasGroupLeft{ nullptr };

uint64_t Texture::mixId(uint64_t id)
{
    uint64_t h = id * 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

Texture::Texture() : m_uniqueId(s_nextUniqueId.fetch_add(1, std::memory_order_relaxed))
{
    m_hash.store(mixId(m_uniqueId), std::memory_order_release);
    touch();
    g_stats.addTexture();
}

void Texture::touch()
{
    m_lastUse.store(dispatcherhooks::millis(), std::memory_order_relaxed);
}

int64_t Texture::getIdleMillis() const
{
    return dispatcherhooks::millis() - m_lastUse.load(std::memory_order_relaxed);
}

Texture::Texture(const Size& size) : Texture()
{
    if (!setupSize(size))
        return;
    createId();
    bind();
    // Laid out blue, green, red, alpha, as the window's pixels are: a
    // software rasteriser draws into such a target, and copies from it, on
    // its fast path (eight bits a channel, a span at a time), and a target
    // laid out red first it draws into a pixel block at a time. Read back or
    // sampled, the channels are the same either way.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_size.width(), m_size.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    setupWrap();
    setupFilters();
}

Texture::Texture(const ImagePtr& image, bool buildMipmaps, bool compress) : Texture()
{
    setFlag(BuildMipmaps, buildMipmaps);
    setFlag(Compress, compress);
    m_image = image;
    if (image)
        setupSize(image->getSize());
}

Texture::Texture(const Size& size, std::function<ImagePtr()> pixelSource) : Texture()
{
    m_pixelSource = std::move(pixelSource);
    setupSize(size);
}

Texture::~Texture()
{
    const uint32_t id = getId();
    if (g_graphics.isAlive() && id != 0)
        g_graphicsDispatcher.addEvent([id] { deleteName(id); });
    g_stats.removeTexture();
    m_image.reset();
}

bool Texture::onMainThreadNow()
{
    return stdext::getThreadId() == g_mainThreadId;
}

void Texture::onMainThread(std::function<void(Texture&)> work)
{
    if (onMainThreadNow()) {
        work(*this);
        return;
    }
    // A texture nobody owns through a shared pointer cannot outlive a post.
    TexturePtr self = weak_from_this().lock();
    if (!self)
        return;
    g_graphicsDispatcher.addEvent([self, work = std::move(work)] { work(*self); });
}

void Texture::setFlag(Flag flag, bool on)
{
    if (on)
        m_flags.fetch_or(flag, std::memory_order_relaxed);
    else
        m_flags.fetch_and(static_cast<uint16_t>(~flag), std::memory_order_relaxed);
}

void Texture::adoptId(uint32_t id)
{
    m_id.store(id, std::memory_order_release);
}

bool Texture::fitsDevice(const Size& size) const
{
    const int max = g_graphics.getMaxTextureSize();
    // Before the device reports its limit nothing is refused here; the
    // upload checks again once it is known.
    return max < 0 || std::max(size.width(), size.height()) <= max;
}

bool Texture::setupSize(const Size& size)
{
    if (size == m_size)
        return true;
    if (!fitsDevice(size)) {
        logRefusal(size);
        return false;
    }
    m_size = size;
    refreshMatrixId();
    return true;
}

void Texture::refreshMatrixId()
{
    m_matrixId = g_textures.getMatrixId(m_size, isUpsideDown());
}

void Texture::create()
{
    if (!m_image && !m_pixelSource)
        return;
    if (!onMainThreadNow()) {
        onMainThread([](Texture& texture) { texture.create(); });
        return;
    }
    ImagePtr image = std::move(m_image);
    m_image.reset();
    if (!image) {
        const std::function<ImagePtr()> source = std::move(m_pixelSource);
        m_pixelSource = nullptr;
        image = source();
        if (!image || image->getSize() != m_size) {
            g_logger.error("A texture's pixels can no longer be read as they were: it stays blank");
            return;
        }
    }
    // Sized before the device knew its limit: refused now rather than uploaded cut.
    if (!fitsDevice(image->getSize())) {
        logRefusal(image->getSize());
        return;
    }
    createId();
    setupPixels(*image, hasFlag(BuildMipmaps), hasFlag(Compress));
}

void Texture::logRefusal(const Size& size)
{
    const int max = g_graphics.getMaxTextureSize();
    g_logger.error("Loading texture with size {}x{} failed, the maximum size allowed by the graphics card is {}x{}, to prevent crashes the texture will be displayed as a blank texture",
                   size.width(), size.height(), max, max);
}

void Texture::deleteName(uint32_t id)
{
    const GLuint name = id;
    glDeleteTextures(1, &name);
    // GL may hand the same name out again: whoever cached it as bound must forget it.
    if (s_nameDeleted)
        s_nameDeleted(id);
}

void Texture::setupPixels(Image& image, bool buildMipmaps, bool compress)
{
    markContentChanged();
    if (!setupSize(image.getSize()))
        return;
    if (!fitsDevice(image.getSize())) {
        logRefusal(image.getSize());
        return;
    }
    if (image.getPixels().size() < image.getPixelCount() * static_cast<size_t>(std::max(image.getChannels(), 0)))
        return;
    // Without a name of its own the upload would land in whatever is bound.
    if (getId() == 0)
        createId();
    bind();
    uploadLevel(0, image, compress);
    if (buildMipmaps) {
        int level = 0;
        while (image.nextMipmap())
            uploadLevel(++level, image, compress);
        setFlag(BuildMipmaps, true);
    } else if (hasMipmaps() && g_framebufferFunctions.generateMipmap) {
        // Mipmaps asked for before the texture had pixels: without them the
        // mipmapped filter would sample an incomplete texture as black.
        g_framebufferFunctions.generateMipmap(GL_TEXTURE_2D);
    }
    setupWrap();
    setupFilters();
}

void Texture::uploadFormats(int channels, bool compress, int& internalFormat, int& dataFormat)
{
    switch (channels) {
    case 1: dataFormat = GL_LUMINANCE; internalFormat = GL_R8; break;
    case 2: dataFormat = GL_LUMINANCE_ALPHA; internalFormat = GL_R8; break;
    case 3: dataFormat = GL_RGB; internalFormat = GL_RGB; break;
    case 4: dataFormat = GL_RGBA; internalFormat = GL_RGBA; break;
    default: dataFormat = 0; internalFormat = GL_R8; break;
    }
    if (compress)
        internalFormat = GL_COMPRESSED_RGBA;
}

void Texture::uploadLevel(int level, const Image& image, bool compress) const
{
    int internalFormat = 0, dataFormat = 0;
    uploadFormats(image.getChannels(), compress, internalFormat, dataFormat);
    // Rows of 1- and 3-channel images are tightly packed, not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat, image.getWidth(), image.getHeight(), 0, dataFormat, GL_UNSIGNED_BYTE, image.getPixels().data());
}

void Texture::updatePixels(const uint8_t* pixels, PixelLayout layout)
{
    markContentChanged();
    bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_size.width(), m_size.height(), 0, layout == PixelLayout::BlueFirst ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
}

bool Texture::replaceImage(const ImagePtr& image)
{
    markContentChanged();
    m_pixelSource = nullptr;
    m_image = image;
    return image && setupSize(image->getSize());
}

void Texture::createId()
{
    const uint32_t old = getId();
    if (g_graphics.isAlive() && old != 0) {
        deleteName(old);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    m_id.store(name, std::memory_order_release);
    m_hash.store(mixId(name), std::memory_order_release);
}

void Texture::bind() const
{
    if (const uint32_t id = getId(); id != 0)
        glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::setUpsideDown()
{
    if (isUpsideDown())
        return;
    setFlag(UpsideDown, true);
    refreshMatrixId();
}

void Texture::buildHardwareMipmaps()
{
    if (hasMipmaps() || !g_framebufferFunctions.generateMipmap)
        return;
    setFlag(HardwareMipmaps, true);
    onMainThread([](Texture& texture) {
        if (texture.getId() == 0)
            return;
        texture.bind();
        texture.setupFilters();
        g_framebufferFunctions.generateMipmap(GL_TEXTURE_2D);
    });
}

void Texture::setSmooth(bool smooth)
{
    if (smooth == isSmooth())
        return;
    setFlag(Smooth, smooth);
    const uint32_t id = getId();
    if (id == 0)
        return;
    // Packed textures are filtered by their atlas, not by their own name: the
    // texture leaves the layers of its old filter and is placed again in the
    // other group when next drawn. Atlas work is the main thread's.
    if (canAtlas()) {
        const bool previous = !smooth;
        if (onMainThreadNow()) {
            if (const AtlasGroupLeft listener = s_atlasGroupLeft.load(std::memory_order_acquire))
                listener(id, previous);
        } else if (g_graphics.isAlive()) {
            g_graphicsDispatcher.addEvent([id, previous] {
                if (const AtlasGroupLeft listener = s_atlasGroupLeft.load(std::memory_order_acquire))
                    listener(id, previous);
            });
        }
        return;
    }
    onMainThread([](Texture& texture) {
        texture.bind();
        texture.setupFilters();
    });
}

void Texture::setRepeat(bool repeat)
{
    if (repeat == isRepeat())
        return;
    setFlag(Repeat, repeat);
    if (getId() == 0)
        return;
    onMainThread([](Texture& texture) {
        texture.bind();
        texture.setupWrap();
    });
}

void Texture::allowAtlas()
{
    const bool smooth = isSmooth();
    if (smooth)
        setSmooth(false);
    setFlag(AtlasAllowed, true);
    setSmooth(smooth);
}

void Texture::setupWrap() const
{
    const GLint mode = isRepeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void Texture::setupFilters() const
{
    if (getId() == 0)
        return;
    const bool smooth = isSmooth();
    const bool mipmaps = hasMipmaps();
    const GLint minFilter = smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    const GLint magFilter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}
