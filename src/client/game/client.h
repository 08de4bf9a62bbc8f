#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The game client (g_client): the drawing factors the scripts tune.
class Client
{
public:
    // Effects record the source they came from; the factor goes by it.
    static constexpr int EffectSourceCount = 5;

    Client();

    // 1.0 for a source outside 0 to 4.
    float getEffectAlpha(int source) const;
    float getMissileAlpha() const { return m_missileAlpha; }

    void setEffectAlpha(float alpha) { setOwnSpellEffectAlpha(alpha); }
    void setOwnSpellEffectAlpha(float alpha) { m_effectAlpha[1] = alpha; }
    void setOtherPlayerSpellEffectAlpha(float alpha) { m_effectAlpha[2] = alpha; }
    void setCreatureSpellEffectAlpha(float alpha) { m_effectAlpha[3] = alpha; }
    void setBossAreaCreatureEffectAlpha(float alpha) { m_effectAlpha[4] = alpha; }
    void setMissileAlpha(float alpha) { m_missileAlpha = alpha; }

private:
    std::array<float, EffectSourceCount> m_effectAlpha;
    float m_missileAlpha = 1.0f;
};

extern Client g_client;
