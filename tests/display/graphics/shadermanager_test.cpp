#include <string>
#include <thread>

#include "graphicsfixture.h"

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/graphics/shadermanager.h>

namespace
{
    const std::string fragment = R"(
        uniform float u_OutfitId;
        uniform float u_ItemId;
        uniform float u_Opacity;
        varying vec2 v_TexCoord;
        uniform sampler2D u_Tex0;
        void main() { gl_FragColor = texture2D(u_Tex0, v_TexCoord) * (u_OutfitId + u_ItemId + 1.0) * u_Opacity; }
    )";

    void runEvents()
    {
        const gfxtest::DriverAllocations driver;
        g_graphicsDispatcher.poll();
    }
}

TEST_F(GraphicsOnDisplay, ShaderCallsRunAsEventsInTheOrderMade)
{
    // Scripts call from the logic thread; the main thread runs the events later.
    bool foundEarly = true;
    std::thread logic([&foundEarly] {
        g_shaders.createFragmentShaderFromCode("effect", fragment, false);
        g_shaders.setupOutfitShader("effect");
        g_shaders.setupItemShader("effect");
        g_shaders.createFragmentShaderFromCode("effect", fragment, true);
        g_shaders.setScreenShader("effect");
        foundEarly = g_shaders.getShader("effect") != nullptr;
    });
    logic.join();
    EXPECT_FALSE(foundEarly) << "nothing before the main thread ran the events";
    runEvents();

    const PainterShaderProgramPtr program = g_shaders.getShader("effect");
    ASSERT_TRUE(program);
    EXPECT_FALSE(program->useFramebuffer()) << "the first program under a name stays";
    EXPECT_EQ(program->getId(), 1);
    EXPECT_EQ(g_shaders.getShaderById(1), program);
    EXPECT_EQ(g_shaders.getShaderById(0), nullptr);
    EXPECT_EQ(g_shaders.getShaderById(2), nullptr);
    EXPECT_NE(program->getUniformLocation(ShaderManager::OUTFIT_ID_UNIFORM), -1) << "set up after the creation it followed";
    EXPECT_NE(program->getUniformLocation(ShaderManager::ITEM_ID_UNIFORM), -1);
    EXPECT_NE(program->getUniformLocation(ShaderManager::ITEM_ID_UNIFORM), program->getUniformLocation(PainterShaderProgram::TRANSFORM_MATRIX_UNIFORM))
        << "the item id has a slot of its own";
    EXPECT_EQ(g_atlas.getScreenShader(), program);

    g_shaders.setScreenShader("missing");
    runEvents();
    EXPECT_EQ(g_atlas.getScreenShader(), nullptr);

    g_shaders.createFragmentShaderFromCode("broken", "void main() { nonsense }", false);
    runEvents();
    EXPECT_EQ(g_shaders.getShader("broken"), nullptr);
    EXPECT_FALSE(gfxtest::logged().empty());

    g_shaders.clear();
    EXPECT_EQ(g_shaders.getShader("effect"), nullptr);
    EXPECT_EQ(g_shaders.getShaderById(1), nullptr);
    g_shaders.createShader("effect", true);
    runEvents();
    ASSERT_TRUE(g_shaders.getShader("effect"));
    EXPECT_EQ(g_shaders.getShader("effect")->getId(), 1) << "ids start again after a clear";
    g_shaders.clear();
}

TEST_F(GraphicsOnDisplay, ShaderRegistryRefusesIdsPastEightBits)
{
    for (size_t i = 0; i < ShaderManager::MaxShaders; ++i)
        ASSERT_TRUE(g_shaders.registerShader("s" + std::to_string(i), std::make_shared<PainterShaderProgram>()));
    EXPECT_EQ(g_shaders.getShaderById(255), g_shaders.getShader("s254"));
    gfxtest::logged().clear();
    EXPECT_FALSE(g_shaders.registerShader("one too many", std::make_shared<PainterShaderProgram>()));
    EXPECT_EQ(g_shaders.getShader("one too many"), nullptr);
    EXPECT_EQ(gfxtest::logged().size(), 1u);
    g_shaders.clear();
    runEvents();
}
