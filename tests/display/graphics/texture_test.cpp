#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "display/graphics/graphicsfixture.h"
#include "framework/graphics/giffixtures.h"
#include "framework/graphics/pngfixtures.h"

#include <framework/core/downloadtable.h>
#include <framework/graphics/animatedtexture.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/garbagecollection.h>
#include <framework/graphics/particlesystem.h>
#include <framework/graphics/texturemanager.h>
#include <framework/graphics/thingtexturesource.h>
#include <framework/stdext/time.h>

namespace
{
    ImagePtr solid(int width, int height, uint8_t red, int channels = 4)
    {
        auto image = std::make_shared<Image>(Size(width, height), channels);
        for (size_t i = 0; i < image->getPixels().size(); i += static_cast<size_t>(channels)) {
            image->getPixels()[i] = red;
            if (channels == 4)
                image->getPixels()[i + 3] = 255;
        }
        return image;
    }

    std::string pngOf(uint32_t width, uint32_t height, uint8_t red)
    {
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = red;
            pixels[i + 3] = 255;
        }
        return pngfixtures::rgba(width, height, pixels);
    }

    std::vector<uint8_t> levelPixels(const Texture& texture, int level = 0)
    {
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, texture.getId());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!pixels.empty())
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    class Downloads : public DownloadTable
    {
    public:
        std::shared_ptr<const std::string> find(std::string_view name) const override
        {
            const auto it = files.find(std::string(name));
            return it == files.end() ? nullptr : it->second;
        }
        std::map<std::string, std::shared_ptr<const std::string>> files;
    };

    // Thing types of four categories with a last-draw time and a held flag each.
    class FakeThings : public ThingTextureSource
    {
    public:
        struct Entry
        {
            bool holds = true;
            int64_t idle = 0;
            int released = 0;
        };
        size_t getThingTypeCount(size_t category) const override { return lists[category].size(); }
        bool holdsTextures(size_t category, size_t index) const override { return lists[category][index].holds; }
        int64_t getIdleMillis(size_t category, size_t index) const override { return lists[category][index].idle; }
        void releaseTextures(size_t category, size_t index) override
        {
            ++lists[category][index].released;
            lists[category][index].holds = false;
        }
        std::array<std::vector<Entry>, 4> lists;
    };
}

TEST_F(GraphicsOnDisplay, TextureIdsCountUpFromTheFirstAndHashesFollowTheGlName)
{
    Texture first;
    Texture second;
    EXPECT_GE(first.getUniqueId(), Texture::FirstUniqueId);
    EXPECT_EQ(second.getUniqueId(), first.getUniqueId() + 1);
    EXPECT_EQ(first.getHash(), Texture::mixId(first.getUniqueId()));
    first.createId();
    EXPECT_NE(first.getId(), 0u);
    EXPECT_EQ(first.getHash(), Texture::mixId(first.getId()));
}

TEST_F(GraphicsOnDisplay, TexturePixelsAreUploadedAtTheFirstCreateOnly)
{
    Texture texture(solid(3, 2, 200, 3));
    EXPECT_EQ(texture.getId(), 0u);
    EXPECT_TRUE(texture.hasImage());
    EXPECT_EQ(texture.getSize(), Size(3, 2));
    texture.create();
    ASSERT_NE(texture.getId(), 0u);
    EXPECT_FALSE(texture.hasImage());
    // Rows of three bytes per pixel arrive unpadded.
    const auto pixels = levelPixels(texture);
    ASSERT_EQ(pixels.size(), 3u * 2u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ(pixels[i], 200) << i;
    const uint32_t id = texture.getId();
    texture.create();
    EXPECT_EQ(texture.getId(), id);
}

TEST_F(GraphicsOnDisplay, TextureSizesAboveTheDeviceLimitAreRefusedWithTheMessage)
{
    const int driverMax = g_graphics.getMaxTextureSize();
    g_graphics.setMaxTextureSize(64);
    {
        Texture fits(solid(64, 64, 1));
        EXPECT_EQ(fits.getSize(), Size(64, 64));
        EXPECT_TRUE(gfxtest::logged().empty());

        Texture wide(solid(65, 1, 1));
        EXPECT_EQ(wide.getSize(), Size(-1, -1));
        ASSERT_EQ(gfxtest::logged().size(), 1u);
        EXPECT_EQ(gfxtest::logged()[0], "Loading texture with size 65x1 failed, the maximum size allowed by the graphics card is 64x64, to prevent crashes the texture will be displayed as a blank texture");
        wide.create();
        EXPECT_EQ(wide.getId(), 0u);
        EXPECT_FALSE(fits.setupSize(Size(1, 65)));
        EXPECT_EQ(fits.getSize(), Size(64, 64));
    }
    // Sized before the limit was known: the upload refuses it instead of cutting it.
    g_graphics.setMaxTextureSize(-1);
    Texture early(solid(80, 80, 1));
    g_graphics.setMaxTextureSize(64);
    gfxtest::logged().clear();
    early.create();
    EXPECT_EQ(early.getId(), 0u);
    EXPECT_EQ(gfxtest::logged().size(), 1u);
    g_graphics.setMaxTextureSize(driverMax);
}

TEST_F(GraphicsOnDisplay, TextureFiltersAndWrapFollowTheFlags)
{
    struct Case
    {
        bool smooth;
        bool mipmaps;
        GLint min;
        GLint mag;
    };
    for (const Case& c : { Case{ false, false, GL_NEAREST, GL_NEAREST }, Case{ true, false, GL_LINEAR, GL_LINEAR },
                           Case{ false, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST }, Case{ true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR } }) {
        auto texture = std::make_shared<Texture>(solid(4, 4, 9));
        texture->create();
        texture->setSmooth(c.smooth);
        if (c.mipmaps) {
            const gfxtest::DriverAllocations driver;
            texture->buildHardwareMipmaps();
        }
        EXPECT_EQ(texParameter(texture->getId(), GL_TEXTURE_MIN_FILTER), c.min) << c.smooth << c.mipmaps;
        EXPECT_EQ(texParameter(texture->getId(), GL_TEXTURE_MAG_FILTER), c.mag) << c.smooth << c.mipmaps;
    }
    auto texture = std::make_shared<Texture>(solid(4, 4, 9));
    texture->create();
    EXPECT_EQ(texParameter(texture->getId(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    texture->setRepeat(true);
    EXPECT_EQ(texParameter(texture->getId(), GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(texture->getId(), GL_TEXTURE_WRAP_T), GL_REPEAT);
}

TEST_F(GraphicsOnDisplay, TextureMipmapChainsAreUploadedOrGenerated)
{
    Texture chain(solid(4, 4, 120), true, false);
    chain.create();
    EXPECT_EQ(levelPixels(chain, 1).size(), 2u * 2u * 4u);
    EXPECT_EQ(levelPixels(chain, 2).size(), 4u);
    EXPECT_FALSE(chain.hasMipmaps()) << "an uploaded chain does not select the mipmapped filters";

    auto generated = std::make_shared<Texture>(solid(8, 8, 50));
    generated->create();
    {
        const gfxtest::DriverAllocations driver;
        generated->buildHardwareMipmaps();
    }
    EXPECT_TRUE(generated->hasMipmaps());
    const auto level3 = levelPixels(*generated, 3);
    ASSERT_EQ(level3.size(), 4u);
    EXPECT_EQ(level3[0], 50);
}

TEST_F(GraphicsOnDisplay, TextureDeletionAndSettersFromAnotherThreadRunOnTheMainThread)
{
    auto texture = std::make_shared<Texture>(solid(2, 2, 1));
    texture->create();
    const GLuint id = texture->getId();
    std::thread([&texture] { texture->setSmooth(true); }).join();
    EXPECT_TRUE(texture->isSmooth());
    EXPECT_EQ(texParameter(id, GL_TEXTURE_MIN_FILTER), GL_NEAREST) << "no GL work off the main thread";
    g_graphicsDispatcher.poll();
    EXPECT_EQ(texParameter(id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    std::thread([&texture] { texture.reset(); }).join();
    EXPECT_TRUE(glIsTexture(id));
    g_graphicsDispatcher.poll();
    EXPECT_FALSE(glIsTexture(id));

    // A texture that never got a GL name posts nothing.
    std::thread([] { Texture blank; }).join();
    g_graphicsDispatcher.poll();
}

TEST_F(GraphicsOnDisplay, TextureBlankTargetsAndPixelUpdates)
{
    Texture target(Size(2, 1));
    ASSERT_NE(target.getId(), 0u);
    const std::vector<uint8_t> pixels{ 10, 20, 30, 40, 50, 60, 70, 80 };
    target.updatePixels(pixels.data());
    EXPECT_EQ(levelPixels(target), pixels);
}

TEST_F(GraphicsOnDisplay, TextureUpsideDownChangesTheMatrixOnce)
{
    Texture texture(solid(16, 8, 1));
    const uint16_t plain = texture.getMatrixId();
    texture.setUpsideDown();
    const uint16_t flipped = texture.getMatrixId();
    EXPECT_NE(plain, flipped);
    texture.setUpsideDown();
    EXPECT_EQ(texture.getMatrixId(), flipped);

    const Matrix3* matrix = g_textures.getMatrix(plain);
    ASSERT_TRUE(matrix);
    EXPECT_FLOAT_EQ(matrix->transform(PointF(16, 8)).x, 1.0f);
    EXPECT_FLOAT_EQ(matrix->transform(PointF(16, 8)).y, 1.0f);
    const Matrix3* upsideDown = g_textures.getMatrix(flipped);
    EXPECT_FLOAT_EQ(upsideDown->transform(PointF(0, 8)).y, 0.0f);
    EXPECT_FLOAT_EQ(upsideDown->transform(PointF(0, 0)).y, 1.0f);
    EXPECT_EQ(g_textures.getMatrix(uint16_t(65535)), nullptr);
    EXPECT_EQ(g_textures.getMatrixId(Size(16, 8), false), plain);
}

namespace
{
    std::shared_ptr<AnimatedTexture> makeAnimation(std::vector<uint16_t> delays, uint16_t plays)
    {
        std::vector<ImagePtr> frames;
        for (size_t i = 0; i < delays.size(); ++i)
            frames.push_back(solid(1, 1, uint8_t(i)));
        auto texture = std::make_shared<AnimatedTexture>(Size(1, 1), frames, std::move(delays), plays);
        texture->create();
        return texture;
    }
}

TEST_F(GraphicsOnDisplay, AnimationFramesFollowTheirDelays)
{
    g_atlas.init(0);
    auto animation = makeAnimation({ 100, 200 }, 0);
    g_atlas.takeRepaint(DrawPoolType::FOREGROUND);
    animation->update();
    EXPECT_EQ(animation->getId(), animation->getFrames()[0]->getId()) << "the first frame shows at once";
    EXPECT_TRUE(g_atlas.takeRepaint(DrawPoolType::FOREGROUND));
    advance(99);
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    advance(1);
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1u);
    EXPECT_EQ(animation->getId(), animation->getFrames()[1]->getId());
    advance(199);
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1u);
    advance(1);
    animation->setOnMap(true);
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    EXPECT_TRUE(g_atlas.takeRepaint(DrawPoolType::MAP));
    EXPECT_FALSE(animation->isFinished()) << "a play count of 0 never stops";
    g_atlas.terminate();
}

TEST_F(GraphicsOnDisplay, AnimationPlayCountsStopOnTheFirstFrameUntilRestarted)
{
    auto animation = makeAnimation({ 10, 10 }, 2);
    animation->update();
    for (int i = 0; i < 4; ++i) {
        advance(10);
        animation->update();
    }
    EXPECT_TRUE(animation->isFinished());
    EXPECT_EQ(animation->getCompletedPlays(), 2u);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    advance(100);
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    animation->restart();
    EXPECT_FALSE(animation->isFinished());
    advance(10);
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1u);
}

TEST_F(GraphicsOnDisplay, AnimationZeroDelaysAdvanceEveryUpdateAndPrivatePhasesWrap)
{
    auto animation = makeAnimation({ 0, 0, 0 }, 0);
    animation->update();
    animation->update();
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 2u);

    auto slow = makeAnimation({ 50, 50 }, 0);
    uint32_t index = 1;
    Timer timer;
    EXPECT_EQ(slow->get(index, timer), slow->getFrames()[1]);
    advance(50);
    EXPECT_EQ(slow->get(index, timer), slow->getFrames()[0]);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(slow->getCurrentFrameIndex(), 0u) << "a private phase leaves the shared one alone";
}

// One animation shared by many particles runs at its own pace: the texture
// manager's poll advances it, and particles only read the frame it shows.
TEST_F(GraphicsOnDisplay, ParticlesReadTheSharedAnimatedFrameWithoutAdvancingIt)
{
    g_atlas.init(0);
    auto animation = makeAnimation({ 100, 100 }, 0);
    animation->update();
    std::vector<Particle> particles;
    for (int i = 0; i < 4; ++i)
        particles.emplace_back(Point(0, 0), Size(4, 4), Size(4, 4), PointF(), PointF(), -1.0f, -1.0f, std::vector<Color>{ Color::white },
                               std::vector<float>{ 0 }, 0, animation, animation);
    advance(100);
    for (Particle& particle : particles)
        particle.update(ParticleSystem::StepSeconds);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u) << "stepping particles leaves the shared frame alone";
    animation->update();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1u);
    EXPECT_EQ(animation->getId(), animation->getFrames()[1]->getId());
    g_atlas.terminate();
}

TEST_F(GraphicsOnDisplay, AnimationRefusedSizesLeaveAnEmptyAnimation)
{
    const int driverMax = g_graphics.getMaxTextureSize();
    g_graphics.setMaxTextureSize(4);
    AnimatedTexture refused(Size(5, 5), { solid(5, 5, 1), solid(5, 5, 2) }, { 10, 10 }, 0);
    g_graphics.setMaxTextureSize(driverMax);
    EXPECT_EQ(refused.getFrameCount(), 0u);
    EXPECT_TRUE(refused.getDelays().empty());
    refused.create();
    refused.update();
    uint32_t index = 3;
    Timer timer;
    EXPECT_EQ(refused.get(index, timer), nullptr);
    EXPECT_EQ(refused.getCurrentFrame(), nullptr);
}

TEST_F(GraphicsOnDisplay, AnimationFlagChangesArePostedForEveryFrame)
{
    auto animation = makeAnimation({ 10, 10 }, 0);
    std::thread([&animation] { animation->setSmooth(true); }).join();
    EXPECT_TRUE(animation->isSmooth());
    EXPECT_FALSE(animation->getFrames()[1]->isSmooth());
    g_graphicsDispatcher.poll();
    EXPECT_TRUE(animation->getFrames()[0]->isSmooth());
    EXPECT_TRUE(animation->getFrames()[1]->isSmooth());
    EXPECT_EQ(texParameter(animation->getFrames()[1]->getId(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(GraphicsOnDisplay, TextureCacheNamesHitTheCacheAndSmoothingFollowsTheLastRequest)
{
    work->write("hit.png", pngOf(2, 2, 7));
    const TexturePtr first = g_textures.getTexture("/hit");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->canAtlas());
    EXPECT_FALSE(first->isSmooth());
    const TexturePtr second = g_textures.getTexture("/hit", true);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->isSmooth());
    EXPECT_EQ(g_textures.getTexture("//hit", true), first) << "a name that resolves to the same path shares the entry";
    EXPECT_EQ(g_textures.getCacheSize(), 1u);
    // The key is the name asked for; the guessed extension is only for reading.
    EXPECT_NE(g_textures.getTexture("/hit.png"), first);
    EXPECT_EQ(g_textures.getCacheSize(), 2u);
    EXPECT_LE(std::abs(first->getTime() - stdext::time()), 2);
}

TEST_F(GraphicsOnDisplay, TextureCacheDownloadsAreBuiltAnewAndNeverCached)
{
    auto downloads = std::make_shared<Downloads>();
    downloads->files["pic.png"] = std::make_shared<const std::string>(pngOf(1, 1, 3));
    ResourceHooks hooks = ResourceHooks::defaults();
    hooks.downloads = downloads;
    g_resources.setHooks(hooks);
    const TexturePtr a = g_textures.getTexture("/downloads/pic.png");
    const TexturePtr b = g_textures.getTexture("/downloads/pic.png");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(g_textures.getCacheSize(), 0u);
    g_resources.setHooks(ResourceHooks::defaults());
}

TEST_F(GraphicsOnDisplay, TextureCacheFormatsAreRecognisedByContent)
{
    work->write("still.png", pngOf(2, 1, 1));
    pngfixtures::ApngSpec single;
    single.frames.push_back({ .pixels = { 1, 2, 3, 255 } });
    work->write("single.png", pngfixtures::encodeApng(single));
    pngfixtures::ApngSpec two;
    two.frames.push_back({ .delayNum = 10, .pixels = { 1, 2, 3, 255 } });
    two.frames.push_back({ .delayNum = 20, .pixels = { 4, 5, 6, 255 } });
    two.plays = 3;
    work->write("two.png", pngfixtures::encodeApng(two));
    work->write("moving.gif.png", giffixtures::make({ .frames = 2, .delayCentiseconds = 5, .loop = 0 }));

    EXPECT_FALSE(g_textures.getTexture("/still")->isAnimatedTexture());
    EXPECT_FALSE(g_textures.getTexture("/single")->isAnimatedTexture());
    const size_t animatedBefore = g_textures.getAnimatedCount();
    const auto apng = std::dynamic_pointer_cast<AnimatedTexture>(g_textures.getTexture("/two"));
    ASSERT_TRUE(apng);
    EXPECT_EQ(apng->getDelays(), (std::vector<uint16_t>{ 100, 200 }));
    EXPECT_EQ(apng->getPlayCount(), 3u);
    const auto gif = std::dynamic_pointer_cast<AnimatedTexture>(g_textures.getTexture("/moving.gif"));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->getFrameCount(), 2u);
    EXPECT_EQ(g_textures.getAnimatedCount(), animatedBefore + 2);
    // A GIF name gets the png extension appended and is not found as such.
    work->write("other.gif", giffixtures::make({}));
    EXPECT_FALSE(g_textures.getTexture("/other.gif"));
    ASSERT_FALSE(gfxtest::logged().empty());
    EXPECT_EQ(gfxtest::logged().back().rfind("Unable to load texture '/other.gif': ", 0), 0u) << gfxtest::logged().back();
}

TEST_F(GraphicsOnDisplay, TextureCacheBadFilesGiveNoTextureAndOversizedOnesStayBlank)
{
    const std::string png = pngOf(8, 8, 1);
    work->write("cut.png", png.substr(0, png.size() / 2));
    work->write("noise.png", std::string(300, '\x5a'));
    EXPECT_FALSE(g_textures.getTexture("/cut"));
    EXPECT_FALSE(g_textures.getTexture("/noise"));
    std::istringstream empty;
    EXPECT_FALSE(g_textures.loadTexture(empty));

    const int driverMax = g_graphics.getMaxTextureSize();
    g_graphics.setMaxTextureSize(4);
    work->write("big.png", pngOf(5, 2, 1));
    const TexturePtr big = g_textures.getTexture("/big");
    g_graphics.setMaxTextureSize(driverMax);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->getSize(), Size(-1, -1));
    ASSERT_FALSE(gfxtest::logged().empty());
    EXPECT_EQ(gfxtest::logged().back().rfind("Loading texture with size 5x2 failed", 0), 0u);
}

TEST_F(GraphicsOnDisplay, TextureCacheLiveReloadUploadsChangedFilesOnly)
{
    work->write("live.png", pngOf(1, 1, 10));
    const TexturePtr texture = g_textures.getTexture("/live");
    texture->create();
    g_textures.liveReload();
    g_textures.liveReload();
    EXPECT_TRUE(g_textures.isLiveReloading());

    // Unchanged: the file is older than the load.
    work->write("live.png", pngOf(1, 1, 20));
    std::filesystem::last_write_time(work->path() / "live.png", std::filesystem::last_write_time(work->path() / "live.png") - std::chrono::hours(1));
    advance(1000);
    g_graphicsDispatcher.poll();
    EXPECT_EQ(levelPixels(*texture)[0], 10);

    std::filesystem::last_write_time(work->path() / "live.png", std::filesystem::last_write_time(work->path() / "live.png") + std::chrono::hours(2));
    advance(1000);
    g_graphicsDispatcher.poll();
    EXPECT_EQ(levelPixels(*texture)[0], 20);
    // A file stamped in the future is not taken as changed again on the next pass.
    EXPECT_GE(texture->getTime(), g_resources.getFileTime("/live.png"));
    const int64_t reloadedAt = texture->getTime();
    advance(1000);
    g_graphicsDispatcher.poll();
    EXPECT_EQ(texture->getTime(), reloadedAt);
}

TEST_F(GraphicsOnDisplay, TextureCacheCollectionDropsWhatOnlyTheCacheHoldsAfterTwentyFiveMinutes)
{
    work->write("old.png", pngOf(1, 1, 1));
    work->write("recent.png", pngOf(1, 1, 1));
    work->write("held.png", pngOf(1, 1, 1));
    const std::weak_ptr<Texture> old = g_textures.getTexture("/old");
    const TexturePtr held = g_textures.getTexture("/held");
    advance(2 * 60 * 1000);
    const std::weak_ptr<Texture> recent = g_textures.getTexture("/recent");
    advance(24 * 60 * 1000);
    g_textures.collect();
    EXPECT_EQ(g_textures.getCacheSize(), 2u);
    EXPECT_TRUE(old.expired()) << "only the cache held the old entry";
    EXPECT_EQ(g_textures.getTexture("/held"), held);
    EXPECT_EQ(g_textures.getTexture("/recent"), recent.lock()) << "the recent entry survived";
    EXPECT_EQ(g_textures.getCacheSize(), 2u);
}

TEST_F(GraphicsOnDisplay, TextureCachePollsAdvanceAnimationsAtMostEverySixteenMilliseconds)
{
    pngfixtures::ApngSpec spec;
    spec.frames.push_back({ .delayNum = 1, .pixels = { 1, 2, 3, 255 } });
    spec.frames.push_back({ .delayNum = 1, .pixels = { 4, 5, 6, 255 } });
    work->write("anim.png", pngfixtures::encodeApng(spec));
    const auto animation = std::dynamic_pointer_cast<AnimatedTexture>(g_textures.getTexture("/anim"));
    ASSERT_TRUE(animation);
    animation->create();
    advance(16);
    g_textures.poll();
    ASSERT_EQ(animation->getDelays(), (std::vector<uint16_t>{ 10, 10 }));
    EXPECT_EQ(animation->getId(), animation->getFrames()[0]->getId());
    advance(10);
    g_textures.poll();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u) << "10 ms after the last accepted poll";
    advance(10);
    g_textures.poll();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1u);
}

TEST_F(GraphicsOnDisplay, TextureCachePeriodicCollectionRunsOnItsTimers)
{
    FakeThings things;
    things.lists[0].resize(1200, { true, 61000, 0 });
    things.lists[0][1].idle = 59000;
    things.lists[1].resize(3, { true, 61000, 0 });
    GarbageCollection::setThingTextureSource(&things);
    GarbageCollection::reset();

    advance(1999);
    GarbageCollection::poll();
    EXPECT_EQ(things.lists[0][0].released, 0);
    advance(1);
    GarbageCollection::poll();
    EXPECT_EQ(things.lists[0][0].released, 1);
    EXPECT_EQ(things.lists[0][1].released, 0) << "drawn within the last minute";
    EXPECT_EQ(things.lists[0][500].released, 0);
    EXPECT_EQ(GarbageCollection::getSweepPosition(), 500u);
    GarbageCollection::sweepThingTextures();
    GarbageCollection::sweepThingTextures();
    EXPECT_EQ(things.lists[0][1199].released, 1);
    EXPECT_EQ(GarbageCollection::getSweepCategory(), 1u) << "1,200 items take three slices";
    GarbageCollection::sweepThingTextures();
    EXPECT_EQ(things.lists[1][2].released, 1);
    GarbageCollection::sweepThingTextures();
    GarbageCollection::sweepThingTextures();
    EXPECT_EQ(GarbageCollection::getSweepCategory(), 4u) << "empty categories take one slice each";
    GarbageCollection::sweepThingTextures();
    EXPECT_EQ(things.lists[0][0].released, 1) << "released textures are not released again";
    EXPECT_EQ(GarbageCollection::getSweepCategory(), 0u);
    EXPECT_EQ(GarbageCollection::getSweepPosition(), 500u);

    // The texture cache every thirty minutes.
    work->write("gc.png", pngOf(1, 1, 1));
    g_textures.getTexture("/gc");
    GarbageCollection::reset();
    advance(1799999);
    GarbageCollection::poll();
    EXPECT_EQ(g_textures.getCacheSize(), 1u);
    advance(1);
    GarbageCollection::poll();
    EXPECT_EQ(g_textures.getCacheSize(), 0u);
    GarbageCollection::setThingTextureSource(nullptr);
}
