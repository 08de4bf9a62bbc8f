#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "display/graphics/graphicsfixture.h"

#include <framework/core/clock.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/image.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/shader.h>
#include <framework/stdext/path.h>

namespace
{
    // Uniform uploads counted at the GL entry points, while a counter lives.
    int s_uniformCalls = 0;
    bool s_countingUniforms = false;

    // The GL library's own function of that name, which the one below hides.
    template<typename Function>
    Function libraryFunction(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    }

    void countUniformCall()
    {
        if (s_countingUniforms)
            ++s_uniformCalls;
    }
}

// Defined in the test program, these take the place of the GL library's
// exported functions for every call the program's code makes.
extern "C" {
void GLAPIENTRY glUniform1f(GLint at, GLfloat x)
{
    static const auto call = libraryFunction<PFNGLUNIFORM1FPROC>("glUniform1f");
    countUniformCall();
    call(at, x);
}
void GLAPIENTRY glUniform2f(GLint at, GLfloat x, GLfloat y)
{
    static const auto call = libraryFunction<PFNGLUNIFORM2FPROC>("glUniform2f");
    countUniformCall();
    call(at, x, y);
}
void GLAPIENTRY glUniform4f(GLint at, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    static const auto call = libraryFunction<PFNGLUNIFORM4FPROC>("glUniform4f");
    countUniformCall();
    call(at, x, y, z, w);
}
void GLAPIENTRY glUniformMatrix3fv(GLint at, GLsizei count, GLboolean transpose, const GLfloat* values)
{
    static const auto call = libraryFunction<PFNGLUNIFORMMATRIX3FVPROC>("glUniformMatrix3fv");
    countUniformCall();
    call(at, count, transpose, values);
}
}

namespace
{
    struct UniformCounter
    {
        UniformCounter()
        {
            s_uniformCalls = 0;
            s_countingUniforms = true;
        }
        ~UniformCounter() { s_countingUniforms = false; }
    };

    std::array<int, 4> pixelAt(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }

    void fill(const Rect& rect, const Color& color)
    {
        CoordsBuffer buffer;
        buffer.addRect(rect);
        g_painter->setColor(color);
        const gfxtest::DriverAllocations driver;
        g_painter->drawCoords(buffer, GL_TRIANGLES);
    }

    void drawn(const std::function<void()>& draw)
    {
        const gfxtest::DriverAllocations driver;
        draw();
    }
}

namespace
{
    // One draw with each built-in program of the painter.
    void drawWithEveryProgram(Painter& painter)
    {
        auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(2, 2), 4));
        texture->create();
        CoordsBuffer solid;
        solid.addRect(Rect(0, 0, 2, 2));
        CoordsBuffer textured;
        textured.addRect(Rect(0, 0, 2, 2), Rect(0, 0, 2, 2));
        const float line[] = { 0.0f, 0.0f, 4.0f, 4.0f };
        const gfxtest::DriverAllocations driver;
        painter.drawCoords(solid, GL_TRIANGLES);
        painter.setTexture(texture.get());
        painter.drawCoords(textured, GL_TRIANGLES);
        painter.setColor(Color(128, 128, 128, 255));
        painter.drawCoords(textured, GL_TRIANGLES);
        painter.setColor(Color::white);
        painter.setShaderProgram(painter.getReplaceColorProgram());
        painter.drawCoords(textured, GL_TRIANGLES);
        painter.setShaderProgram(nullptr);
        painter.setTexture(nullptr);
        painter.drawLine(line, 2, 1);
    }
}

TEST_F(GraphicsOnDisplay, PainterProgramsCompileAndLinkOnTheDriver)
{
    ASSERT_TRUE(g_painter);
    drawWithEveryProgram(*g_painter);
    for (PainterShaderProgram* program : { g_painter->getTexturedProgram(), g_painter->getSolidColorProgram(), g_painter->getReplaceColorProgram(), g_painter->getCopyProgram(), g_painter->getLineProgram() }) {
        EXPECT_TRUE(program->isLinked());
        EXPECT_NE(program->getProgramId(), 0u);
        EXPECT_NE(program->getHash(), 0u);
    }
    EXPECT_EQ(glGetAttribLocation(g_painter->getTexturedProgram()->getProgramId(), "a_TexCoord"), 1);
    EXPECT_EQ(g_painter->getSolidColorProgram()->getUniformLocation(PainterShaderProgram::TEX0_UNIFORM), -1) << "not declared by the solid program";
}

// A program is compiled at its first draw, yet each has its own identity in
// the draw states from the start: a state that differs only in its program
// must not merge with another.
TEST_F(GraphicsOnDisplay, PainterProgramsAreCompiledAtTheirFirstDraw)
{
    {
        const gfxtest::DriverAllocations driver;
        Painter painter;
        const std::vector<PainterShaderProgram*> programs = { painter.getSolidColorProgram(), painter.getTexturedProgram(), painter.getReplaceColorProgram(), painter.getCopyProgram(), painter.getLineProgram() };
        std::set<uint64_t> hashes;
        for (PainterShaderProgram* program : programs) {
            EXPECT_FALSE(program->isLinked());
            hashes.insert(program->getHash());
        }
        EXPECT_EQ(hashes.size(), programs.size());
        EXPECT_EQ(hashes.count(0), 0u);
        CoordsBuffer solid;
        solid.addRect(Rect(0, 0, 2, 2));
        painter.drawCoords(solid, GL_TRIANGLES);
        EXPECT_EQ(painter.getProgramInUse(), painter.getSolidColorProgram());
        EXPECT_TRUE(painter.getSolidColorProgram()->isLinked());
        for (PainterShaderProgram* program : { painter.getTexturedProgram(), painter.getReplaceColorProgram(), painter.getCopyProgram(), painter.getLineProgram() })
            EXPECT_FALSE(program->isLinked()) << "not drawn with yet";
        // The compiler's caches are handed back after the compile, and later compiles still work.
        EXPECT_TRUE(Shader::isCompilerInUse());
        Shader::releaseCompilerIfUsed();
        EXPECT_FALSE(Shader::isCompilerInUse());
        drawWithEveryProgram(painter);
        for (PainterShaderProgram* program : programs)
            EXPECT_TRUE(program->isLinked());
        EXPECT_TRUE(gfxtest::logged().empty());
    }
    g_graphicsDispatcher.poll();
    g_painter->refreshState();
    ShaderProgram::release();
}

TEST_F(GraphicsOnDisplay, ShaderSourcesWithTheirOwnPrecisionOrVersionStillCompile)
{
    EXPECT_EQ(Shader::prepareSource("void main() {}"), "#define lowp\n#define mediump\n#define highp\nvoid main() {}");
    EXPECT_EQ(Shader::prepareSource("#version 120\nprecision mediump float;\nvoid main() {}"),
              "#version 120\n#define lowp\n#define mediump\n#define highp\n                        \nvoid main() {}");
    struct Case
    {
        const char* name;
        const char* source;
    };
    for (const Case& c : { Case{ "plain", "uniform lowp vec4 u_Color;\nvoid main() { gl_FragColor = u_Color; }\n" },
                           Case{ "own precision", "precision mediump float;\nuniform vec4 u_Color;\nvoid main() { gl_FragColor = u_Color; }\n" },
                           Case{ "version", "#version 120\nuniform highp vec4 u_Color;\nvoid main() { gl_FragColor = u_Color; }\n" },
                           Case{ "version and precision", "  #version 130\nprecision highp float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n" } }) {
        auto shader = std::make_shared<Shader>(GL_FRAGMENT_SHADER);
        EXPECT_TRUE(shader->compileSource(c.source)) << c.name << ": " << shader->getLog();
    }
    ShaderProgram program;
    EXPECT_FALSE(program.addShaderFromSource(GL_FRAGMENT_SHADER, "void main() { this is not glsl }"));
    ASSERT_FALSE(gfxtest::logged().empty());
    EXPECT_EQ(gfxtest::logged().back().rfind("Failed to compile shader: ", 0), 0u);
    EXPECT_TRUE(program.getShaders().empty());
}

TEST_F(GraphicsOnDisplay, ProgramsBindOnceAndRelinkAfterAChange)
{
    auto program = std::make_shared<PainterShaderProgram>();
    ASSERT_TRUE(program->addShaderFromSource(GL_VERTEX_SHADER, std::string(PainterShaderProgram::vertexStandaloneSource)));
    auto fragment = std::make_shared<Shader>(GL_FRAGMENT_SHADER);
    ASSERT_TRUE(fragment->compileSource(PainterShaderProgram::fragmentStandaloneColorSource));
    program->attachShader(fragment);
    EXPECT_FALSE(program->isLinked());
    ShaderProgram::release();
    EXPECT_TRUE(program->bind());
    EXPECT_TRUE(program->isLinked());
    EXPECT_FALSE(program->bind());
    EXPECT_EQ(ShaderProgram::getCurrentProgram(), program->getProgramId());

    const uint64_t hash = program->getHash();
    program->detachShader(std::make_shared<Shader>(GL_FRAGMENT_SHADER));
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getHash(), hash);
    program->detachShader(fragment);
    EXPECT_FALSE(program->isLinked());
    EXPECT_EQ(program->getHash(), 0u);
    program->attachShader(fragment);
    ShaderProgram::release();
    EXPECT_TRUE(program->bind());
    EXPECT_TRUE(program->isLinked());
    ShaderProgram::release();
}

TEST_F(GraphicsOnDisplay, ProgramCallsFromAnotherThreadArePosted)
{
    auto program = std::make_shared<PainterShaderProgram>();
    std::thread([program] {
        EXPECT_FALSE(program->addShaderFromSource(GL_VERTEX_SHADER, std::string(PainterShaderProgram::vertexStandaloneSource)));
        EXPECT_FALSE(program->addShaderFromSource(GL_FRAGMENT_SHADER, std::string(PainterShaderProgram::fragmentStandaloneColorSource)));
        EXPECT_FALSE(program->link());
    }).join();
    EXPECT_TRUE(program->getShaders().empty());
    g_graphicsDispatcher.poll();
    EXPECT_EQ(program->getShaders().size(), 2u);
    EXPECT_TRUE(program->isLinked());
    ShaderProgram::release();

    auto framebuffer = std::make_shared<FrameBuffer>();
    g_painter->setClipRect(Rect());
    std::thread([framebuffer] {
        EXPECT_FALSE(framebuffer->resize(Size(8, 8)));
        g_painter->setClipRect(Rect(1, 1, 2, 2));
    }).join();
    EXPECT_FALSE(framebuffer->isValid());
    EXPECT_FALSE(g_painter->getClipRect().isValid());
    g_graphicsDispatcher.poll();
    EXPECT_EQ(framebuffer->getSize(), Size(8, 8));
    EXPECT_EQ(g_painter->getClipRect(), Rect(1, 1, 2, 2));
    g_painter->setClipRect(Rect());
}

TEST_F(GraphicsOnDisplay, UnchangedUniformsMakeNoGlCall)
{
    auto framebuffer = std::make_shared<FrameBuffer>();
    framebuffer->resize(Size(16, 16));
    framebuffer->bind();
    g_painter->resetState();
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, 4, 4));
    g_painter->setColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    const auto draw = [&buffer] { g_painter->drawCoords(buffer, GL_TRIANGLES); };
    drawn(draw);
    {
        UniformCounter counter;
        drawn(draw);
        EXPECT_EQ(s_uniformCalls, 0);
        g_painter->setColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
        drawn(draw);
        EXPECT_EQ(s_uniformCalls, 1);
        g_painter->setOpacity(0.5f);
        g_painter->setTransformMatrix(Matrix3(1, 0, 1, 0, 1, 0, 0, 0, 1));
        drawn(draw);
        EXPECT_EQ(s_uniformCalls, 3);
    }
    // A uniform the program does not use is never written.
    {
        UniformCounter counter;
        g_painter->getSolidColorProgram()->setUniformValue(PainterShaderProgram::TEX1_UNIFORM, 1.0f);
        EXPECT_EQ(s_uniformCalls, 0);
    }
    g_painter->resetState();
    framebuffer->release();
}

TEST_F(GraphicsOnDisplay, RedQuadInAFrameBufferReadsBackRed)
{
    auto framebuffer = std::make_shared<FrameBuffer>();
    EXPECT_TRUE(framebuffer->resize(Size(64, 64)));
    EXPECT_FALSE(framebuffer->resize(Size(64, 64)));
    EXPECT_TRUE(framebuffer->getTexture()->isUpsideDown());
    const Size before = g_painter->getResolution();
    framebuffer->bind();
    EXPECT_EQ(FrameBuffer::getBoundName(), framebuffer->getName());
    EXPECT_EQ(g_painter->getResolution(), Size(64, 64));
    EXPECT_EQ(pixelAt(32, 32), (std::array<int, 4>{ 0, 0, 0, 0 })) << "cleared on bind";
    fill(Rect(0, 0, 64, 64), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(pixelAt(32, 32), (std::array<int, 4>{ 255, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(0, 63), (std::array<int, 4>{ 255, 0, 0, 255 }));
    framebuffer->release();
    EXPECT_EQ(FrameBuffer::getBoundName(), 0u);
    EXPECT_EQ(g_painter->getResolution(), before);

    // A colour other than transparent fills instead of clearing.
    framebuffer->setColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    drawn([&framebuffer] { framebuffer->bind(); });
    EXPECT_EQ(pixelAt(10, 10), (std::array<int, 4>{ 0, 0, 255, 255 }));
    framebuffer->release();

    // Drawn back into a second frame buffer through its flipped texture.
    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(64, 64));
    target->bind();
    g_painter->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    drawn([&framebuffer] { framebuffer->draw(Rect(0, 0, 32, 32)); });
    EXPECT_EQ(pixelAt(5, 60), (std::array<int, 4>{ 0, 0, 255, 255 }));
    EXPECT_EQ(pixelAt(50, 10), (std::array<int, 4>{ 0, 0, 0, 0 }));
    target->release();
}

// A frame buffer's picture drawn back stretched, as the map's is into the
// window: in white at full opacity it is copied texel for texel (the copy
// program), each channel where it was; in a colour or faded, the textured
// program still tints and fades it.
TEST_F(GraphicsOnDisplay, AFrameBufferStretchedBackKeepsItsTexelsAndTakesColourAndOpacity)
{
    auto picture = std::make_shared<FrameBuffer>();
    picture->setSmooth(false);
    picture->resize(Size(4, 2));
    picture->bind();
    glDisable(GL_BLEND);
    const std::array<int, 4> texels[] = { { 250, 10, 0, 255 }, { 0, 240, 20, 255 }, { 30, 0, 230, 255 }, { 200, 100, 50, 128 } };
    for (int i = 0; i < 4; ++i)
        fill(Rect(i, 0, 1, 2), Color(texels[i][0], texels[i][1], texels[i][2], texels[i][3]));
    glEnable(GL_BLEND);
    picture->release();

    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(12, 6));
    struct Case
    {
        Color color;
        float opacity;
        bool copied;
    };
    const Case cases[] = { { Color::white, 1.0f, true }, { Color(128, 128, 128, 255), 1.0f, false }, { Color::white, 0.5f, false } };
    for (const Case& c : cases) {
        target->bind();
        g_painter->resetState();
        g_painter->setAlphaWriting(true);
        g_painter->setColor(c.color);
        g_painter->setOpacity(c.opacity);
        picture->disableBlend();
        picture->prepare(Rect(0, 0, 12, 6), Rect(0, 0, 4, 2));
        drawn([&picture] { picture->draw(); });
        EXPECT_EQ(g_painter->getProgramInUse() == g_painter->getCopyProgram(), c.copied) << c.color.rgba() << " " << c.opacity;
        // Each texel three pixels wide; the rows read bottom up.
        for (int i = 0; i < 4; ++i) {
            const std::array<int, 4>& texel = texels[i];
            const float tint = c.color.r();
            const std::array<int, 4> expected = { static_cast<int>(std::lround(texel[0] * tint)), static_cast<int>(std::lround(texel[1] * tint)),
                                                  static_cast<int>(std::lround(texel[2] * tint)), static_cast<int>(std::lround(texel[3] * c.opacity)) };
            for (const int x : { 3 * i, 3 * i + 2 }) {
                const std::array<int, 4> pixel = pixelAt(x, 1);
                for (size_t k = 0; k < 4; ++k)
                    EXPECT_NEAR(pixel[k], expected[k], 1) << "texel " << i << " channel " << k << " at " << x << ", colour " << c.color.rgba() << " opacity " << c.opacity;
            }
        }
        target->release();
    }
    g_painter->resetState();
}

// A batch's colour words stream as four normalized bytes a vertex, red in
// the low byte; after the draw the colour is the constant 1 again.
TEST_F(GraphicsOnDisplay, VertexColourWordsDrawEachQuadInItsOwnColour)
{
    auto framebuffer = std::make_shared<FrameBuffer>();
    framebuffer->resize(Size(16, 8));
    framebuffer->bind();
    CoordsBuffer batch;
    batch.addRect(Rect(0, 0, 8, 8));
    batch.fillColors(Color(200, 100, 50, 255));
    batch.addRect(Rect(8, 0, 8, 8));
    batch.fillColors(Color(10, 220, 130, 255));
    g_painter->setColor(Color::white);
    drawn([&batch] { g_painter->drawCoords(batch, GL_TRIANGLES); });
    EXPECT_EQ(pixelAt(4, 4), (std::array<int, 4>{ 200, 100, 50, 255 }));
    EXPECT_EQ(pixelAt(12, 4), (std::array<int, 4>{ 10, 220, 130, 255 }));
    fill(Rect(0, 0, 16, 8), Color(0, 0, 255, 255));
    EXPECT_EQ(pixelAt(12, 4), (std::array<int, 4>{ 0, 0, 255, 255 })) << "the uniform colour alone";
    framebuffer->release();
}

// The vertex store stays small while a screen rests, grows to a busy
// screen's size when it fills several times a frame, and every draw after a
// renewal still reads its own vertices.
TEST_F(GraphicsOnDisplay, TheVertexStoreGrowsOnlyWhileItFillsOften)
{
    auto framebuffer = std::make_shared<FrameBuffer>();
    framebuffer->resize(Size(64, 64));
    framebuffer->bind();
    {
        // A painter of its own: the shared one keeps what earlier draws made of its store.
        const gfxtest::DriverAllocations driver;
        Painter painter;
        painter.setResolution(Size(64, 64));
        CoordsBuffer quad;
        quad.addRect(Rect(0, 0, 1, 1));
        const int64_t start = g_clock.micros() + 10'000'000;
        for (int second = 0; second < 3; ++second) {
            g_clock.setFrameTime(start + int64_t{ 1'000'000 } * second);
            for (int i = 0; i < 800; ++i)
                painter.drawCoords(quad, GL_TRIANGLES);
        }
        EXPECT_EQ(painter.getStreamCapacity(), size_t{ 64 } << 10) << "800 quads a second renew it once a second";

        g_clock.setFrameTime(start + 10'000'000);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                CoordsBuffer pixel;
                pixel.addRect(Rect(x, y, 1, 1));
                painter.setColor(Color(uint8_t(x * 4), uint8_t(y * 4), 77, 255));
                painter.drawCoords(pixel, GL_TRIANGLES);
                for (int i = 0; i < 7; ++i)
                    painter.drawCoords(quad, GL_TRIANGLES);
            }
        }
        EXPECT_EQ(painter.getStreamCapacity(), size_t{ 1 } << 20) << "a busy frame takes it to its largest";
        // Rows read bottom up; the colour is what tells each draw's vertices apart.
        for (const auto& [x, y] : { std::pair{ 1, 1 }, std::pair{ 33, 20 }, std::pair{ 63, 63 } }) {
            const std::array<int, 4> pixel = pixelAt(x, 63 - y);
            EXPECT_EQ((std::array<int, 3>{ pixel[0], pixel[1], pixel[2] }), (std::array<int, 3>{ x * 4, y * 4, 77 })) << x << "," << y;
        }
    }
    g_graphicsDispatcher.poll();
    g_painter->refreshState();
    ShaderProgram::release();
    framebuffer->release();
}

TEST_F(GraphicsOnDisplay, AFrameBufferCopiedTexelForPixelSamplesTheNearestTexelToTheSamePixelsAsFiltering)
{
    // Noise of every channel, half-transparent texels among it, in a frame
    // buffer that draws filtered.
    constexpr int side = 61;
    std::vector<uint8_t> noise(size_t(side) * side * 4);
    uint32_t seed = 12345;
    for (uint8_t& value : noise) {
        seed = seed * 1103515245u + 12345u;
        value = static_cast<uint8_t>(seed >> 16);
    }
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(side, side), 4, noise.data()));
    auto source = std::make_shared<FrameBuffer>();
    source->resize(Size(side, side));
    source->bind();
    glDisable(GL_BLEND);
    g_painter->setTexture(texture.get());
    drawn([] {
        CoordsBuffer whole;
        whole.addRect(Rect(0, 0, side, side), Rect(0, 0, side, side));
        g_painter->drawCoords(whole, GL_TRIANGLES);
    });
    glEnable(GL_BLEND);
    source->release();

    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(160, 160));
    const auto composite = [&](const Rect& dest, const Rect& src, bool filteredByHand) {
        target->bind();
        g_painter->resetState();
        if (filteredByHand) {
            g_painter->setTexture(nullptr);
            source->getTexture()->setSmooth(true);
            g_painter->setTexture(source->getTexture().get());
            CoordsBuffer quad;
            quad.addRect(dest, src);
            drawn([&quad] { g_painter->drawCoords(quad, GL_TRIANGLES); });
        } else {
            source->prepare(dest, src);
            drawn([&source] { source->draw(); });
        }
        std::vector<uint8_t> pixels(160 * 160 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 160, 160, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        target->release();
        return pixels;
    };
    struct Case
    {
        Rect dest, src;
        bool exact;
    };
    const Case cases[] = {
        { Rect(0, 0, side, side), Rect(0, 0, side, side), true },
        { Rect(3, 7, side, side), Rect(0, 0, side, side), true },
        { Rect(97, 90, 40, 30), Rect(5, 9, 40, 30), true },
        { Rect(10, 10, 2 * side, 2 * side), Rect(0, 0, side, side), false },
        { Rect(20, 5, 45, 50), Rect(0, 0, side, side), false },
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> filtered = composite(c.dest, c.src, true);
        const std::vector<uint8_t> drawnBack = composite(c.dest, c.src, false);
        EXPECT_EQ(source->getTexture()->isSmooth(), !c.exact) << "to " << c.dest.x() << "," << c.dest.y() << " " << c.dest.width();
        EXPECT_TRUE(drawnBack == filtered) << "to " << c.dest.x() << "," << c.dest.y() << " " << c.dest.width();
    }
}

TEST_F(GraphicsOnDisplay, PainterScissorAndProjection)
{
    // Drawn into an 800x600 frame buffer: the painter takes its size.
    auto framebuffer = std::make_shared<FrameBuffer>();
    framebuffer->resize(Size(800, 600));
    framebuffer->bind();
    ASSERT_EQ(g_painter->getResolution(), Size(800, 600));
    const Matrix3 projection = g_painter->getProjectionMatrix();
    EXPECT_FLOAT_EQ(projection.transform(PointF(400, 300)).x, 0.0f);
    EXPECT_FLOAT_EQ(projection.transform(PointF(400, 300)).y, 0.0f);
    EXPECT_FLOAT_EQ(projection.transform(PointF(0, 0)).x, -1.0f);
    EXPECT_FLOAT_EQ(projection.transform(PointF(0, 0)).y, 1.0f);
    g_painter->setResolution(Size(800, 600), Matrix3(2, 0, 0, 0, 2, 0, 0, 0, 1));
    EXPECT_EQ(g_painter->getProjectionMatrix(), projection) << "an unchanged size keeps its projection";

    fill(Rect(0, 0, 800, 600), Color(1.0f, 1.0f, 1.0f, 1.0f));
    g_painter->setClipRect(Rect::fromEdges(10, 20, 109, 69));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::array<GLint, 4>{ box[0], box[1], box[2], box[3] }), (std::array<GLint, 4>{ 10, 530, 100, 50 }));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    g_painter->clearRect(Rect::fromEdges(0, 0, 49, 49));
    EXPECT_EQ(g_painter->getClipRect(), Rect::fromEdges(10, 20, 109, 69));
    g_painter->setClipRect(Rect());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The cleared rectangle only; rows count from the bottom.
    EXPECT_EQ(pixelAt(20, 600 - 30), (std::array<int, 4>{ 0, 0, 0, 0 }));
    EXPECT_EQ(pixelAt(60, 600 - 60), (std::array<int, 4>{ 255, 255, 255, 255 }));
    framebuffer->release();
}

TEST_F(GraphicsOnDisplay, PainterTextureBindingsAndDrawsWithoutTexture)
{
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(2, 2), 4));
    texture->create();
    g_painter->setTexture(texture.get());
    EXPECT_EQ(g_painter->getTexture(), texture->getId());
    EXPECT_EQ(g_painter->getTextureMatrix(), g_textures.getMatrix(texture->getMatrixId()));
    const Matrix3* matrix = g_painter->getTextureMatrix();
    g_painter->setTexture(texture->getId(), uint16_t(texture->getMatrixId() + 1));
    EXPECT_EQ(g_painter->getTextureMatrix(), matrix) << "the same name changes nothing";

    // A deleted name is forgotten: GL may hand it out again.
    const uint32_t id = texture->getId();
    texture.reset();
    g_graphicsDispatcher.poll();
    EXPECT_NE(g_painter->getTexture(), id);

    g_painter->setTexture(nullptr);
    fill(Rect(0, 0, 1, 1), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CoordsBuffer textured;
    textured.addRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
    drawn([&textured] { g_painter->drawCoords(textured, GL_TRIANGLES); });
    EXPECT_EQ(g_painter->getProgramInUse(), g_painter->getSolidColorProgram()) << "nothing drawn";
}

TEST_F(GraphicsOnDisplay, CompositionModesBlendAsTheirTable)
{
    const float dst[4] = { 0.4f, 0.6f, 0.2f, 0.6f };
    const float src[4] = { 1.0f, 0.2f, 0.6f, 0.5f };
    struct Case
    {
        uint32_t mode;
        std::array<float, 4> expected;
    };
    auto mix = [&](auto colour, auto alpha) {
        std::array<float, 4> out{};
        for (int i = 0; i < 3; ++i)
            out[size_t(i)] = colour(src[i], dst[i]);
        out[3] = alpha(src[3], dst[3]);
        return out;
    };
    const float sa = src[3], da = dst[3];
    const std::vector<Case> cases{
        { 0, mix([&](float s, float d) { return s * sa + d * (1 - sa); }, [](float s, float d) { return s + d; }) },
        { 1, mix([&](float s, float d) { return s * d + d * (1 - sa); }, [&](float s, float d) { return s * d + d * (1 - sa); }) },
        { 2, mix([](float s, float d) { return s * (1 - s) + d * (1 - s); }, [](float s, float d) { return s * (1 - s) + d * (1 - s); }) },
        { 3, mix([](float s, float) { return s; }, [](float s, float) { return s; }) },
        { 4, mix([&](float s, float d) { return s * (1 - da) + d * da; }, [&](float s, float d) { return s * (1 - da) + d * da; }) },
        { 5, mix([](float s, float d) { return d * s; }, [](float s, float d) { return d * s; }) },
    };
    auto framebuffer = std::make_shared<FrameBuffer>();
    framebuffer->resize(Size(8, 8));
    for (const Case& c : cases) {
        framebuffer->bind();
        g_painter->clear(Color(dst[0], dst[1], dst[2], dst[3]));
        g_painter->setCompositionMode(c.mode);
        fill(Rect(0, 0, 8, 8), Color(src[0], src[1], src[2], src[3]));
        g_painter->setCompositionMode(Painter::CompositionMode_Normal);
        const auto pixel = pixelAt(4, 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], std::lround(std::clamp(c.expected[i], 0.0f, 1.0f) * 255.0f), 3) << "mode " << c.mode << " channel " << i;
        framebuffer->release();
    }
}

TEST_F(GraphicsOnDisplay, FrameBufferScreenshotsAreUprightAndOpaque)
{
    ASSERT_TRUE(g_resources.setWriteDir(work->str()));
    auto framebuffer = std::make_shared<FrameBuffer>();
    framebuffer->resize(Size(300, 200));
    framebuffer->bind();
    fill(Rect(0, 0, 300, 100), Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The bottom right corner stays transparent.
    fill(Rect(0, 100, 150, 100), Color(0.0f, 0.0f, 1.0f, 1.0f));
    framebuffer->release();

    framebuffer->doScreenshot("");
    framebuffer->doScreenshot("/shot.png");
    framebuffer->doScreenshot("/part.png", 30, 15);
    const auto shot = work->path() / "shot.png";
    const auto part = work->path() / "part.png";
    for (int i = 0; i < 200 && !(std::filesystem::exists(shot) && std::filesystem::exists(part)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const ImagePtr image = Image::load("/shot.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getSize(), Size(300, 200));
    const auto& pixels = image->getPixels();
    EXPECT_EQ(pixels[0], 255) << "the top row is the red one";
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 255);
    const size_t lastRow = size_t(199) * 300 * 4;
    EXPECT_EQ(pixels[lastRow + 2], 255);
    EXPECT_EQ(pixels[lastRow + 299 * 4 + 2], 0);
    EXPECT_EQ(pixels[lastRow + 299 * 4 + 3], 255) << "saved opaque";
    const ImagePtr partImage = Image::load("/part.png");
    ASSERT_TRUE(partImage);
    EXPECT_EQ(partImage->getSize(), Size(270, 185));
}
