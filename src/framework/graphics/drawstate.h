#pragma once

#include <cstdint>
#include <functional>

#include <framework/core/color.h>
#include <framework/core/rect.h>

#include "matrix3.h"
#include "paintershaderprogram.h"
#include "texture.h"

class DrawPool;

// The painter settings one draw object is drawn with.
struct DrawState
{
    static constexpr uint32_t BlendFuncAdd = 0x8006;

    // Main thread: hands the state to the painter; a texture that still
    // lacks its GL name or atlas place gets it here.
    void execute(DrawPool& pool) const;

    Matrix3 transformMatrix;
    float opacity{ 1.0f };
    uint32_t compositionMode{ 0 };
    uint32_t blendEquation{ BlendFuncAdd };
    Rect clipRect;
    PainterShaderProgram* shaderProgram{ nullptr };
    std::function<void()> action;
    Color color{ Color::white };
    TexturePtr texture;
    uint32_t textureId{ 0 };
    uint16_t textureMatrixId{ 0 };
    uint64_t hash{ 0 };
    // Drawn by the painter's own programs, which take colours and texturing
    // from the vertices: draws of other colours, and untextured ones, may
    // join it when their settings hash the same.
    bool batchable{ false };
    uint64_t settingsHash{ 0 };
};
