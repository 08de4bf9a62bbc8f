#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/size.h>

#include "shaderprogram.h"
#include "texture.h"

class PainterShaderProgram;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;

// The program the painter draws with: the two attributes it feeds, the
// standard uniforms by fixed slot with the last value sent for each, a clock
// for animated shaders and up to three extra textures.
class PainterShaderProgram : public ShaderProgram
{
public:
    enum Slot : int
    {
        PROJECTION_MATRIX_UNIFORM = 0,
        TEXTURE_MATRIX_UNIFORM = 1,
        COLOR_UNIFORM = 2,
        OPACITY_UNIFORM = 3,
        TIME_UNIFORM = 4,
        TEX0_UNIFORM = 5,
        TEX1_UNIFORM = 6,
        TEX2_UNIFORM = 7,
        TEX3_UNIFORM = 8,
        RESOLUTION_UNIFORM = 9,
        TRANSFORM_MATRIX_UNIFORM = 10,
        // The painter's lit programs (past the shader manager's slots).
        LIGHT_MAP_UNIFORM = 20,
        LIGHT_AREA_UNIFORM = 21,
        LIGHT_COORDS_UNIFORM = 22
    };
    enum Attribute : int
    {
        VERTEX_ATTR = 0,
        TEXCOORD_ATTR = 1,
        COLOR_ATTR = 2,
        TEXTURING_ATTR = 3
    };
    static constexpr size_t MaxMultiTextures = 3;

    static constexpr std::string_view vertexMainSource = "\n    highp vec4 calculatePosition();\n    void main() {\n        gl_Position = calculatePosition();\n    }\n";
    static constexpr std::string_view vertexMainTexCoordSource = "\n    attribute highp vec2 a_TexCoord;\n    uniform highp mat3 u_TextureMatrix;\n    varying highp vec2 v_TexCoord;\n    highp vec4 calculatePosition();\n    void main()\n    {\n        gl_Position = calculatePosition();\n        v_TexCoord = (u_TextureMatrix * vec3(a_TexCoord,1.0)).xy;\n    }\n";
    // The painter's own programs: the colour of each vertex times the
    // uniform one, and the texture sampled where the vertex's texturing
    // weight says so, so that one buffer holds draws of many colours and
    // untextured draws among textured ones.
    static constexpr std::string_view vertexMainColorSource = "\n    attribute highp vec4 a_Color;\n    varying highp vec4 v_Color;\n    highp vec4 calculatePosition();\n    void main() {\n        gl_Position = calculatePosition();\n        v_Color = a_Color;\n    }\n";
    static constexpr std::string_view vertexMainColorTexCoordSource = "\n    attribute highp vec2 a_TexCoord;\n    attribute highp vec4 a_Color;\n    attribute highp float a_Texturing;\n    uniform highp mat3 u_TextureMatrix;\n    varying highp vec2 v_TexCoord;\n    varying highp vec4 v_Color;\n    varying highp float v_Texturing;\n    highp vec4 calculatePosition();\n    void main()\n    {\n        gl_Position = calculatePosition();\n        v_TexCoord = (u_TextureMatrix * vec3(a_TexCoord,1.0)).xy;\n        v_Color = a_Color;\n        v_Texturing = a_Texturing;\n    }\n";
    static constexpr std::string_view fragmentColorTextureSource = "\n    varying mediump vec2 v_TexCoord;\n    varying highp vec4 v_Color;\n    varying highp float v_Texturing;\n    uniform lowp vec4 u_Color;\n    uniform sampler2D u_Tex0;\n    lowp vec4 calculatePixel() {\n        lowp vec4 texel = texture2D(u_Tex0, v_TexCoord);\n        return (v_Texturing > 0.5 ? texel : vec4(1.0)) * v_Color * u_Color;\n    }\n";
    static constexpr std::string_view fragmentColorSource = "\n    varying highp vec4 v_Color;\n    uniform lowp vec4 u_Color;\n    lowp vec4 calculatePixel() {\n        return v_Color * u_Color;\n    }\n";
    static constexpr std::string_view vertexPositionSource = "\n    attribute highp vec2 a_Vertex;\n    uniform highp mat3 u_TransformMatrix;\n    uniform highp mat3 u_ProjectionMatrix;\n    highp vec4 calculatePosition() {\n        return vec4(u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex.xy, 1.0), 1.0);\n    }\n";
    // The opacity's product is clamped, as the target's eight bits clamp it
    // anyway: so written the program stays off a software rasteriser's fast
    // path, which given the opacity beside the colour draws a fill after
    // the first with a stale colour or no alpha (seen with Mesa 22.3's).
    static constexpr std::string_view fragmentMainSource = "\n    uniform lowp float u_Opacity;\n    lowp vec4 calculatePixel();\n    void main()\n    {\n        gl_FragColor = calculatePixel();\n        gl_FragColor.a = clamp(gl_FragColor.a * u_Opacity, 0.0, 1.0);\n    }\n";
    // The painter's programs lit: inside the light's area, the colour times
    // the light's texel there (sampled on the second unit from the window
    // position), each first rounded to the window's eight bits, as drawing
    // into the window and then multiplying the light over it rounds them.
    static constexpr std::string_view fragmentLitMainSource = "\n    uniform lowp float u_Opacity;\n    uniform sampler2D u_Tex1;\n    uniform highp vec4 u_LightMap;\n    uniform highp vec4 u_LightArea;\n    lowp vec4 calculatePixel();\n    void main()\n    {\n        highp vec4 color = calculatePixel();\n        highp vec2 at = gl_FragCoord.xy;\n        if (at.x >= u_LightArea.x && at.y >= u_LightArea.y && at.x < u_LightArea.z && at.y < u_LightArea.w) {\n            highp vec3 light = floor(texture2D(u_Tex1, at * u_LightMap.xy + u_LightMap.zw).rgb * 255.0 + 0.5);\n            color.rgb = floor(color.rgb * 255.0 + 0.5) * light / 65025.0;\n        }\n        gl_FragColor = color;\n        gl_FragColor.a *= u_Opacity;\n    }\n";
    // A textured quad that lies inside the light's area (the map's stretch),
    // lit: the light's coordinates are interpolated from the vertices'
    // (target pixels, rows from the top), and no pixel is tested against the
    // area nor rounded first. The same pixels, a channel one step apart at
    // most, for a sixth less of a walking frame's time in the dark under a
    // software rasteriser.
    static constexpr std::string_view vertexLitQuadSource = "\n    attribute highp vec2 a_Vertex;\n    attribute highp vec2 a_TexCoord;\n    uniform highp mat3 u_TransformMatrix;\n    uniform highp mat3 u_ProjectionMatrix;\n    uniform highp mat3 u_TextureMatrix;\n    uniform highp vec4 u_LightCoords;\n    varying highp vec2 v_TexCoord;\n    varying highp vec2 v_LightCoord;\n    void main()\n    {\n        highp vec3 at = u_TransformMatrix * vec3(a_Vertex, 1.0);\n        gl_Position = vec4(u_ProjectionMatrix * at, 1.0);\n        v_TexCoord = (u_TextureMatrix * vec3(a_TexCoord, 1.0)).xy;\n        v_LightCoord = at.xy * u_LightCoords.xy + u_LightCoords.zw;\n    }\n";
    static constexpr std::string_view fragmentLitQuadSource = "\n    varying highp vec2 v_TexCoord;\n    varying highp vec2 v_LightCoord;\n    uniform lowp vec4 u_Color;\n    uniform lowp float u_Opacity;\n    uniform sampler2D u_Tex0;\n    uniform sampler2D u_Tex1;\n    void main()\n    {\n        lowp vec4 color = texture2D(u_Tex0, v_TexCoord) * u_Color;\n        gl_FragColor = vec4(color.rgb * texture2D(u_Tex1, v_LightCoord).rgb, color.a * u_Opacity);\n    }\n";
    static constexpr std::string_view fragmentTextureSource = "\n    varying mediump vec2 v_TexCoord;\n    uniform lowp vec4 u_Color;\n    uniform sampler2D u_Tex0;\n    lowp vec4 calculatePixel() {\n        return texture2D(u_Tex0, v_TexCoord) * u_Color;\n    }\n";
    // A texture copied as it is: what the painter's textured program draws
    // in white at full opacity, in a form a software rasteriser runs on its
    // fast path (a texel for a pixel, no arithmetic).
    static constexpr std::string_view fragmentCopySource = "\n    varying mediump vec2 v_TexCoord;\n    uniform sampler2D u_Tex0;\n    void main()\n    {\n        gl_FragColor = texture2D(u_Tex0, v_TexCoord);\n    }\n";
    static constexpr std::string_view fragmentSolidColorSource = "\n    uniform lowp vec4 u_Color;\n    lowp vec4 calculatePixel() {\n        return u_Color;\n    }\n";
    static constexpr std::string_view fragmentAlphaMaskColorSource = "\n    uniform vec4 u_Color;\n    varying vec2 v_TexCoord;\n    uniform sampler2D u_Tex0;\n    vec4 calculatePixel() {\n        if(texture2D(u_Tex0, v_TexCoord).a > 0.01)\n            return u_Color;\n        return vec4(0,0,0,0);\n    }\n";
    static constexpr std::string_view vertexStandaloneSource = "\n    attribute vec2 a_Vertex;\n    uniform mat3 u_TransformMatrix;\n    uniform mat3 u_ProjectionMatrix;\n    void main()\n    {\n        gl_Position = vec4((u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex.xy, 1.0)).xy, 1.0, 1.0);\n    }\n";
    static constexpr std::string_view fragmentStandaloneColorSource = "\n    uniform vec4 u_Color;\n    void main()\n    {\n        gl_FragColor = u_Color;\n    }\n";

    PainterShaderProgram();

    bool link() override;
    virtual void setupUniforms();

    void setTransformMatrix(const Matrix3& matrix);
    void setProjectionMatrix(const Matrix3& matrix);
    void setTextureMatrix(const Matrix3* matrix);
    void setColor(const Color& color);
    void setOpacity(float opacity);
    void setResolution(const Size& resolution);
    void updateTime();

    void addMultiTexture(const std::string& file);
    void bindMultiTextures() const;
    size_t getMultiTextureCount() const { return m_multiTextures.size(); }

    uint8_t getId() const { return m_id; }
    void setId(uint8_t id) { m_id = id; }
    bool useFramebuffer() const { return m_useFramebuffer; }
    void setUseFramebuffer(bool use) { m_useFramebuffer = use; }

private:
    uint8_t m_id{ 0 };
    bool m_useFramebuffer{ false };
    float m_startTime;
    float m_opacity{ 1.0f };
    float m_time{ 0.0f };
    Color m_color{ 1.0f, 1.0f, 1.0f, 1.0f };
    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    const Matrix3* m_textureMatrix{ nullptr };
    Size m_resolution{ -1, -1 };
    std::vector<TexturePtr> m_multiTextures;
};
