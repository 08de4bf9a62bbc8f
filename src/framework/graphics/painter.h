#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "coordsbuffer.h"
#include "matrix3.h"
#include "paintershaderprogram.h"
#include "shader.h"
#include "texelarea.h"
#include "texture.h"

// The 2D renderer's GL state: every setter compares with the value it holds
// and touches GL only on a change. Its GL work runs on the main thread; a
// call from elsewhere is posted there.
class Painter
{
public:
    enum CompositionMode : uint32_t
    {
        CompositionMode_Normal = 0,
        CompositionMode_Multiply = 1,
        CompositionMode_Add = 2,
        CompositionMode_Replace = 3,
        CompositionMode_DestBlending = 4,
        CompositionMode_Light = 5
    };

    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void setResolution(const Size& resolution, const Matrix3& projection = Matrix3());
    static Matrix3 calcProjectionMatrix(const Size& size);
    void setCompositionMode(uint32_t mode);
    void setBlendEquation(uint32_t equation);
    void setClipRect(const Rect& rect);
    // Until `unlimitClip`, every clip, none included, is cut to `area` (an
    // empty one lets nothing through); the clip rectangle reads as it was set.
    void limitClip(const Rect& area);
    void unlimitClip();
    // The limit in force, none when clips are not limited: what a frame
    // buffer bound over it puts back at its release.
    std::optional<Rect> getClipLimit() const { return m_clipLimited ? std::optional<Rect>(m_clipLimit) : std::nullopt; }
    void setClipLimit(const std::optional<Rect>& limit);
    void setTexture(uint32_t textureId, uint16_t matrixId);
    void setTexture(const Texture* texture);
    void setAlphaWriting(bool enable);

    void setColor(const Color& color) { m_color = color; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    void setTransformMatrix(const Matrix3& matrix) { m_transformMatrix = matrix; }
    void setProjectionMatrix(const Matrix3& matrix) { m_projectionMatrix = matrix; }
    void setShaderProgram(PainterShaderProgram* program) { m_shaderProgram = program; }

    // Until `clearLight`, what the painter's own programs draw inside `area`
    // (target pixels) is multiplied by the light: `texels` of the texture
    // stretched over the area, filtered as the texture is. The same pixels as
    // drawing it and then the light over the area with the multiplying
    // composition, in one write: the light over the map's picture and over
    // the creatures' information drawn on it. Only draws into the target
    // bound now are lit (not those into a frame buffer bound meanwhile: an
    // atlas copying a texture into its layer), and none with a program of
    // their own. A textured quad inside the area with no colours or
    // texturing of its own (the map's stretch where the map's picture was
    // not lit before: a light placed elsewhere) is lit by a program that
    // leaves the area's test out.
    void setLight(const TexturePtr& texture, const Rect& area, const TexelArea& texels);
    void clearLight() { m_light.reset(); }
    bool hasLight() const { return m_light != nullptr; }

    void drawCoords(const CoordsBuffer& coordsBuffer, uint32_t drawMode);
    void drawLine(const float* vertices, int count, int width);
    void clear(const Color& color);
    void clearRect(const Rect& rect);
    void resetState();
    void refreshState();

    // A texture name was deleted: GL unbound it and may hand it out again.
    void forgetTexture(uint32_t textureId);

    const Size& getResolution() const { return m_resolution; }
    const Matrix3& getProjectionMatrix() const { return m_projectionMatrix; }
    const Matrix3& getTransformMatrix() const { return m_transformMatrix; }
    const Matrix3* getTextureMatrix() const { return m_textureMatrix; }
    uint32_t getTexture() const { return m_texture; }
    uint32_t getCompositionMode() const { return m_compositionMode; }
    uint32_t getBlendEquation() const { return m_blendEquation; }
    const Rect& getClipRect() const { return m_clipRect; }
    const Color& getColor() const { return m_color; }
    float getOpacity() const { return m_opacity; }
    bool getAlphaWriting() const { return m_alphaWriting; }
    PainterShaderProgram* getShaderProgram() const { return m_shaderProgram; }
    PainterShaderProgram* getProgramInUse() const { return m_programInUse; }
    PainterShaderProgram* getTexturedProgram() const { return m_drawTexturedProgram.get(); }
    PainterShaderProgram* getSolidColorProgram() const { return m_drawSolidColorProgram.get(); }
    PainterShaderProgram* getReplaceColorProgram() const { return m_drawReplaceColorProgram.get(); }
    PainterShaderProgram* getCopyProgram() const { return m_drawCopyProgram.get(); }
    // The bytes of the driver's store that the draws' vertex data streams through.
    size_t getStreamCapacity() const { return m_streamCapacity; }
    PainterShaderProgram* getLineProgram() const { return m_drawLineProgram.get(); }

private:
    // Off the main thread a GL call is posted there instead of made.
    static bool postedFromElsewhere(std::function<void()> work);
    // The built-in programs are compiled at their first draw: each costs the
    // driver memory, and a screen may never draw with some of them.
    PainterShaderProgramPtr makeProgram(std::string_view vertexA, std::string_view vertexB, std::string_view fragmentA, std::string_view fragmentB);
    void buildIfPending(PainterShaderProgram* program);
    // Room in the stream buffer (bound) for one draw's arrays, `bytes` together.
    void reserveStream(size_t bytes);
    // Copies the bytes into the reserved room and answers their offset.
    size_t stream(const void* data, size_t bytes);
    // An array for the attribute from the stream buffer, and back to its
    // constant: `components` values of `type` a vertex, normalized when
    // they are integers.
    void streamArray(int attribute, int components, uint32_t type, const void* data, size_t bytes);
    static void endArray(int attribute);
    void updateGlCompositionMode() const;
    void updateGlClipRect() const;
    // Binds the light on the second unit and gives the lit program its place.
    void bindLight(PainterShaderProgram& program) const;
    // One textured quad, drawn as it is, that lies inside the light's area.
    bool withinLight(const CoordsBuffer& coordsBuffer) const;

    struct Light
    {
        TexturePtr texture;
        Rect area;
        TexelArea texels;
        // The GL frame buffer drawn into when the light was set.
        uint32_t target{ 0 };
    };

    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    const Matrix3* m_textureMatrix{ nullptr };
    uint32_t m_blendEquation;
    bool m_alphaWriting{ false };
    uint32_t m_texture{ 0 };
    float m_opacity{ 1.0f };
    PainterShaderProgram* m_shaderProgram{ nullptr };
    uint32_t m_compositionMode{ CompositionMode_Normal };
    Color m_color{ 1.0f, 1.0f, 1.0f, 1.0f };
    Size m_resolution{ -1, -1 };
    Rect m_clipRect;
    bool m_clipLimited{ false };
    Rect m_clipLimit;
    PainterShaderProgram* m_programInUse{ nullptr };
    PainterShaderProgramPtr m_drawTexturedProgram;
    PainterShaderProgramPtr m_drawSolidColorProgram;
    PainterShaderProgramPtr m_drawReplaceColorProgram;
    PainterShaderProgramPtr m_drawCopyProgram;
    PainterShaderProgramPtr m_drawLineProgram;
    PainterShaderProgramPtr m_drawTexturedLitProgram;
    PainterShaderProgramPtr m_drawSolidColorLitProgram;
    PainterShaderProgramPtr m_drawTexturedLitQuadProgram;
    std::unique_ptr<Light> m_light;
    struct PendingProgram
    {
        PainterShaderProgram* program;
        ShaderPtr vertex;
        ShaderPtr fragment;
        std::string vertexSource;
        std::string fragmentSource;
    };
    std::vector<PendingProgram> m_pendingPrograms;
    static constexpr size_t MinStreamCapacity = size_t{ 64 } << 10;
    static constexpr size_t BusyStreamCapacity = size_t{ 1 } << 20;
    // The vertex data of every draw goes through this buffer object, so the
    // driver reads it from there instead of copying client memory per draw.
    uint32_t m_streamBuffer{ 0 };
    size_t m_streamCapacity{ 0 };
    size_t m_streamUsed{ 0 };
    int64_t m_streamRenewedAt{ 0 };
};

// Made by the graphics device's init once the GL context is ready; none before.
extern std::unique_ptr<Painter> g_painter;
