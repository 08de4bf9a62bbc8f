// A creature's information: the name and its shader, the health bar's colour
// and fill, the marks (skull, shield and its blinking, emblem, type, icon,
// typing, the icon list), the text under it, the widget drawn in their
// place, and where all of it hangs above the creature.
#include "creature.h"

#include <cmath>

#include <client/base/gamefeatures.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/shadermanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/ui/uiwidget.h>

#include "creatureicons.h"
#include "creatureshared.h"
#include "mapinterface.h"
#include "mappositioninfo.h"
#include "statictext.h"

using creatureshared::loadTexture;

namespace
{
    const Color CoveredColor(96, 96, 96);
    const Color HealthyNpcColor(102, 204, 255);
}

void Creature::setInformationColorByHealth()
{
    struct Band
    {
        uint8_t from;
        Color color;
    };
    static const Band bands[] = {
        { 93, Color(0, 188, 0) },   { 61, Color(80, 161, 80) }, { 31, Color(161, 161, 0) },
        { 9, Color(191, 10, 10) }, { 4, Color(145, 15, 15) }, { 0, Color(133, 12, 12) },
    };
    for (const Band& band : bands)
        if (m_state.healthPercent >= band.from) {
            m_informationColor = band.color;
            return;
        }
}

void Creature::setNameShader(const std::string& name)
{
    m_nameShader = name;
}

void Creature::setIcons(const std::vector<Icon>& list)
{
    CreatureIcons& record = icons();
    record.textures.clear();
    if (&list != &record.list)
        record.list = list;
    for (const Icon& icon : record.list)
        callLuaField("onIconsChange", icon.first, icon.second, icon.count);
}

std::vector<Creature::Icon> Creature::getIcons() const { return m_icons ? m_icons->list : std::vector<Icon>{}; }

CreatureIcons& Creature::icons()
{
    if (!m_icons) {
        m_icons = std::make_unique<CreatureIcons>();
        m_icons->countText.setFont(g_gameConfig.getStaticTextFont());
        m_icons->countText.setAlign(BitmapFont::AlignHorizontalCenter | BitmapFont::AlignVerticalCenter);
    }
    return *m_icons;
}

// Worked out at each call: keeping it bought nothing on the creature draw
// benchmark (317 us a frame of 1,000 creatures with and without) nor on the
// game screen's walk.
Point Creature::informationDisplacement() const
{
    if (m_outfit.isEffect())
        return { 8, 8 };
    if (m_outfit.isItem())
        return { 0, 0 };
    if (const ThingType* mount = getMountThingType())
        return { mount->getDisplacementX(), mount->getDisplacementY() };
    if (const ThingType* type = getThingType())
        return { type->getDisplacementX(), type->getDisplacementY() };
    return { 0, 0 };
}

void Creature::setWidgetInformation(const UIWidgetPtr& widget)
{
    if (widget == m_widgetInformation)
        return;
    if (m_widgetInformation && !m_widgetInformation->isDestroyed() && g_mapInterface)
        g_mapInterface->removeAttachedWidgetFromObject(m_widgetInformation);
    m_widgetInformation = widget;
    if (!widget)
        return;
    widget->setDraggable(false);
    if (g_mapInterface)
        g_mapInterface->addAttachedWidgetToObject(widget, asLuaObject());
}

void Creature::setSkullTexture(const std::string& path) { m_skullTexture = loadTexture(path); }
void Creature::setEmblemTexture(const std::string& path) { m_emblemTexture = loadTexture(path); }
void Creature::setTypeTexture(const std::string& path) { m_typeTexture = loadTexture(path); }
void Creature::setIconTexture(const std::string& path) { m_iconTexture = loadTexture(path); }
void Creature::setTypingIconTexture(const std::string& path) { m_typingIconTexture = loadTexture(path); }

void Creature::setIconsTexture(const std::string& path, const Rect& clip, uint16_t count)
{
    icons().textures.push_back({ loadTexture(path), clip, count });
}

void Creature::setShieldTexture(const std::string& path, bool blink)
{
    m_shieldTexture = loadTexture(path);
    m_showShieldTexture = true;
    if (blink && !m_shieldBlink)
        g_dispatcher.scheduleEvent([self = sharedFromThis<Creature>()] { self->updateShield(); }, g_gameConfig.getShieldBlinkTicks());
    m_shieldBlink = blink;
}

void Creature::updateShield()
{
    m_showShieldTexture = !m_showShieldTexture;
    if (m_state.shield != 0) {
        if (m_shieldBlink)
            g_dispatcher.scheduleEvent([self = sharedFromThis<Creature>()] { self->updateShield(); }, g_gameConfig.getShieldBlinkTicks());
        else
            m_showShieldTexture = true;
    } else if (!m_shieldBlink) {
        m_showShieldTexture = true;
    }
}

void Creature::setText(const std::string& text, const Color& color)
{
    if (!m_text)
        m_text = std::make_shared<StaticText>();
    m_text->setText(text);
    m_text->setColor(color);
}

std::string Creature::getText() const { return m_text ? m_text->getText() : std::string(); }

inline Point Creature::informationAnchor(const MapPositionInfo& info, const Point& dest)
{
    Point offset = m_walkOffset + Point(16, -2);
    if (!g_gameFeatures.getFeature(Bsq::GameNegativeOffset))
        offset -= informationDisplacement();
    if (g_mapInterface) {
        const int elevation = getDrawElevation();
        offset -= Point(elevation, elevation);
    }
    if (m_jumpOffset != PointF())
        offset -= Point(static_cast<int>(std::round(m_jumpOffset.x)), static_cast<int>(std::round(m_jumpOffset.y)));
    const float scale = info.scaleFactor;
    return { static_cast<int>((static_cast<int>(offset.x * scale) + (dest.x - info.drawOffset.x)) * info.horizontalStretchFactor) + info.rect.left(),
             static_cast<int>((static_cast<int>(offset.y * scale) + (dest.y - info.drawOffset.y)) * info.verticalStretchFactor) + info.rect.top() };
}

inline const Color& Creature::informationFillColor() const
{
    if (m_state.covered)
        return CoveredColor;
    if (m_state.healthPercent == 100 && g_gameFeatures.getFeature(Bsq::GameBlueNpcNameColor) && isNpc())
        return HealthyNpcColor;
    return m_informationColor;
}

inline bool Creature::informationSmooth() const
{
    const BitmapFont* font = m_name.getFont().get();
    if (!font)
        return false;
    const Texture* sheet = font->getTexture().get();
    return sheet && sheet->isSmooth();
}

inline bool Creature::mayHaveInformationMarks() const
{
    // Whether any may be drawn; drawInformationMarks asks the rest.
    return m_state.hasMarks() || m_icons || m_text;
}

void Creature::drawInformation(const MapPositionInfo& info, const Point& dest, uint32_t flags)
{
    if (m_state.type == Bsq::CreatureTypeWithoutInformation || m_state.healthPercent == 0 || (flags & (DrawBars | DrawNames | DrawManaBar | DrawHarmony)) == 0 ||
        !canBeSeen())
        return;
    if (!info.isInRange(getPosition()))
        return;
    if (g_gameConfig.isDrawingInformationByWidget()) {
        if (m_widgetInformation) {
            const DrawPoolType previous = DrawPoolManager::getCurrentType();
            DrawPoolManager::select(DrawPoolType::FOREGROUND);
            m_widgetInformation->draw(m_widgetInformation->getRect(), DrawPoolType::FOREGROUND);
            DrawPoolManager::select(previous);
        }
        return;
    }

    DrawPoolManager::select(DrawPoolType::CREATURE_INFORMATION);
    DrawPool* pool = g_atlas.getCurrentPool();

    const float scale = info.scaleFactor;
    const Point anchor = informationAnchor(info, dest);
    int cx = anchor.x;
    int cy = anchor.y;
    const Color fillColor = informationFillColor();

    const Size nameSize = m_name.getTextSize();
    const bool cropAdjusted = g_gameConfig.isAdjustCreatureInformationBasedCropSize();
    const int nameDistance = cropAdjusted ? getExactSize() : 12;
    const int crop = cropAdjusted ? nameDistance - nameSize.height() : 0;

    // The scale magnifies everything drawn here, so the anchor is divided by it.
    const float informationScale = g_app.getCreatureInformationScale();
    const bool scaled = informationScale != 1.0f;
    const float previousScale = pool->getScale();
    if (scaled) {
        cx = static_cast<int>(cx - (1 - 1 / informationScale) * cx);
        cy = static_cast<int>(cy - (1 - 1 / informationScale) * cy);
        pool->setScaleFactor(informationScale);
    }

    const int barLeft = static_cast<int>(cx - 15.5);
    Rect bar = Rect::fromEdges(barLeft, cy - crop, barLeft + 30, cy - crop + 3);
    const int nameLeft = static_cast<int>(cx - nameSize.width() * 0.5);
    Rect name = Rect::fromEdges(nameLeft, cy - nameDistance, nameLeft + nameSize.width() - 1, cy - nameDistance + nameSize.height() - 1);
    if (bar.top() - name.bottom() < 2) {
        bar.setTop(name.bottom() + 2);
        bar.setBottom(name.bottom() + 5);
    }
    if (!scaled) {
        bar.bind(info.rect);
        name.bind(info.rect);
    }
    // Against the view's top or bottom edge the two part by a margin.
    const auto margin = [&] {
        const auto margin8 = static_cast<uint8_t>(static_cast<int>(scale * 12));
        return isLocalPlayer() ? static_cast<int>(2 * scale * margin8) : margin8;
    };
    if (name.top() == info.rect.top())
        bar.moveTo(bar.left(), name.top() + margin());
    if (bar.bottom() == info.rect.bottom())
        name.moveTo(name.left(), bar.top() - margin());

    const bool bars = (flags & DrawBars) && (g_gameFeatures.getClientVersion() < 1100 || !isNpc());
    const bool names = (flags & DrawNames) != 0;
    const int fill = bars ? informationFill() : 0;
    const bool smooth = bars && informationSmooth();
    if (bars)
        m_healthBar.draw(bar, fill, fillColor, !scaled, smooth);
    if (names) {
        const PainterShaderProgramPtr shader = m_nameShader.empty() ? nullptr : g_shaders.getShader(m_nameShader);
        if (shader)
            pool->setShaderProgram(shader);
        m_name.draw(name, fillColor);
        if (shader)
            pool->setShaderProgram(nullptr);
    }
    if (mayHaveInformationMarks())
        drawInformationMarks(bar, name, Point(cx, cy), nameSize, names);

    if (scaled)
        pool->setScaleFactor(previousScale);
    DrawPoolManager::select(DrawPoolType::MAP);
}

void Creature::drawInformationMarks(const Rect& bar, const Rect& name, const Point& anchor, const Size& nameSize, bool names)
{
    const int cx = anchor.x;
    const int cy = anchor.y;
    if (names && m_text && m_text->hasText()) {
        const Size textSize = m_text->getCachedText().getTextSize();
        const int left = static_cast<int>(cx - textSize.width() * 0.5);
        const Rect textRect = Rect::fromEdges(left, cy + 15, left + textSize.width() - 1, cy + 14 + textSize.height());
        m_text->drawText(Point((textSize.width() - 1 + 2 * left) / 2, (2 * cy + 29 + textSize.height()) / 2), textRect);
    }

    const int left = bar.left();
    const int base = bar.top();
    const auto drawMark = [](const TexturePtr& texture, int x, int y) {
        if (texture)
            g_atlas.addTexturedRect(Rect(Point(x, y), texture->getSize()), texture);
    };
    if (m_state.skull != 0)
        drawMark(m_skullTexture, static_cast<int>(left + 27.5), base + 5);
    if (m_state.shield != 0 && m_showShieldTexture)
        drawMark(m_shieldTexture, static_cast<int>(left + 15.5), base + 5);
    if (m_state.emblem != 0)
        drawMark(m_emblemTexture, static_cast<int>(left + 27.5), base + 16);
    if (m_state.type != Bsq::CreatureTypeNone)
        drawMark(m_typeTexture, static_cast<int>(left + 39.5), base + 16);
    if (m_state.icon != 0)
        drawMark(m_iconTexture, static_cast<int>(left + 27.5), base + 5);
    if (g_gameConfig.isDrawingTyping() && m_state.typing)
        drawMark(m_typingIconTexture, static_cast<int>(nameSize.width() * 0.5 + cx + 2), name.top() - 4);

    if (m_icons && g_gameFeatures.getClientVersion() >= 1281) {
        int drawn = 0;
        for (const IconTexture& icon : m_icons->textures) {
            if (!icon.texture)
                continue;
            const int y = base + 14 * drawn++;
            const Rect destRect(Point(static_cast<int>(left + 27.5), y + 5), icon.clip.size());
            g_atlas.addTexturedRect(destRect, icon.texture, icon.clip);
            if (icon.count == 0)
                continue;
            m_icons->countText.setText(std::to_string(icon.count));
            const Size countSize = m_icons->countText.getTextSize();
            const int textLeft = destRect.left() + 2 + icon.clip.width();
            const int textTop = y + (destRect.bottom() - countSize.height() - destRect.top() + 1) / 2 + 5;
            m_icons->countText.draw(Rect::fromEdges(textLeft, textTop, destRect.right() + 1 + countSize.width(), textTop + countSize.height() + 4),
                                    Color::white);
        }
    }
}
