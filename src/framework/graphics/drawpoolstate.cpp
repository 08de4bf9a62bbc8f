// The draw state: the settings a draw is recorded in, the one-shot settings
// that last one draw, the transform and the stack of states.

#include "drawpool.h"

#include <cmath>

#include <framework/stdext/logger.h>

#include "painter.h"

namespace
{
    enum OnlyOnce : uint32_t
    {
        ONLY_ONCE_OPACITY = 1 << 0,
        ONLY_ONCE_BLEND_EQUATION = 1 << 1,
        ONLY_ONCE_CLIP_RECT = 1 << 2,
        ONLY_ONCE_COMPOSITION_MODE = 1 << 3,
        ONLY_ONCE_SHADER = 1 << 4
    };

    Matrix3 multiply(const Matrix3& a, const Matrix3& b)
    {
        float r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
        return { r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2] };
    }
}

void DrawPool::rememberOnlyOnce(uint32_t flag)
{
    if (m_onlyOnceFlags & flag)
        return;
    // Only read: the state, and so its hash, stays as it is.
    const DrawState& s = m_states[m_stateIndex];
    switch (flag) {
        case ONLY_ONCE_OPACITY: m_savedOpacity = s.opacity; break;
        case ONLY_ONCE_BLEND_EQUATION: m_savedBlendEquation = s.blendEquation; break;
        case ONLY_ONCE_CLIP_RECT: m_savedClipRect = s.clipRect; break;
        case ONLY_ONCE_COMPOSITION_MODE: m_savedCompositionMode = s.compositionMode; break;
        case ONLY_ONCE_SHADER:
            m_savedShaderProgram = s.shaderProgram;
            m_savedShaderAction = s.action;
            break;
        default: return;
    }
    m_onlyOnceFlags |= flag;
}

void DrawPool::setOpacity(float opacity, bool onlyOnce)
{
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_OPACITY);
    // Things set the same values around every draw: an unchanged state keeps its hash.
    if (m_states[m_stateIndex].opacity != opacity)
        state().opacity = opacity;
}

void DrawPool::setCompositionMode(uint32_t mode, bool onlyOnce)
{
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_COMPOSITION_MODE);
    if (m_states[m_stateIndex].compositionMode != mode)
        state().compositionMode = mode;
}

void DrawPool::setBlendEquation(uint32_t equation, bool onlyOnce)
{
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_BLEND_EQUATION);
    if (m_states[m_stateIndex].blendEquation != equation)
        state().blendEquation = equation;
}

void DrawPool::setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce, const std::function<void()>& action)
{
    setShaderProgram(program.get(), onlyOnce, action);
}

void DrawPool::setShaderProgram(PainterShaderProgram* program, bool onlyOnce, const std::function<void()>& action)
{
    PainterShaderProgram* replaceColor = g_painter ? g_painter->getReplaceColorProgram() : nullptr;
    const DrawState& current = m_states[m_stateIndex];
    // Whatever draws with the replace-colour program keeps it.
    if (replaceColor && current.shaderProgram == replaceColor)
        return;
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_SHADER);
    // Most things draw without a shader and reset it after each draw.
    if (!program && !current.shaderProgram && !current.action)
        return;
    DrawState& s = state();
    if (program) {
        // A replay would not tell the pool of the shader's refresh.
        markUnreplayable();
        if (program != replaceColor)
            m_shaderRefreshDelay = 50;
        s.shaderProgram = program;
        s.action = action;
    } else {
        s.shaderProgram = nullptr;
        s.action = nullptr;
    }
}

void DrawPool::resetShaderProgram()
{
    const DrawState& current = m_states[m_stateIndex];
    if (!current.shaderProgram && !current.action)
        return;
    DrawState& s = state();
    s.shaderProgram = nullptr;
    s.action = nullptr;
}

void DrawPool::setClipRect(const Rect& clipRect)
{
    if (m_states[m_stateIndex].clipRect != clipRect)
        state().clipRect = clipRect;
}

void DrawPool::setTransform(const Matrix3& matrix) { state().transformMatrix = matrix; }

void DrawPool::setScaleFactor(float scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    setTransform(Matrix3(scale, 0, 0, 0, scale, 0, 0, 0, 1));
}

void DrawPool::translate(float x, float y)
{
    const Matrix3 move(1, 0, x, 0, 1, y, 0, 0, 1);
    setTransform(multiply(move, state().transformMatrix));
}

void DrawPool::rotate(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const Matrix3 rotation(c, -s, 0, s, c, 0, 0, 0, 1);
    setTransform(multiply(rotation, state().transformMatrix));
}

void DrawPool::rotate(int x, int y, float angle)
{
    translate(-x, -y);
    rotate(angle);
    translate(x, y);
}

void DrawPool::scale(float factor)
{
    const Matrix3 scaling(factor, 0, 0, 0, factor, 0, 0, 0, 1);
    setTransform(multiply(scaling, state().transformMatrix));
}

void DrawPool::pushTransformMatrix()
{
    if (m_transformStack.size() >= MaxTransforms) {
        g_logger.warning("DrawPool: transform stack full ({} matrices), push ignored", MaxTransforms);
        return;
    }
    m_transformStack.push_back(state().transformMatrix);
}

void DrawPool::popTransformMatrix()
{
    if (m_transformStack.empty()) {
        g_logger.warning("DrawPool: pop of an empty transform stack ignored");
        return;
    }
    setTransform(m_transformStack.back());
    m_transformStack.pop_back();
}

bool DrawPool::nextState()
{
    if (m_stateIndex + 1u >= MaxStates) {
        g_logger.warning("DrawPool: state stack full ({} states), push ignored", MaxStates);
        return false;
    }
    ++m_stateIndex;
    state() = DrawState();
    return true;
}

bool DrawPool::backState()
{
    if (m_stateIndex == 0) {
        g_logger.warning("DrawPool: pop of the last draw state ignored");
        return false;
    }
    --m_stateIndex;
    m_stateHashStale = true;
    return true;
}

void DrawPool::restoreOnlyOnce()
{
    // Restoring what the draw left unchanged keeps the state's hash.
    DrawState& s = m_states[m_stateIndex];
    bool changed = false;
    const auto restore = [&changed](auto& field, const auto& saved) {
        if (field != saved) {
            field = saved;
            changed = true;
        }
    };
    if (m_onlyOnceFlags & ONLY_ONCE_OPACITY)
        restore(s.opacity, m_savedOpacity);
    if (m_onlyOnceFlags & ONLY_ONCE_BLEND_EQUATION)
        restore(s.blendEquation, m_savedBlendEquation);
    if (m_onlyOnceFlags & ONLY_ONCE_CLIP_RECT)
        restore(s.clipRect, m_savedClipRect);
    if (m_onlyOnceFlags & ONLY_ONCE_COMPOSITION_MODE)
        restore(s.compositionMode, m_savedCompositionMode);
    if (m_onlyOnceFlags & ONLY_ONCE_SHADER) {
        restore(s.shaderProgram, m_savedShaderProgram);
        if (s.action || m_savedShaderAction) {
            s.action = std::move(m_savedShaderAction);
            m_savedShaderAction = nullptr;
            changed = true;
        }
    }
    m_onlyOnceFlags = 0;
    if (changed)
        m_stateHashStale = true;
}
