#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <framework/core/color.h>
#include <framework/luaengine/luaobject.h>

#include "glname.h"
#include "matrix3.h"
#include "shader.h"

class ShaderProgram;
using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;

// One GL program: its shaders, its link state, its attribute bindings and a
// table of uniform locations by slot. GL work runs on the main thread only.
class ShaderProgram : public LuaObject
{
public:
    static constexpr int MaxUniforms = 30;

    ShaderProgram();
    ~ShaderProgram() override;

    bool attachShader(const ShaderPtr& shader);
    bool addShaderFromSource(uint32_t type, std::string_view source);
    bool addShaderFromFile(uint32_t type, const std::string& fileName);
    void detachShader(const ShaderPtr& shader);
    void detachAllShaders();

    virtual bool link();
    bool bind();
    static void release();
    static uint32_t getCurrentProgram();

    std::string getLog() const;
    int getAttributeLocation(const char* name) const;
    void bindAttributeLocation(int location, const char* name);
    void bindUniformLocation(int slot, const char* name);
    int getUniformLocation(int slot) const;

    // Slots whose location the driver did not report (-1) are skipped.
    void setUniformValue(int slot, int value);
    void setUniformValue(int slot, float value);
    void setUniformValue(int slot, float x, float y);
    void setUniformValue(int slot, float x, float y, float z, float w);
    void setUniformValue(int slot, const Color& color);
    void setUniformValue(int slot, const Matrix3& matrix);

    uint32_t getProgramId() const { return m_name.get(); }
    bool isLinked() const { return m_linked; }
    uint64_t getHash() const { return m_hash; }
    const std::vector<ShaderPtr>& getShaders() const { return m_shaders; }

private:
    int location(int slot) const;
    // Off the main thread: posts the work there (keeping the program alive) and answers true.
    template<typename F>
    bool postedFromElsewhere(F&& work);

    bool m_linked{ false };
    GlName m_name;
    uint64_t m_hash{ 0 };
    std::vector<ShaderPtr> m_shaders;
    std::array<int, MaxUniforms> m_uniformLocations;
};
