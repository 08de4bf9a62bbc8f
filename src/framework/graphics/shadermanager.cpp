#include "shadermanager.h"

#include "opengl.h"

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/initorder.h>
#include <framework/stdext/logger.h>

#include "drawpoolmanager.h"

ShaderManager g_shaders BRISQUEL_INIT_ORDER(InitOrder::Shaders);

void ShaderManager::init() { ShaderProgram::release(); }

void ShaderManager::terminate() { clear(); }

void ShaderManager::clear()
{
    g_atlas.setScreenShader(nullptr);
    std::vector<PainterShaderProgramPtr> dropped;
    {
        const std::lock_guard guard(m_mutex);
        m_shaders.clear();
        dropped.swap(m_shaderList);
    }
    // The programs' GL objects go with the last reference, outside the lock.
    dropped.clear();
}

PainterShaderProgramPtr ShaderManager::makeFragmentProgram(bool useFramebuffer)
{
    auto program = std::make_shared<PainterShaderProgram>();
    program->setUseFramebuffer(useFramebuffer);
    std::string vertex(PainterShaderProgram::vertexMainTexCoordSource);
    vertex += PainterShaderProgram::vertexPositionSource;
    program->addShaderFromSource(GL_VERTEX_SHADER, vertex);
    return program;
}

void ShaderManager::createShader(const std::string& name, bool useFramebuffer)
{
    g_graphicsDispatcher.addEvent([this, name, useFramebuffer] {
        auto program = std::make_shared<PainterShaderProgram>();
        program->setUseFramebuffer(useFramebuffer);
        registerShader(name, program);
    });
}

void ShaderManager::createFragmentShader(const std::string& name, const std::string& file, bool useFramebuffer)
{
    g_graphicsDispatcher.addEvent([this, name, path = g_resources.resolvePath(file), useFramebuffer] {
        const std::string fileName = ResourceManager::guessFilePath(path, "frag");
        auto program = makeFragmentProgram(useFramebuffer);
        if (!program->addShaderFromFile(GL_FRAGMENT_SHADER, fileName)) {
            g_logger.error("Unable to load fragment shader '{}' from source file '{}'", name, fileName);
            return;
        }
        if (!program->link()) {
            g_logger.error("Unable to link shader '{}' from file '{}'", name, fileName);
            return;
        }
        registerShader(name, program);
    });
}

void ShaderManager::createFragmentShaderFromCode(const std::string& name, const std::string& code, bool useFramebuffer)
{
    g_graphicsDispatcher.addEvent([this, name, code, useFramebuffer] {
        auto program = makeFragmentProgram(useFramebuffer);
        if (!program->addShaderFromSource(GL_FRAGMENT_SHADER, code)) {
            g_logger.error("Unable to load fragment shader '{}'", name);
            return;
        }
        if (!program->link()) {
            g_logger.error("Unable to link shader '{}'", name);
            return;
        }
        registerShader(name, program);
    });
}

void ShaderManager::setup(const std::string& name, std::vector<std::pair<int, std::string>> uniforms)
{
    g_graphicsDispatcher.addEvent([this, name, uniforms = std::move(uniforms)] {
        const PainterShaderProgramPtr program = getShader(name);
        if (!program)
            return;
        for (const auto& [slot, uniform] : uniforms)
            program->bindUniformLocation(slot, uniform.c_str());
    });
}

void ShaderManager::setupMapShader(const std::string& name)
{
    setup(name, { { MAP_CENTER_COORD_UNIFORM, "u_MapCenterCoord" },
                  { MAP_GLOBAL_COORD_UNIFORM, "u_MapGlobalCoord" },
                  { MAP_WALKOFFSET_UNIFORM, "u_WalkOffset" },
                  { MAP_ZOOM_UNIFORM, "u_MapZoom" } });
}

void ShaderManager::setupTextShader(const std::string& name) { setup(name, { { TEXT_OFFSET_UNIFORM, "u_Offset" }, { TEXT_CENTER_UNIFORM, "u_Center" } }); }
// The item id has a slot of its own: the transform matrix keeps its uploads.
void ShaderManager::setupItemShader(const std::string& name) { setup(name, { { ITEM_ID_UNIFORM, "u_ItemId" } }); }
void ShaderManager::setupOutfitShader(const std::string& name) { setup(name, { { OUTFIT_ID_UNIFORM, "u_OutfitId" } }); }
void ShaderManager::setupMountShader(const std::string& name) { setup(name, { { MOUNT_ID_UNIFORM, "u_MountId" } }); }

void ShaderManager::addMultiTexture(const std::string& name, const std::string& file)
{
    g_graphicsDispatcher.addEvent([this, name, path = g_resources.resolvePath(file)] {
        if (const PainterShaderProgramPtr program = getShader(name))
            program->addMultiTexture(path);
    });
}

void ShaderManager::setScreenShader(const std::string& name)
{
    g_graphicsDispatcher.addEvent([this, name] { g_atlas.setScreenShader(name.empty() ? nullptr : getShader(name)); });
}

PainterShaderProgramPtr ShaderManager::getShader(const std::string& name) const
{
    const std::lock_guard guard(m_mutex);
    const auto it = m_shaders.find(name);
    return it != m_shaders.end() ? it->second : nullptr;
}

PainterShaderProgramPtr ShaderManager::getShaderById(uint8_t id) const
{
    const std::lock_guard guard(m_mutex);
    if (id == 0 || id > m_shaderList.size())
        return nullptr;
    return m_shaderList[id - 1u];
}

size_t ShaderManager::getShaderCount() const
{
    const std::lock_guard guard(m_mutex);
    return m_shaderList.size();
}

bool ShaderManager::registerShader(const std::string& name, const PainterShaderProgramPtr& program)
{
    if (!program)
        return false;
    const std::lock_guard guard(m_mutex);
    if (m_shaders.contains(name))
        return false;
    if (m_shaderList.size() >= MaxShaders) {
        g_logger.error("Unable to register shader '{}': at most {} shaders can be registered", name, MaxShaders);
        return false;
    }
    m_shaders.emplace(name, program);
    m_shaderList.push_back(program);
    program->setId(static_cast<uint8_t>(m_shaderList.size()));
    return true;
}
