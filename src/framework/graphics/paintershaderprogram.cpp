#include "paintershaderprogram.h"

#include "opengl.h"

#include <framework/core/clock.h>
#include <framework/stdext/logger.h>

#include "texturemanager.h"

PainterShaderProgram::PainterShaderProgram() : m_startTime(g_clock.seconds()) {}

bool PainterShaderProgram::link()
{
    m_startTime = g_clock.seconds();
    bindAttributeLocation(VERTEX_ATTR, "a_Vertex");
    bindAttributeLocation(TEXCOORD_ATTR, "a_TexCoord");
    bindAttributeLocation(COLOR_ATTR, "a_Color");
    bindAttributeLocation(TEXTURING_ATTR, "a_Texturing");
    if (!ShaderProgram::link())
        return false;
    bind();
    setupUniforms();
    release();
    return true;
}

void PainterShaderProgram::setupUniforms()
{
    bindUniformLocation(TRANSFORM_MATRIX_UNIFORM, "u_TransformMatrix");
    bindUniformLocation(PROJECTION_MATRIX_UNIFORM, "u_ProjectionMatrix");
    bindUniformLocation(TEXTURE_MATRIX_UNIFORM, "u_TextureMatrix");
    bindUniformLocation(COLOR_UNIFORM, "u_Color");
    bindUniformLocation(OPACITY_UNIFORM, "u_Opacity");
    bindUniformLocation(TIME_UNIFORM, "u_Time");
    bindUniformLocation(TEX0_UNIFORM, "u_Tex0");
    bindUniformLocation(TEX1_UNIFORM, "u_Tex1");
    bindUniformLocation(TEX2_UNIFORM, "u_Tex2");
    bindUniformLocation(TEX3_UNIFORM, "u_Tex3");
    bindUniformLocation(RESOLUTION_UNIFORM, "u_Resolution");
    bindUniformLocation(LIGHT_MAP_UNIFORM, "u_LightMap");
    bindUniformLocation(LIGHT_AREA_UNIFORM, "u_LightArea");
    bindUniformLocation(LIGHT_COORDS_UNIFORM, "u_LightCoords");

    setUniformValue(TRANSFORM_MATRIX_UNIFORM, m_transformMatrix);
    setUniformValue(PROJECTION_MATRIX_UNIFORM, m_projectionMatrix);
    setUniformValue(TEXTURE_MATRIX_UNIFORM, m_textureMatrix ? *m_textureMatrix : Matrix3::identity());
    setUniformValue(COLOR_UNIFORM, m_color);
    setUniformValue(OPACITY_UNIFORM, m_opacity);
    setUniformValue(TIME_UNIFORM, m_time);
    setUniformValue(TEX0_UNIFORM, 0);
    setUniformValue(TEX1_UNIFORM, 1);
    setUniformValue(TEX2_UNIFORM, 2);
    setUniformValue(TEX3_UNIFORM, 3);
    setUniformValue(RESOLUTION_UNIFORM, static_cast<float>(m_resolution.width()), static_cast<float>(m_resolution.height()));
}

void PainterShaderProgram::setTransformMatrix(const Matrix3& matrix)
{
    if (matrix == m_transformMatrix)
        return;
    bind();
    setUniformValue(TRANSFORM_MATRIX_UNIFORM, matrix);
    m_transformMatrix = matrix;
}

void PainterShaderProgram::setProjectionMatrix(const Matrix3& matrix)
{
    if (matrix == m_projectionMatrix)
        return;
    bind();
    setUniformValue(PROJECTION_MATRIX_UNIFORM, matrix);
    m_projectionMatrix = matrix;
}

void PainterShaderProgram::setTextureMatrix(const Matrix3* matrix)
{
    if (matrix == m_textureMatrix)
        return;
    bind();
    setUniformValue(TEXTURE_MATRIX_UNIFORM, matrix ? *matrix : Matrix3::identity());
    m_textureMatrix = matrix;
}

void PainterShaderProgram::setColor(const Color& color)
{
    if (color.rgba() == m_color.rgba())
        return;
    bind();
    setUniformValue(COLOR_UNIFORM, color);
    m_color = color;
}

void PainterShaderProgram::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    bind();
    setUniformValue(OPACITY_UNIFORM, opacity);
    m_opacity = opacity;
}

void PainterShaderProgram::setResolution(const Size& resolution)
{
    if (resolution == m_resolution)
        return;
    bind();
    setUniformValue(RESOLUTION_UNIFORM, static_cast<float>(resolution.width()), static_cast<float>(resolution.height()));
    m_resolution = resolution;
}

void PainterShaderProgram::updateTime()
{
    const float time = g_clock.seconds() - m_startTime;
    if (time == m_time)
        return;
    bind();
    setUniformValue(TIME_UNIFORM, time);
    m_time = time;
}

void PainterShaderProgram::addMultiTexture(const std::string& file)
{
    if (m_multiTextures.size() >= MaxMultiTextures) {
        g_logger.error("Cannot add more multi textures to shader, the max is 3");
        return;
    }
    const TexturePtr texture = g_textures.getTexture(file, false);
    if (!texture)
        return;
    texture->setSmooth(true);
    texture->setRepeat(true);
    texture->create();
    m_multiTextures.push_back(texture);
}

void PainterShaderProgram::bindMultiTextures() const
{
    if (m_multiTextures.empty())
        return;
    for (size_t i = 0; i < m_multiTextures.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + 1 + i));
        glBindTexture(GL_TEXTURE_2D, m_multiTextures[i]->getId());
    }
    glActiveTexture(GL_TEXTURE0);
}
