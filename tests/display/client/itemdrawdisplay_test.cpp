#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/item.h>
#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/filestream.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/graphics/shadermanager.h>

#include "client/things/datfixture.h"
#include "display/graphics/graphicsfixture.h"

// Three items of one type, drawn from a picture of its own into the map
// pool: the first and the last with a shader, the middle one without. Each
// picture is recorded with its own item's shader, and with no other.
TEST_F(GraphicsOnDisplay, AnItemsShaderIsOnItsOwnPictureAlone)
{
    const GameFeatures savedFeatures = g_gameFeatures;
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
    Image picture(Size(32, 32), 4);
    for (size_t i = 0; i < picture.getPixels().size(); i += 4)
        picture.getPixels()[i + 1] = picture.getPixels()[i + 3] = 255;
    work->write("item.png", picture.encodePNG());
    g_things.init();
    datfixture::Bytes dat;
    dat.header(1, 100, 0, 0, 0);
    dat.record(datfixture::Bytes(), datfixture::Format{});
    FileStream stream("items.dat", dat.str());
    g_things.readDat(stream);
    g_things.rawGetThingType(100, ThingCategoryItem)->editDetails().customImage = "/item.png";
    const auto shader = std::make_shared<PainterShaderProgram>();
    ASSERT_TRUE(g_shaders.registerShader("item-probe", shader));
    g_atlas.init(32);
    {
        const ItemPtr shaded = Item::create(100);
        shaded->setShader("item-probe");
        ASSERT_TRUE(shaded->hasShader());
        const ItemPtr plain = Item::create(100);
        g_atlas.repaint(DrawPoolType::MAP);
        g_atlas.preDraw(DrawPoolType::MAP, [&] {
            shaded->draw(Point(0, 0));
            plain->draw(Point(32, 0));
            shaded->draw(Point(64, 0));
        });
        // Each picture's left edge with the shader it is drawn with.
        std::vector<std::pair<int, const PainterShaderProgram*>> drawn;
        for (const DrawObject& object : g_atlas.get(DrawPoolType::MAP)->getPublishedObjects()) {
            if (!object.coords)
                continue;
            const auto& vertices = object.coords->getVertices();
            for (size_t at = 0; at + 12 <= vertices.size(); at += 12)
                drawn.emplace_back(static_cast<int>(vertices[at]), object.state.shaderProgram);
        }
        const std::vector<std::pair<int, const PainterShaderProgram*>> expected{ { 0, shader.get() }, { 32, nullptr }, { 64, shader.get() } };
        EXPECT_EQ(drawn, expected);
        g_atlas.get(DrawPoolType::MAP)->drawObjects();
    }
    g_atlas.terminate();
    g_shaders.clear();
    g_things.terminate();
    g_gameFeatures = savedFeatures;
}
