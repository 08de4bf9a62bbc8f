#pragma once

#include <string>
#include <vector>

#include <client/game/attachedeffect.h>
#include <client/game/attachedeffectmanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texturemanager.h>

#include "framework/ui/recordeddraws.h"
#include "modeltestsupport.h"

// The model with the resources mounted at the test's root (for the images
// of image effects) and the draw pools to record into.
class AttachmentTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_root.string(), true));
        g_atlas.init(0);
        run(R"(
            events = ''
            function note(text) events = events .. (events == '' and '' or ' ') .. text end
        )");
    }

    void TearDown() override
    {
        g_attachedEffects.clear();
        ModelTest::TearDown();
        g_atlas.terminate();
        g_textures.clearCache();
        g_resources.terminate();
    }

    // A white picture of that size at the path.
    void writeImage(const std::string& path, int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 255);
        writeFile(path, Image(Size(width, height), 4, pixels.data()).encodePNG());
    }

    // An image effect of a fresh template with a picture of that size.
    AttachedEffectPtr imageEffect(uint16_t id, int width = 10, int height = 10)
    {
        const std::string path = "/fx/image" + std::to_string(id) + ".png";
        writeImage(path, width, height);
        g_attachedEffects.registerByImage(id, "image", path, false);
        return g_attachedEffects.getById(id);
    }

    std::string events()
    {
        const std::string text = global("events");
        run("events = ''");
        return text;
    }

    static std::vector<uidrawtest::Quad> record(const std::function<void()>& draw) { return uidrawtest::record(draw); }
    static void poll() { g_dispatcher.poll(); }
};
