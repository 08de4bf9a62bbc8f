// The map view's shader: the one set, its fade from one to the next and its uniforms.

#include "mapview.h"

#include <algorithm>
#include <cmath>
#include <future>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/game/statictext.h>
#include <client/things/thingtype.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/shadermanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/platform/inputevent.h>
#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/logger.h>

#include "lightview.h"
#include "map.h"
#include "statictextplacement.h"
#include "tile.h"
#include "mapviewsupport.h"

using namespace mapviewsupport;

void MapView::setShader(const std::string& name, float fadeIn, float fadeOut)
{
    PainterShaderProgramPtr shader = name.empty() ? nullptr : g_shaders.getShader(name);
    if (shader == getShader())
        return;
    const Position camera = m_camera;
    g_graphicsDispatcher.addEvent([weak = weak_from_this(), shader = std::move(shader), fadeIn, fadeOut, camera] {
        const auto self = std::static_pointer_cast<MapView>(weak.lock());
        if (!self)
            return;
        const std::lock_guard guard(self->m_shaderMutex);
        if (fadeOut > 0.0f && self->m_shader) {
            self->m_nextShader = shader;
            self->m_shaderSwitchDone = false;
        } else {
            self->m_shader = shader;
            self->m_nextShader.reset();
            self->m_shaderSwitchDone = true;
        }
        self->m_shaderTimer.restart();
        self->m_fadeInTime = fadeIn;
        self->m_fadeOutTime = fadeOut;
        if (shader)
            self->m_shaderPosition = camera;
    });
}

PainterShaderProgramPtr MapView::getShader() const
{
    const std::lock_guard guard(m_shaderMutex);
    return m_shader;
}

PainterShaderProgramPtr MapView::getNextShader() const
{
    const std::lock_guard guard(m_shaderMutex);
    return m_nextShader;
}

bool MapView::isSwitchingShader() const
{
    const std::lock_guard guard(m_shaderMutex);
    return !m_shaderSwitchDone;
}

void MapView::registerEvents()
{
    DrawPool* pool = mapPool();
    if (!pool)
        return;
    const MapShaderFrame frame{ m_camera, m_srcRect, m_frameBufferRect.size(), m_drawDimension, m_virtualCenter, m_tileSize, m_scale };
    pool->setBeforeDraw([weak = weak_from_this(), frame] {
        const auto self = std::static_pointer_cast<MapView>(weak.lock());
        g_painter->setOpacity(self ? self->applyShaderFade(frame) : 1.0f);
    });
    pool->setAfterDraw([] {
        g_painter->setShaderProgram(nullptr);
        g_painter->setOpacity(1.0f);
    });
}

float MapView::applyShaderFade(const MapShaderFrame& frame)
{
    const std::lock_guard guard(m_shaderMutex);
    float alpha = 1.0f;
    const float elapsed = static_cast<float>(m_shaderTimer.ticksElapsed()) / 1000.0f;
    if (!m_shaderSwitchDone && m_fadeOutTime > 0.0f) {
        alpha = 1.0f - elapsed / m_fadeOutTime;
        if (alpha < 0.0f) {
            m_shader = std::move(m_nextShader);
            m_nextShader.reset();
            m_shaderSwitchDone = true;
            m_shaderTimer.restart();
        }
    }
    if (m_shaderSwitchDone && m_shader && m_fadeInTime > 0.0f)
        alpha = std::min(1.0f, static_cast<float>(m_shaderTimer.ticksElapsed()) / 1000.0f / m_fadeInTime);
    if (m_shader) {
        m_shader->bind();
        setMapUniforms(*m_shader, frame);
        g_painter->setShaderProgram(m_shader.get());
    }
    return alpha;
}

void MapView::setMapUniforms(PainterShaderProgram& shader, const MapShaderFrame& frame) const
{
    const auto width = static_cast<float>(frame.bufferSize.width());
    const auto height = static_cast<float>(frame.bufferSize.height());
    const Rect& src = frame.source;
    const Position& camera = frame.camera;
    const int tileSize = frame.tileSize;
    shader.setUniformValue(ShaderManager::MAP_CENTER_COORD_UNIFORM, static_cast<float>((src.left() + src.right()) / 2) / width,
                           1.0f - static_cast<float>((src.top() + src.bottom()) / 2) / height);
    shader.setUniformValue(ShaderManager::MAP_GLOBAL_COORD_UNIFORM,
                           static_cast<float>(static_cast<int>((camera.x - frame.drawDimension.width() / 2) * tileSize)) / height,
                           static_cast<float>(static_cast<int>((frame.drawDimension.height() / 2 - camera.y) * tileSize)) / height);
    shader.setUniformValue(ShaderManager::MAP_ZOOM_UNIFORM, frame.scale);
    const int walkX = (camera.z + frame.virtualCenter.x + camera.x - m_shaderPosition.z - m_shaderPosition.x) * tileSize;
    const int walkY = (camera.z + frame.virtualCenter.y + camera.y - m_shaderPosition.z - m_shaderPosition.y) * tileSize;
    shader.setUniformValue(ShaderManager::MAP_WALKOFFSET_UNIFORM, static_cast<float>(walkX) / width, -static_cast<float>(walkY) / height);
}
