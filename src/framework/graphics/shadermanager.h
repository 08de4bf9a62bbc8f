#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "paintershaderprogram.h"

// The registry of the shader programs scripts create by name. Calls come on
// the logic thread; their GL work runs as events on the graphics dispatcher,
// in the order of the calls. Lookups may come from any thread.
class ShaderManager
{
public:
    // Ids are 8-bit and 0 means no program: this many programs at most.
    static constexpr size_t MaxShaders = 255;
    // Slots of the uniforms the set-up operations bind, after the standard ones.
    enum Slot : int
    {
        ITEM_ID_UNIFORM = 13,
        OUTFIT_ID_UNIFORM = 11,
        MOUNT_ID_UNIFORM = 12,
        MAP_ZOOM_UNIFORM = 14,
        MAP_WALKOFFSET_UNIFORM = 15,
        MAP_CENTER_COORD_UNIFORM = 16,
        MAP_GLOBAL_COORD_UNIFORM = 17,
        TEXT_OFFSET_UNIFORM = 18,
        TEXT_CENTER_UNIFORM = 19
    };

    void init();
    void terminate();
    void clear();

    // Posted to the main thread.
    void createShader(const std::string& name, bool useFramebuffer);
    // The file is resolved against the calling script now.
    void createFragmentShader(const std::string& name, const std::string& file, bool useFramebuffer);
    void createFragmentShaderFromCode(const std::string& name, const std::string& code, bool useFramebuffer);
    void setupMapShader(const std::string& name);
    void setupTextShader(const std::string& name);
    void setupItemShader(const std::string& name);
    void setupOutfitShader(const std::string& name);
    void setupMountShader(const std::string& name);
    void addMultiTexture(const std::string& name, const std::string& file);
    void setScreenShader(const std::string& name);

    // Any thread.
    PainterShaderProgramPtr getShader(const std::string& name) const;
    PainterShaderProgramPtr getShaderById(uint8_t id) const;
    size_t getShaderCount() const;

    // Main thread: answers whether the program was registered.
    bool registerShader(const std::string& name, const PainterShaderProgramPtr& program);

private:
    void setup(const std::string& name, std::vector<std::pair<int, std::string>> uniforms);
    static PainterShaderProgramPtr makeFragmentProgram(bool useFramebuffer);

    mutable std::mutex m_mutex;
    absl::flat_hash_map<std::string, PainterShaderProgramPtr> m_shaders;
    std::vector<PainterShaderProgramPtr> m_shaderList;
};

extern ShaderManager g_shaders;
