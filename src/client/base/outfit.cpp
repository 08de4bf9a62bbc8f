#include "outfit.h"

#include <tuple>

namespace
{
    constexpr int PaletteColumns = 19;
    constexpr int PaletteRows = 7;

    // The six-sector rule; with no saturation every channel is the value.
    void hsvToRgb(double hue, double saturation, double value, double& r, double& g, double& b)
    {
        if (saturation == 0) {
            r = g = b = value;
            return;
        }
        const double m = (1 - saturation) * value;
        const double c = value - m;
        if (hue < 1.0 / 6) {
            r = value, g = m + c * hue * 6, b = m;
        } else if (hue < 1.0 / 3) {
            r = m + c * (1.0 / 3 - hue) * 6, g = value, b = m;
        } else if (hue < 1.0 / 2) {
            r = m, g = value, b = m + c * (hue - 1.0 / 3) * 6;
        } else if (hue < 2.0 / 3) {
            r = m, g = m + c * (2.0 / 3 - hue) * 6, b = value;
        } else if (hue < 5.0 / 6) {
            r = m + c * (hue - 2.0 / 3) * 6, g = m, b = value;
        } else {
            r = value, g = m, b = m + c * (1 - hue) * 6;
        }
    }

    float storedChannel(double channel) { return static_cast<float>(static_cast<int>(channel * 255) / 255.0); }
}

Color Outfit::getOutfitColor(uint8_t index)
{
    const int entry = index >= PaletteColumns * PaletteRows ? 0 : index;
    const int column = entry % PaletteColumns;
    const int row = entry / PaletteColumns;

    double hue = 0;
    double saturation = 0;
    double value = 0;
    if (column == 0) {
        value = 1 - static_cast<double>(row) / PaletteRows;
    } else {
        static constexpr double saturations[PaletteRows] = { 0.25, 0.25, 0.5, 0.667, 1.0, 1.0, 1.0 };
        static constexpr double values[PaletteRows] = { 1.0, 0.75, 0.75, 0.75, 1.0, 0.75, 0.5 };
        hue = static_cast<double>(column) / 18;
        saturation = saturations[row];
        value = values[row];
    }
    double r = 0;
    double g = 0;
    double b = 0;
    hsvToRgb(hue, saturation, value, r, g, b);
    return { storedChannel(r), storedChannel(g), storedChannel(b), 1.0f };
}

void Outfit::resetClothes()
{
    setHead(0);
    setBody(0);
    setLegs(0);
    setFeet(0);
    m_mount = 0;
    m_familiar = 0;
    m_wing = 0;
    m_aura = 0;
    m_effect = 0;
    m_shader = "Outfit - Default";
}

bool Outfit::operator==(const Outfit& other) const
{
    const auto fields = [](const Outfit& o) {
        return std::tie(o.m_category, o.m_id, o.m_auxId, o.m_head, o.m_body, o.m_legs, o.m_feet, o.m_addons,
                        o.m_mount, o.m_familiar, o.m_wing, o.m_aura, o.m_effect, o.m_shader);
    };
    return fields(*this) == fields(other);
}
