#include "texturemanager.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <sstream>

#include <framework/core/dispatcherhooks.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/scheduledevent.h>
#include <framework/graphics/initorder.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/time.h>

#include "apngloader.h"

TextureManager g_textures BRISQUEL_INIT_ORDER(InitOrder::Textures);

namespace
{
    constexpr std::string_view DownloadsPrefix = "/downloads/";

    // What resolvePath answers unchanged: absolute, with no doubled separator.
    bool isResolvedPath(std::string_view name) { return !name.empty() && name.front() == '/' && name.find("//") == std::string_view::npos; }

    // Frees the codec's buffers on every way out.
    struct ApngGuard
    {
        ApngData data{};
        ~ApngGuard() { freeApngData(data); }
    };
}

void TextureManager::init()
{
    m_lastAnimationUpdate = 0;
}

void TextureManager::terminate()
{
    if (m_liveReloadEvent) {
        m_liveReloadEvent->cancel();
        m_liveReloadEvent.reset();
    }
    {
        const std::unique_lock guard(m_lock);
        m_cache.clear();
        m_animatedTextures.clear();
    }
    const std::lock_guard guard(m_matrixLock);
    m_matrixIds.clear();
    m_matrices.clear();
}

TexturePtr TextureManager::getTexture(const std::string& fileName, bool smooth)
{
    TexturePtr texture;
    // Most names come absolute and clean, and resolve to themselves: a
    // cache hit then builds no path at all.
    std::string resolved;
    if (!isResolvedPath(fileName))
        resolved = g_resources.resolvePath(fileName);
    const std::string& path = resolved.empty() ? fileName : resolved;
    {
        const std::shared_lock guard(m_lock);
        if (const auto it = m_cache.find(path); it != m_cache.end())
            texture = it->second;
    }

    bool fromDownload = false;
    try {
        if (path.starts_with(DownloadsPrefix)) {
            if (const auto download = g_resources.getDownloadedFile(std::string_view(path).substr(DownloadsPrefix.size()))) {
                texture = loadTexture(reinterpret_cast<const uint8_t*>(download->data()), download->size());
                fromDownload = true;
            }
        }
        if (!texture && !fromDownload) {
            std::stringstream stream;
            g_resources.readFileStream(ResourceManager::guessFilePath(path, "png"), stream);
            texture = loadTexture(stream);
            if (texture) {
                texture->setTime(stdext::time());
                texture->allowAtlas();
                const std::unique_lock guard(m_lock);
                m_cache[path] = texture;
            }
        }
    } catch (const stdext::exception& e) {
        g_logger.error("Unable to load texture '{}': {}", fileName, e.what());
    }

    if (texture) {
        texture->touch();
        if (texture->isSmooth() != smooth)
            texture->setSmooth(smooth);
    }
    return texture;
}

TexturePtr TextureManager::loadTexture(std::istream& in)
{
    const std::string bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    return loadTexture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TexturePtr TextureManager::loadTexture(const uint8_t* data, size_t length)
{
    {
        ApngGuard apng;
        if (loadApng(data, length, apng.data) == 0) {
            const ApngData& d = apng.data;
            const Size size(static_cast<int>(d.width), static_cast<int>(d.height));
            const size_t frameBytes = size_t(d.width) * size_t(d.height) * 4;
            const uint32_t stored = d.frameCount;
            const uint32_t animated = std::min(stored > d.firstFrame ? stored - d.firstFrame : 0u, d.declaredFrames);
            if (animated > 1 && d.delays) {
                std::vector<ImagePtr> frames;
                frames.reserve(animated);
                for (uint32_t i = 0; i < animated; ++i)
                    frames.push_back(std::make_shared<Image>(size, 4, d.pixels + frameBytes * (d.firstFrame + i)));
                std::vector<uint16_t> delays(d.delays, d.delays + animated);
                auto texture = std::make_shared<AnimatedTexture>(size, frames, std::move(delays), static_cast<uint16_t>(d.plays));
                addAnimated(texture);
                return texture;
            }
            if (stored == 0)
                return nullptr;
            const uint32_t frame = d.firstFrame < stored ? d.firstFrame : 0;
            return std::make_shared<Texture>(std::make_shared<Image>(size, 4, d.pixels + frameBytes * frame), false, false);
        }
    }

    ImagePtr image = Image::loadJpeg(data, length);
    if (!image)
        image = Image::loadGif(data, length);
    if (!image)
        return nullptr;
    if (!image->getFrames().empty()) {
        std::vector<ImagePtr> frames;
        std::vector<uint16_t> delays;
        for (const Image::Frame& frame : image->getFrames()) {
            frames.push_back(frame.image);
            delays.push_back(frame.delay);
        }
        auto texture = std::make_shared<AnimatedTexture>(image->getSize(), frames, std::move(delays), image->getLoopCount());
        addAnimated(texture);
        return texture;
    }
    return std::make_shared<Texture>(image, false, false);
}

void TextureManager::addAnimated(const AnimatedTexturePtr& texture)
{
    const std::unique_lock guard(m_lock);
    m_animatedTextures.push_back(texture);
}

void TextureManager::clearCache()
{
    const std::unique_lock guard(m_lock);
    m_animatedTextures.clear();
    m_cache.clear();
}

void TextureManager::liveReload()
{
    if (m_liveReloadEvent)
        return;
    m_liveReloadEvent = g_graphicsDispatcher.cycleEvent([this] { reloadChanged(); }, LiveReloadMillis);
}

void TextureManager::reloadChanged()
{
    const std::shared_lock guard(m_lock);
    for (const auto& [path, texture] : m_cache) {
        // An animation's name belongs to its current frame; a still image must not overwrite it.
        if (texture->isAnimatedTexture())
            continue;
        const std::string file = ResourceManager::guessFilePath(path, "png");
        // Both times are seconds since the epoch.
        const auto fileTime = g_resources.getFileTime(file);
        if (texture->getTime() >= fileTime)
            continue;
        if (ImagePtr image = Image::load(file)) {
            texture->setupPixels(*image, texture->hasMipmaps(), false);
            // A file stamped in the future would otherwise count as changed on every pass.
            texture->setTime(std::max<int64_t>(stdext::time(), fileTime));
        }
    }
}

void TextureManager::poll()
{
    const int64_t now = dispatcherhooks::millis();
    if (now - m_lastAnimationUpdate < AnimationStepMillis)
        return;
    m_lastAnimationUpdate = now;
    const std::shared_lock guard(m_lock);
    for (const AnimatedTexturePtr& texture : m_animatedTextures)
        texture->update();
}

void TextureManager::collect()
{
    const std::unique_lock guard(m_lock);
    std::erase_if(m_cache, [](const auto& entry) {
        return entry.second.use_count() == 1 && entry.second->getIdleMillis() > CollectIdleMillis;
    });
    std::erase_if(m_animatedTextures, [](const AnimatedTexturePtr& texture) {
        return texture.use_count() == 1 && texture->getIdleMillis() > CollectIdleMillis;
    });
}

uint16_t TextureManager::getMatrixId(const Size& size, bool upsideDown)
{
    const uint64_t key = (upsideDown ? 1u : 0u) + uint64_t(uint32_t(size.width())) * 2 + (uint64_t(uint32_t(size.height())) << 33);
    const std::lock_guard guard(m_matrixLock);
    if (const auto it = m_matrixIds.find(key); it != m_matrixIds.end())
        return it->second;
    const auto id = static_cast<uint16_t>(m_matrices.size());
    m_matrixIds.emplace(key, id);
    const float s = upsideDown ? -1.0f : 1.0f;
    const float t = upsideDown ? 1.0f : 0.0f;
    m_matrices.emplace_back(1.0f / static_cast<float>(size.width()), 0.0f, 0.0f,
                            0.0f, s / static_cast<float>(size.height()), t,
                            0.0f, 0.0f, 1.0f);
    return id;
}

const Matrix3* TextureManager::getMatrix(uint16_t id) const
{
    const std::lock_guard guard(m_matrixLock);
    return id < m_matrices.size() ? &m_matrices[id] : nullptr;
}

size_t TextureManager::getCacheSize() const
{
    const std::shared_lock guard(m_lock);
    return m_cache.size();
}

size_t TextureManager::getAnimatedCount() const
{
    const std::shared_lock guard(m_lock);
    return m_animatedTextures.size();
}
