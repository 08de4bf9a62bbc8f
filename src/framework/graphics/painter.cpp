#include "painter.h"

#include <algorithm>

#include "opengl.h"

#include <framework/core/clock.h>
#include <framework/graphics/initorder.h>
#include <framework/stdext/logger.h>

#include "framebuffer.h"
#include "graphics.h"
#include "texturemanager.h"

std::unique_ptr<Painter> g_painter BRISQUEL_INIT_ORDER(InitOrder::Painter);

// The painter lives until the graphics device ends, after the posted work ran.
bool Painter::postedFromElsewhere(std::function<void()> work)
{
    if (GlName::onMainThread())
        return false;
    GlName::runOnMainThread(std::move(work));
    return true;
}

Painter::Painter() : m_blendEquation(GL_FUNC_ADD)
{
    setResolution(g_graphics.getViewportSize());
    using P = PainterShaderProgram;
    m_drawTexturedProgram = makeProgram(P::vertexMainColorTexCoordSource, P::vertexPositionSource, P::fragmentMainSource, P::fragmentColorTextureSource);
    m_drawSolidColorProgram = makeProgram(P::vertexMainColorSource, P::vertexPositionSource, P::fragmentMainSource, P::fragmentColorSource);
    m_drawReplaceColorProgram = makeProgram(P::vertexMainTexCoordSource, P::vertexPositionSource, P::fragmentMainSource, P::fragmentAlphaMaskColorSource);
    m_drawCopyProgram = makeProgram(P::vertexMainTexCoordSource, P::vertexPositionSource, P::fragmentCopySource, {});
    m_drawLineProgram = makeProgram(P::vertexStandaloneSource, {}, P::fragmentStandaloneColorSource, {});
    ShaderProgram::release();
    refreshState();
    glEnableVertexAttribArray(P::VERTEX_ATTR);
    glEnableVertexAttribArray(P::TEXCOORD_ATTR);
    glVertexAttrib4f(P::COLOR_ATTR, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib1f(P::TEXTURING_ATTR, 1.0f);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    m_streamBuffer = buffer;
}

Painter::~Painter()
{
    if (m_streamBuffer != 0 && GlName::onMainThread()) {
        const GLuint buffer = m_streamBuffer;
        glDeleteBuffers(1, &buffer);
    }
}

void Painter::reserveStream(size_t arrayBytes)
{
    // Room for every array of the draw (four at most) with its alignment.
    const size_t bytes = arrayBytes + 4 * 16;
    // Orphaning hands the driver a fresh store while it may still read the
    // old one; the arrays of later draws go in after those of earlier ones.
    if (m_streamUsed + bytes <= m_streamCapacity)
        return;
    // A screen at rest streams a few quads a frame: the store starts small
    // and doubles, up to a busy screen's size, while it fills more often
    // than ten times a second (frame time, so twice in one frame counts).
    const int64_t frameMicros = g_clock.micros();
    const bool fillsOften = m_streamCapacity != 0 && frameMicros - m_streamRenewedAt < 100'000;
    m_streamRenewedAt = frameMicros;
    if (bytes > m_streamCapacity)
        m_streamCapacity = std::max({ bytes, m_streamCapacity * 2, MinStreamCapacity });
    else if (fillsOften && m_streamCapacity < BusyStreamCapacity)
        m_streamCapacity = std::min(m_streamCapacity * 2, BusyStreamCapacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamCapacity), nullptr, GL_STREAM_DRAW);
    m_streamUsed = 0;
}

size_t Painter::stream(const void* data, size_t bytes)
{
    const size_t offset = m_streamUsed;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    // Each array starts on a 16-byte boundary.
    m_streamUsed = (offset + bytes + 15) & ~size_t{ 15 };
    return offset;
}

void Painter::streamArray(int attribute, int components, uint32_t type, const void* data, size_t bytes)
{
    glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    const GLboolean normalized = type == GL_FLOAT ? GL_FALSE : GL_TRUE;
    glVertexAttribPointer(static_cast<GLuint>(attribute), components, type, normalized, 0, reinterpret_cast<const void*>(stream(data, bytes)));
}

void Painter::endArray(int attribute)
{
    glDisableVertexAttribArray(static_cast<GLuint>(attribute));
    // After a draw from an array its current value is undefined.
    glVertexAttrib4f(static_cast<GLuint>(attribute), 1.0f, 1.0f, 1.0f, 1.0f);
}

PainterShaderProgramPtr Painter::makeProgram(std::string_view vertexA, std::string_view vertexB, std::string_view fragmentA, std::string_view fragmentB)
{
    // The shaders are attached now, so the program has its identity in the
    // draw states from the start; their sources are compiled at its first draw.
    auto program = std::make_shared<PainterShaderProgram>();
    PendingProgram pending{ program.get(), std::make_shared<Shader>(GL_VERTEX_SHADER), std::make_shared<Shader>(GL_FRAGMENT_SHADER),
                            std::string(vertexA) + std::string(vertexB), std::string(fragmentA) + std::string(fragmentB) };
    program->attachShader(pending.vertex);
    program->attachShader(pending.fragment);
    m_pendingPrograms.push_back(std::move(pending));
    return program;
}

void Painter::buildIfPending(PainterShaderProgram* program)
{
    const auto it = std::find_if(m_pendingPrograms.begin(), m_pendingPrograms.end(), [program](const PendingProgram& pending) { return pending.program == program; });
    if (it == m_pendingPrograms.end())
        return;
    const PendingProgram pending = std::move(*it);
    m_pendingPrograms.erase(it);
    const auto compile = [](Shader& shader, const std::string& source) {
        if (!shader.compileSource(source))
            g_logger.error("Failed to compile shader: {}", shader.getLog());
    };
    compile(*pending.vertex, pending.vertexSource);
    compile(*pending.fragment, pending.fragmentSource);
    program->link();
}

Matrix3 Painter::calcProjectionMatrix(const Size& size)
{
    const float w = static_cast<float>(size.width()), h = static_cast<float>(size.height());
    return { 2.0f / w, 0.0f, -1.0f,
             0.0f, -2.0f / h, 1.0f,
             0.0f, 0.0f, 1.0f };
}

void Painter::setResolution(const Size& resolution, const Matrix3& projection)
{
    if (postedFromElsewhere([this, resolution, projection] { setResolution(resolution, projection); }))
        return;
    if (resolution == m_resolution)
        return;
    m_projectionMatrix = projection == Matrix3() ? calcProjectionMatrix(resolution) : projection;
    m_resolution = resolution;
    // Before the window reports a size there is no viewport to set.
    if (resolution.width() >= 0 && resolution.height() >= 0)
        glViewport(0, 0, resolution.width(), resolution.height());
}

void Painter::setCompositionMode(uint32_t mode)
{
    if (postedFromElsewhere([this, mode] { setCompositionMode(mode); }))
        return;
    if (mode == m_compositionMode)
        return;
    m_compositionMode = mode;
    updateGlCompositionMode();
}

void Painter::updateGlCompositionMode() const
{
    switch (m_compositionMode) {
    case CompositionMode_Normal: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE); break;
    case CompositionMode_Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case CompositionMode_Add: glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
    case CompositionMode_Replace: glBlendFunc(GL_ONE, GL_ZERO); break;
    case CompositionMode_DestBlending: glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA); break;
    case CompositionMode_Light: glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    default: break;
    }
}

void Painter::setBlendEquation(uint32_t equation)
{
    if (postedFromElsewhere([this, equation] { setBlendEquation(equation); }))
        return;
    if (equation == m_blendEquation)
        return;
    m_blendEquation = equation;
    glBlendEquation(equation);
}

void Painter::setClipRect(const Rect& rect)
{
    if (postedFromElsewhere([this, rect] { setClipRect(rect); }))
        return;
    if (rect == m_clipRect)
        return;
    m_clipRect = rect;
    updateGlClipRect();
}

void Painter::limitClip(const Rect& area)
{
    m_clipLimited = true;
    m_clipLimit = area;
    updateGlClipRect();
}

void Painter::unlimitClip()
{
    m_clipLimited = false;
    updateGlClipRect();
}

void Painter::setClipLimit(const std::optional<Rect>& limit)
{
    if (limit)
        limitClip(*limit);
    else
        unlimitClip();
}

void Painter::updateGlClipRect() const
{
    if (m_clipLimited) {
        const Rect clip = m_clipRect.isValid() ? m_clipRect.intersection(m_clipLimit) : m_clipLimit;
        glEnable(GL_SCISSOR_TEST);
        if (clip.isValid())
            glScissor(clip.left(), m_resolution.height() - clip.bottom() - 1, clip.width(), clip.height());
        else
            glScissor(0, 0, 0, 0);
        return;
    }
    if (!m_clipRect.isValid()) {
        glScissor(0, 0, std::max(m_resolution.width(), 0), std::max(m_resolution.height(), 0));
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_clipRect.left(), m_resolution.height() - m_clipRect.bottom() - 1, m_clipRect.width(), m_clipRect.height());
}

void Painter::setTexture(uint32_t textureId, uint16_t matrixId)
{
    if (postedFromElsewhere([this, textureId, matrixId] { setTexture(textureId, matrixId); }))
        return;
    if (textureId == m_texture)
        return;
    m_texture = textureId;
    if (textureId == 0)
        return;
    m_textureMatrix = g_textures.getMatrix(matrixId);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void Painter::setTexture(const Texture* texture)
{
    if (texture)
        setTexture(texture->getId(), texture->getMatrixId());
    else
        setTexture(0, 0);
}

void Painter::forgetTexture(uint32_t textureId)
{
    if (textureId == m_texture)
        m_texture = 0;
}

void Painter::setAlphaWriting(bool enable)
{
    if (postedFromElsewhere([this, enable] { setAlphaWriting(enable); }))
        return;
    if (enable == m_alphaWriting)
        return;
    m_alphaWriting = enable;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, enable ? GL_TRUE : GL_FALSE);
}

void Painter::drawCoords(const CoordsBuffer& coordsBuffer, uint32_t drawMode)
{
    if (postedFromElsewhere([this, coordsBuffer, drawMode] { drawCoords(coordsBuffer, drawMode); }))
        return;
    const int vertexCount = coordsBuffer.getVertexCount();
    if (vertexCount == 0)
        return;
    const bool textured = coordsBuffer.isTextured();
    if (textured && m_texture == 0)
        return;
    const auto vertexFloats = coordsBuffer.getVertices().size();
    // A textured buffer with fewer coordinates than vertices would read past its end.
    if (textured && coordsBuffer.getTextureCoords().size() < vertexFloats)
        return;

    const bool lit = m_light && !m_shaderProgram && m_light->target == FrameBuffer::getBoundName();
    const auto vertices = static_cast<size_t>(vertexCount);
    // A colour word (four bytes) and a texturing weight (a float) a vertex.
    const bool colored = coordsBuffer.getColors().size() >= vertices;
    const bool texturing = textured && coordsBuffer.getTexturing().size() >= vertices;
    PainterShaderProgram* program = m_shaderProgram;
    if (!program && lit && textured)
        program = withinLight(coordsBuffer) ? m_drawTexturedLitQuadProgram.get() : m_drawTexturedLitProgram.get();
    else if (!program && lit)
        program = m_drawSolidColorLitProgram.get();
    else if (!program && textured && !colored && !texturing && m_color.rgba() == Color::white.rgba() && m_opacity == 1.0f)
        program = m_drawCopyProgram.get();
    else if (!program)
        program = textured ? m_drawTexturedProgram.get() : m_drawSolidColorProgram.get();
    if (!m_pendingPrograms.empty())
        buildIfPending(program);
    m_programInUse = program;
    program->bind();
    if (lit)
        bindLight(*program);
    program->setTransformMatrix(m_transformMatrix);
    program->setProjectionMatrix(m_projectionMatrix);
    program->setOpacity(m_opacity);
    program->setColor(m_color);
    program->setResolution(m_resolution);
    program->updateTime();

    using P = PainterShaderProgram;
    glBindBuffer(GL_ARRAY_BUFFER, m_streamBuffer);
    const size_t floatBytes = vertexFloats * sizeof(float);
    reserveStream(floatBytes * (textured ? 2 : 1) + vertices * ((colored ? sizeof(uint32_t) : 0) + (texturing ? sizeof(float) : 0)));
    // Without arrays of their own, colour and texturing are the constant 1:
    // the uniform colour alone, the texture sampled everywhere.
    if (colored)
        streamArray(P::COLOR_ATTR, 4, GL_UNSIGNED_BYTE, coordsBuffer.getColors().data(), vertices * sizeof(uint32_t));
    if (texturing)
        streamArray(P::TEXTURING_ATTR, 1, GL_FLOAT, coordsBuffer.getTexturing().data(), vertices * sizeof(float));
    if (textured) {
        program->setTextureMatrix(m_textureMatrix);
        program->bindMultiTextures();
        glVertexAttribPointer(P::TEXCOORD_ATTR, 2, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(stream(coordsBuffer.getTextureCoordArray(), floatBytes)));
    } else {
        glDisableVertexAttribArray(P::TEXCOORD_ATTR);
    }
    glVertexAttribPointer(P::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(stream(coordsBuffer.getVertexArray(), floatBytes)));
    glDrawArrays(drawMode, 0, vertexCount);
    // Whoever draws from client memory next finds no buffer bound and no
    // array left enabled that its program does not feed.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (colored)
        endArray(P::COLOR_ATTR);
    if (texturing)
        endArray(P::TEXTURING_ATTR);
    if (!textured)
        glEnableVertexAttribArray(P::TEXCOORD_ATTR);
}

void Painter::setLight(const TexturePtr& texture, const Rect& area, const TexelArea& texels)
{
    if (!texture || !area.isValid() || !texels.isValid() || texture->getWidth() <= 0 || texture->getHeight() <= 0) {
        m_light.reset();
        return;
    }
    // Made with the first light: a world in daylight never draws with them.
    if (!m_drawTexturedLitProgram) {
        using P = PainterShaderProgram;
        m_drawTexturedLitProgram = makeProgram(P::vertexMainColorTexCoordSource, P::vertexPositionSource, P::fragmentLitMainSource, P::fragmentColorTextureSource);
        m_drawSolidColorLitProgram = makeProgram(P::vertexMainColorSource, P::vertexPositionSource, P::fragmentLitMainSource, P::fragmentColorSource);
        m_drawTexturedLitQuadProgram = makeProgram(P::vertexLitQuadSource, {}, P::fragmentLitQuadSource, {});
    }
    m_light = std::make_unique<Light>(Light{ texture, area, texels, FrameBuffer::getBoundName() });
}

void Painter::bindLight(PainterShaderProgram& program) const
{
    const Light& light = *m_light;
    const auto width = static_cast<float>(light.texture->getWidth());
    const auto height = static_cast<float>(light.texture->getHeight());
    const auto targetHeight = static_cast<float>(m_resolution.height());
    const Rect& area = light.area;
    // A pixel's centre in the target, its texture coordinates on the light
    // as a quad of the texels over the area gives them; window rows count
    // from the top, the fragment's from the bottom.
    const float scaleX = light.texels.width() / (static_cast<float>(area.width()) * width);
    const float scaleY = light.texels.height() / (static_cast<float>(area.height()) * height);
    program.setUniformValue(PainterShaderProgram::LIGHT_MAP_UNIFORM, scaleX, -scaleY,
                            light.texels.left / width - static_cast<float>(area.left()) * scaleX,
                            light.texels.top / height + (targetHeight - static_cast<float>(area.top())) * scaleY);
    program.setUniformValue(PainterShaderProgram::LIGHT_AREA_UNIFORM, static_cast<float>(area.left()), targetHeight - static_cast<float>(area.bottom() + 1),
                            static_cast<float>(area.right() + 1), targetHeight - static_cast<float>(area.top()));
    // The same from a target position whose rows count from the top.
    program.setUniformValue(PainterShaderProgram::LIGHT_COORDS_UNIFORM, scaleX, scaleY,
                            light.texels.left / width - static_cast<float>(area.left()) * scaleX,
                            light.texels.top / height - static_cast<float>(area.top()) * scaleY);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, light.texture->getId());
    glActiveTexture(GL_TEXTURE0);
}

bool Painter::withinLight(const CoordsBuffer& coordsBuffer) const
{
    // Only a quad's few corners are worth looking at for every draw; its
    // colour and texturing are the constant ones, which the program leaves out.
    const VertexArray& vertices = coordsBuffer.getVertices();
    const size_t count = vertices.size() / 2;
    if (vertices.size() > 12 || !m_transformMatrix.isIdentity() || coordsBuffer.getColors().size() >= count ||
        coordsBuffer.getTexturing().size() >= count)
        return false;
    const Rect& area = m_light->area;
    const auto left = static_cast<float>(area.left()), top = static_cast<float>(area.top());
    const auto right = static_cast<float>(area.right() + 1), bottom = static_cast<float>(area.bottom() + 1);
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        if (vertices[i] < left || vertices[i] > right || vertices[i + 1] < top || vertices[i + 1] > bottom)
            return false;
    }
    return true;
}

void Painter::drawLine(const float* vertices, int count, int width)
{
    PainterShaderProgram* program = m_drawLineProgram.get();
    if (!m_pendingPrograms.empty())
        buildIfPending(program);
    m_programInUse = program;
    program->bind();
    program->setTransformMatrix(m_transformMatrix);
    program->setProjectionMatrix(m_projectionMatrix);
    program->setTextureMatrix(m_textureMatrix);
    program->setColor(m_color);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(static_cast<float>(width));
    glDisableVertexAttribArray(PainterShaderProgram::TEXCOORD_ATTR);
    glVertexAttribPointer(PainterShaderProgram::VERTEX_ATTR, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(GL_LINE_STRIP, 0, count);
    glEnableVertexAttribArray(PainterShaderProgram::TEXCOORD_ATTR);
    glDisable(GL_LINE_SMOOTH);
}

void Painter::clear(const Color& color)
{
    if (postedFromElsewhere([this, color] { clear(color); }))
        return;
    glClearColor(color.r(), color.g(), color.b(), color.a());
    glClear(GL_COLOR_BUFFER_BIT);
}

void Painter::clearRect(const Rect& rect)
{
    if (postedFromElsewhere([this, rect] { clearRect(rect); }))
        return;
    const Rect previous = m_clipRect;
    setClipRect(rect);
    clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
    setClipRect(previous);
}

void Painter::resetState()
{
    if (postedFromElsewhere([this] { resetState(); }))
        return;
    m_color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_opacity = 1.0f;
    setCompositionMode(CompositionMode_Normal);
    setBlendEquation(GL_FUNC_ADD);
    setClipRect(Rect());
    m_shaderProgram = nullptr;
    setAlphaWriting(false);
    m_transformMatrix = Matrix3();
}

void Painter::refreshState()
{
    if (postedFromElsewhere([this] { refreshState(); }))
        return;
    if (m_resolution.width() >= 0 && m_resolution.height() >= 0)
        glViewport(0, 0, m_resolution.width(), m_resolution.height());
    updateGlCompositionMode();
    glBlendEquation(m_blendEquation);
    updateGlClipRect();
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_alphaWriting ? GL_TRUE : GL_FALSE);
}
