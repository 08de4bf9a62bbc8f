#pragma once

#include <cstdint>
#include <string>

#include <framework/core/color.h>

// A creature's look. A new outfit shows nothing (category none), every id and
// colour index is 0 and the cached colours are white.
class Outfit
{
public:
    // The outfit palette: 19 hues by 7 shades, a grey ramp in the first
    // column; an index from 133 up is white (index 0).
    static Color getOutfitColor(uint8_t index);

    void setCategory(uint8_t category) { m_category = category; }
    void setTemp(bool temp) { m_temp = temp; }
    void setId(uint16_t id) { m_id = id; }
    void setAuxId(uint16_t id) { m_auxId = id; }
    void setMount(uint16_t mount) { m_mount = mount; }
    void setFamiliar(uint16_t familiar) { m_familiar = familiar; }
    void setWing(uint16_t wing) { m_wing = wing; }
    void setAura(uint16_t aura) { m_aura = aura; }
    void setEffect(uint16_t effect) { m_effect = effect; }
    void setShader(const std::string& shader) { m_shader = shader; }
    void setAddons(uint8_t addons) { m_addons = addons; }
    // Each keeps its part's cached colour equal to the palette's.
    void setHead(uint8_t head) { setPart(m_head, m_headColor, head); }
    void setBody(uint8_t body) { setPart(m_body, m_bodyColor, body); }
    void setLegs(uint8_t legs) { setPart(m_legs, m_legsColor, legs); }
    void setFeet(uint8_t feet) { setPart(m_feet, m_feetColor, feet); }
    // The clothes and the five ids back to 0, the default shader.
    void resetClothes();

    bool hasMount() const { return m_mount > 0; }
    bool isItem() const { return m_category == 0; }
    bool isCreature() const { return m_category == 1; }
    bool isEffect() const { return m_category == 2; }
    bool isInvalid() const { return m_category == 4; }

    // The cached colours do not take part.
    bool operator==(const Outfit& other) const;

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
    static void setPart(uint8_t& index, Color& color, uint8_t value)
    {
        if (index == value)
            return;
        index = value;
        color = getOutfitColor(value);
    }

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
