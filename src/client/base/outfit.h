#pragma once

#include <cstdint>
#include <string>

#include <framework/core/color.h>

// A creature's look. A new outfit shows nothing (category none), every id and
// colour index is 0 and the cached colours are white.
class Outfit
{
public:
    // What the look shows: 0 item, 1 creature, 2 effect, 4 none.
    uint8_t getCategory() const { return m_category; }
    bool isTemp() const { return m_temp; }
    uint16_t getId() const { return m_id; }
    uint16_t getAuxId() const { return m_auxId; }
    uint16_t getMount() const { return m_mount; }
    uint16_t getFamiliar() const { return m_familiar; }
    uint16_t getWing() const { return m_wing; }
    uint16_t getAura() const { return m_aura; }
    uint16_t getEffect() const { return m_effect; }
    const std::string& getShader() const { return m_shader; }
    uint8_t getHead() const { return m_head; }
    uint8_t getBody() const { return m_body; }
    uint8_t getLegs() const { return m_legs; }
    uint8_t getFeet() const { return m_feet; }
    uint8_t getAddons() const { return m_addons; }
    const Color& getHeadColor() const { return m_headColor; }
    const Color& getBodyColor() const { return m_bodyColor; }
    const Color& getLegsColor() const { return m_legsColor; }
    const Color& getFeetColor() const { return m_feetColor; }

private:
    uint8_t m_category{ 4 };
    bool m_temp{ false };
    uint16_t m_id{ 0 };
    uint16_t m_auxId{ 0 };
    uint16_t m_mount{ 0 };
    uint16_t m_familiar{ 0 };
    uint16_t m_wing{ 0 };
    uint16_t m_aura{ 0 };
    uint16_t m_effect{ 0 };
    std::string m_shader;
    uint8_t m_head{ 0 };
    uint8_t m_body{ 0 };
    uint8_t m_legs{ 0 };
    uint8_t m_feet{ 0 };
    uint8_t m_addons{ 0 };
    Color m_headColor{ Color::white };
    Color m_bodyColor{ Color::white };
    Color m_legsColor{ Color::white };
    Color m_feetColor{ Color::white };
};
