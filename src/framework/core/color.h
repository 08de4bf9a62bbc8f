#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

// An RGBA colour: four float channels (nominally 0.0 to 1.0) and the packed
// 32-bit form (red in the low byte, alpha in the high byte), kept in step.
class Color
{
public:
    constexpr Color() = default;
    constexpr Color(int r, int g, int b, int a = 255)
        : m_r(r / 255.0f), m_g(g / 255.0f), m_b(b / 255.0f), m_a(a / 255.0f) { updateRgba(); }
    constexpr Color(float r, float g, float b, float a = 1.0f) : m_r(r), m_g(g), m_b(b), m_a(a) { updateRgba(); }
    constexpr explicit Color(uint32_t rgba) { setRGBA(rgba); }
    // Reads the text with the colour reader; white when nothing is recognised.
    explicit Color(std::string_view text);

    constexpr float r() const { return m_r; }
    constexpr float g() const { return m_g; }
    constexpr float b() const { return m_b; }
    constexpr float a() const { return m_a; }
    constexpr uint32_t rgba() const { return m_rgba; }

    constexpr void setRed(float r) { m_r = r; updateRgba(); }
    constexpr void setGreen(float g) { m_g = g; updateRgba(); }
    constexpr void setBlue(float b) { m_b = b; updateRgba(); }
    // The other bytes of the packed form stay as they are: fading a colour
    // repacks one channel, not four.
    constexpr void setAlpha(float a)
    {
        m_a = a;
        m_rgba = (m_rgba & 0x00FFFFFFu) | channelByte(a) << 24;
    }
    constexpr void setRGBA(uint32_t rgba)
    {
        m_r = static_cast<float>(rgba & 0xFF) / 255.0f;
        m_g = static_cast<float>((rgba >> 8) & 0xFF) / 255.0f;
        m_b = static_cast<float>((rgba >> 16) & 0xFF) / 255.0f;
        m_a = static_cast<float>((rgba >> 24) & 0xFF) / 255.0f;
        updateRgba();
    }

    constexpr void updateRgba()
    {
        m_rgba = channelByte(m_r) | channelByte(m_g) << 8 | channelByte(m_b) << 16 | channelByte(m_a) << 24;
    }

    // Hue in degrees (taken modulo 360), saturation and lightness clamped to 0-1;
    // results 0-255.
    static void hslToRgb(double hue, double saturation, double lightness, int& r, int& g, int& b);
    // An entry of the 216-colour cube (six levels a channel) scaled by the
    // factor; any colour outside 1 to 215 is fully transparent.
    static Color fromEightBit(uint8_t color, float factor);

    constexpr bool operator==(const Color& other) const
    {
        return m_r == other.m_r && m_g == other.m_g && m_b == other.m_b && m_a == other.m_a;
    }

    static const Color alpha, black, white, red, darkRed, green, darkGreen, blue, darkBlue, pink, darkPink, yellow,
        darkYellow, teal, darkTeal, gray, darkGray, lightGray, orange;

private:
    // channel × 255 in single precision, truncated, low 8 bits; no clamping.
    // Products too large for an integer (and NaN) have no low bits left: 0.
    static constexpr uint32_t channelByte(float channel)
    {
        const float product = channel * 255.0f;
        if (!(product > -9.0e18f && product < 9.0e18f))
            return 0;
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(product)) & 0xFF);
    }

    float m_r = 1.0f;
    float m_g = 1.0f;
    float m_b = 1.0f;
    float m_a = 1.0f;
    uint32_t m_rgba = 0xFFFFFFFF;
};

inline constexpr Color Color::alpha{ 0, 0, 0, 0 };
inline constexpr Color Color::black{ 0, 0, 0, 255 };
inline constexpr Color Color::white{ 255, 255, 255, 255 };
inline constexpr Color Color::red{ 255, 0, 0, 255 };
inline constexpr Color Color::darkRed{ 128, 0, 0, 255 };
inline constexpr Color Color::green{ 0, 255, 0, 255 };
inline constexpr Color Color::darkGreen{ 0, 128, 0, 255 };
inline constexpr Color Color::blue{ 0, 0, 255, 255 };
inline constexpr Color Color::darkBlue{ 0, 0, 128, 255 };
inline constexpr Color Color::pink{ 255, 0, 255, 255 };
inline constexpr Color Color::darkPink{ 128, 0, 128, 255 };
inline constexpr Color Color::yellow{ 255, 255, 0, 255 };
inline constexpr Color Color::darkYellow{ 128, 128, 0, 255 };
inline constexpr Color Color::teal{ 0, 255, 255, 255 };
inline constexpr Color Color::darkTeal{ 0, 128, 128, 255 };
inline constexpr Color Color::gray{ 160, 160, 160, 255 };
inline constexpr Color Color::darkGray{ 128, 128, 128, 255 };
inline constexpr Color Color::lightGray{ 192, 192, 192, 255 };
inline constexpr Color Color::orange{ 255, 140, 0, 255 };

// "#" and eight lowercase hexadecimal digits: red, green, blue, alpha.
std::ostream& operator<<(std::ostream& out, const Color& color);
// Reads one colour from the stream's position; leaves the colour and the stream
// as they were when the text is not a colour.
std::istream& operator>>(std::istream& in, Color& color);
