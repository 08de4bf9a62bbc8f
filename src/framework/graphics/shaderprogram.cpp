#include "shaderprogram.h"

#include <algorithm>

#include "opengl.h"

#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>

#include "texture.h"

namespace
{
    // The program in use; main thread only.
    uint32_t s_currentProgram = 0;
}

template<typename F>
bool ShaderProgram::postedFromElsewhere(F&& work)
{
    if (GlName::onMainThread())
        return false;
    if (auto self = std::static_pointer_cast<ShaderProgram>(weak_from_this().lock()))
        g_graphicsDispatcher.addEvent([self, work = std::forward<F>(work)]() mutable { work(*self); });
    return true;
}

ShaderProgram::ShaderProgram()
    : m_name([] {
          const GLuint id = glCreateProgram();
          if (id == 0)
              g_logger.fatal("Unable to create GL shader program");
          return id;
      },
      [](uint32_t id) {
          if (s_currentProgram == id)
              s_currentProgram = 0;
          glDeleteProgram(id);
      })
{
    m_uniformLocations.fill(-1);
}

ShaderProgram::~ShaderProgram() = default;

bool ShaderProgram::attachShader(const ShaderPtr& shader)
{
    if (postedFromElsewhere([shader](ShaderProgram& program) { program.attachShader(shader); }))
        return false;
    glAttachShader(getProgramId(), shader->getId());
    m_linked = false;
    m_shaders.push_back(shader);
    m_hash = Texture::mixId(getProgramId());
    return true;
}

bool ShaderProgram::addShaderFromSource(uint32_t type, std::string_view source)
{
    if (postedFromElsewhere([type, text = std::string(source)](ShaderProgram& program) { program.addShaderFromSource(type, text); }))
        return false;
    auto shader = std::make_shared<Shader>(type);
    if (!shader->compileSource(source)) {
        g_logger.error("Failed to compile shader: {}", shader->getLog());
        return false;
    }
    return attachShader(shader);
}

bool ShaderProgram::addShaderFromFile(uint32_t type, const std::string& fileName)
{
    if (postedFromElsewhere([type, fileName](ShaderProgram& program) { program.addShaderFromFile(type, fileName); }))
        return false;
    auto shader = std::make_shared<Shader>(type);
    if (!shader->compileFile(fileName)) {
        g_logger.error("Failed to compile shader: {}", shader->getLog());
        return false;
    }
    return attachShader(shader);
}

void ShaderProgram::detachShader(const ShaderPtr& shader)
{
    if (postedFromElsewhere([shader](ShaderProgram& program) { program.detachShader(shader); }))
        return;
    const auto it = std::find(m_shaders.begin(), m_shaders.end(), shader);
    if (it == m_shaders.end())
        return;
    glDetachShader(getProgramId(), shader->getId());
    m_shaders.erase(it);
    m_linked = false;
    m_hash = 0;
}

void ShaderProgram::detachAllShaders()
{
    if (postedFromElsewhere([](ShaderProgram& program) { program.detachAllShaders(); }))
        return;
    while (!m_shaders.empty())
        detachShader(m_shaders.front());
}

bool ShaderProgram::link()
{
    if (postedFromElsewhere([](ShaderProgram& program) { program.link(); }))
        return false;
    if (m_linked)
        return true;
    glLinkProgram(getProgramId());
    GLint status = 0;
    glGetProgramiv(getProgramId(), GL_LINK_STATUS, &status);
    m_linked = status != 0;
    if (!m_linked)
        g_logger.traceWarning(getLog());
    return m_linked;
}

bool ShaderProgram::bind()
{
    if (postedFromElsewhere([](ShaderProgram& program) { program.bind(); }))
        return false;
    if (s_currentProgram == getProgramId())
        return false;
    if (!m_linked && !link())
        return false;
    glUseProgram(getProgramId());
    s_currentProgram = getProgramId();
    return true;
}

void ShaderProgram::release()
{
    if (!GlName::onMainThread()) {
        g_graphicsDispatcher.addEvent([] { release(); });
        return;
    }
    if (s_currentProgram == 0)
        return;
    s_currentProgram = 0;
    glUseProgram(0);
}

uint32_t ShaderProgram::getCurrentProgram() { return s_currentProgram; }

std::string ShaderProgram::getLog() const
{
    GLint length = 0;
    glGetProgramiv(getProgramId(), GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::vector<char> log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(getProgramId(), length - 1, nullptr, log.data());
    return std::string(log.data());
}

int ShaderProgram::getAttributeLocation(const char* name) const
{
    return glGetAttribLocation(getProgramId(), name);
}

void ShaderProgram::bindAttributeLocation(int location, const char* name)
{
    if (postedFromElsewhere([location, text = std::string(name)](ShaderProgram& program) { program.bindAttributeLocation(location, text.c_str()); }))
        return;
    if (location < 0)
        return;
    glBindAttribLocation(getProgramId(), static_cast<GLuint>(location), name);
}

void ShaderProgram::bindUniformLocation(int slot, const char* name)
{
    if (postedFromElsewhere([slot, text = std::string(name)](ShaderProgram& program) { program.bindUniformLocation(slot, text.c_str()); }))
        return;
    if (slot < 0 || slot >= MaxUniforms)
        return;
    m_uniformLocations[static_cast<size_t>(slot)] = glGetUniformLocation(getProgramId(), name);
}

int ShaderProgram::getUniformLocation(int slot) const { return location(slot); }

int ShaderProgram::location(int slot) const
{
    return slot >= 0 && slot < MaxUniforms ? m_uniformLocations[static_cast<size_t>(slot)] : -1;
}

void ShaderProgram::setUniformValue(int slot, int value)
{
    if (postedFromElsewhere([slot, value](ShaderProgram& program) { program.setUniformValue(slot, value); }))
        return;
    if (const int at = location(slot); at != -1)
        glUniform1i(at, value);
}

void ShaderProgram::setUniformValue(int slot, float value)
{
    if (postedFromElsewhere([slot, value](ShaderProgram& program) { program.setUniformValue(slot, value); }))
        return;
    if (const int at = location(slot); at != -1)
        glUniform1f(at, value);
}

void ShaderProgram::setUniformValue(int slot, float x, float y)
{
    if (postedFromElsewhere([slot, x, y](ShaderProgram& program) { program.setUniformValue(slot, x, y); }))
        return;
    if (const int at = location(slot); at != -1)
        glUniform2f(at, x, y);
}

void ShaderProgram::setUniformValue(int slot, float x, float y, float z, float w)
{
    if (postedFromElsewhere([slot, x, y, z, w](ShaderProgram& program) { program.setUniformValue(slot, x, y, z, w); }))
        return;
    if (const int at = location(slot); at != -1)
        glUniform4f(at, x, y, z, w);
}

void ShaderProgram::setUniformValue(int slot, const Color& color)
{
    setUniformValue(slot, color.r(), color.g(), color.b(), color.a());
}

void ShaderProgram::setUniformValue(int slot, const Matrix3& matrix)
{
    if (postedFromElsewhere([slot, matrix](ShaderProgram& program) { program.setUniformValue(slot, matrix); }))
        return;
    if (const int at = location(slot); at != -1)
        glUniformMatrix3fv(at, 1, GL_FALSE, matrix.data());
}
