#include "color.h"

#include <framework/core/initorder.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <framework/stdext/hex.h>
#include <framework/stdext/string.h>

#include "csscolors.h"

namespace
{
    struct NamedColor
    {
        std::string_view name;
        const Color* color;
    };

    // Tried before the CSS keywords, case-sensitively, so these program colours
    // win over CSS values of the same name.
    const std::array<NamedColor, 19> namedColors BRISQUEL_INIT_ORDER(InitOrder::ColorConstants){ {
        { "alpha", &Color::alpha },         { "black", &Color::black },         { "white", &Color::white },
        { "red", &Color::red },             { "darkRed", &Color::darkRed },     { "green", &Color::green },
        { "darkGreen", &Color::darkGreen }, { "blue", &Color::blue },           { "darkBlue", &Color::darkBlue },
        { "pink", &Color::pink },           { "darkPink", &Color::darkPink },   { "yellow", &Color::yellow },
        { "darkYellow", &Color::darkYellow }, { "teal", &Color::teal },         { "darkTeal", &Color::darkTeal },
        { "gray", &Color::gray },           { "darkGray", &Color::darkGray },   { "lightGray", &Color::lightGray },
        { "orange", &Color::orange },
    } };

    bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

    // A leading integer as the standard string-to-int reads it (white space, sign,
    // digits, the rest ignored); none when there is no number or it leaves 32 bits.
    std::optional<int> readInt(const std::string& piece)
    {
        size_t pos = 0;
        while (pos < piece.size() && stdext::isSpace(piece[pos]))
            ++pos;
        bool negative = false;
        if (pos < piece.size() && (piece[pos] == '+' || piece[pos] == '-'))
            negative = piece[pos++] == '-';
        const size_t digitsStart = pos;
        int64_t value = 0;
        while (pos < piece.size() && piece[pos] >= '0' && piece[pos] <= '9') {
            value = value * 10 + (piece[pos] - '0');
            if (value > int64_t{ INT32_MAX } + 1)
                return std::nullopt;
            ++pos;
        }
        if (pos == digitsStart)
            return std::nullopt;
        value = negative ? -value : value;
        if (value > INT32_MAX)
            return std::nullopt;
        return static_cast<int>(value);
    }

    // A leading floating-point number as the standard string-to-double reads it;
    // none when there is no number, it is out of range, or it is not a number.
    std::optional<double> readDouble(const std::string& piece)
    {
        const char* begin = piece.c_str();
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(begin, &end);
        if (end == begin || errno == ERANGE || std::isnan(value))
            return std::nullopt;
        return value;
    }

    int roundToByte(double value) { return static_cast<int>(std::clamp(std::round(value), 0.0, 255.0)); }

    bool endsWithPercent(const std::string& piece) { return !piece.empty() && piece.back() == '%'; }

    std::optional<int> readPercentOfByte(const std::string& piece)
    {
        const auto percent = readDouble(piece.substr(0, piece.size() - 1));
        if (!percent)
            return std::nullopt;
        return roundToByte(*percent * 255.0 / 100.0);
    }

    std::optional<int> readChannel(const std::string& piece)
    {
        if (endsWithPercent(piece))
            return readPercentOfByte(piece);
        const auto value = readInt(piece);
        if (!value)
            return std::nullopt;
        return std::clamp(*value, 0, 255);
    }

    // 1 means 1 of 255, while 1.0 means opaque.
    std::optional<int> readAlpha(const std::string& piece)
    {
        if (endsWithPercent(piece))
            return readPercentOfByte(piece);
        if (piece.find_first_of(".eE") != std::string::npos) {
            const auto value = readDouble(piece);
            if (!value)
                return std::nullopt;
            return roundToByte(std::clamp(*value, 0.0, 1.0) * 255.0);
        }
        return readChannel(piece);
    }

    std::optional<double> readUnitFraction(const std::string& piece)
    {
        auto value = readDouble(piece);
        if (!value)
            return std::nullopt;
        if (endsWithPercent(piece))
            *value /= 100.0;
        return value;
    }

    double clampUnit(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

    double hueToChannel(double p, double q, double t)
    {
        if (t < 0.0)
            t += 1.0;
        if (t > 1.0)
            t -= 1.0;
        if (t < 1.0 / 6.0)
            return p + (q - p) * 6.0 * t;
        if (t < 1.0 / 2.0)
            return q;
        if (t < 2.0 / 3.0)
            return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
        return p;
    }

    // The pieces between the first "(" and the last ")", split at every ",";
    // none when a bracket is missing or nothing stands between them.
    std::optional<std::vector<std::string>> functionArguments(const std::string& text)
    {
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close <= open + 1)
            return std::nullopt;
        std::vector<std::string> pieces;
        size_t start = open + 1;
        while (true) {
            const auto comma = text.find(',', start);
            if (comma == std::string::npos || comma > close) {
                pieces.emplace_back(text.substr(start, close - start));
                break;
            }
            pieces.emplace_back(text.substr(start, comma - start));
            start = comma + 1;
        }
        return pieces;
    }

    struct Rgba
    {
        int r, g, b, a;
    };

    std::optional<Rgba> readRgbFunction(const std::vector<std::string>& pieces)
    {
        const auto r = readChannel(pieces[0]);
        const auto g = readChannel(pieces[1]);
        const auto b = readChannel(pieces[2]);
        const auto a = pieces.size() == 4 ? readAlpha(pieces[3]) : std::optional<int>(255);
        if (!r || !g || !b || !a)
            return std::nullopt;
        return Rgba{ *r, *g, *b, *a };
    }

    std::optional<Rgba> readHslFunction(const std::vector<std::string>& pieces)
    {
        const auto hue = readDouble(pieces[0]);
        const auto saturation = readUnitFraction(pieces[1]);
        const auto lightness = readUnitFraction(pieces[2]);
        const auto a = pieces.size() == 4 ? readAlpha(pieces[3]) : std::optional<int>(255);
        if (!hue || !std::isfinite(*hue) || !saturation || !lightness || !a)
            return std::nullopt;
        Rgba rgba{ 0, 0, 0, *a };
        Color::hslToRgb(*hue, *saturation, *lightness, rgba.r, rgba.g, rgba.b);
        return rgba;
    }

    // rgb(), rgba(), hsl() and hsla() with white space already removed.
    std::optional<Rgba> readColorFunction(const std::string& text)
    {
        const bool rgba = startsWith(text, "rgba(");
        const bool hsla = startsWith(text, "hsla(");
        const bool rgb = rgba || startsWith(text, "rgb(");
        const bool hsl = hsla || startsWith(text, "hsl(");
        if (!rgb && !hsl)
            return std::nullopt;
        const auto pieces = functionArguments(text);
        if (!pieces || pieces->size() != ((rgba || hsla) ? 4u : 3u))
            return std::nullopt;
        return rgb ? readRgbFunction(*pieces) : readHslFunction(*pieces);
    }

    void setChannels(Color& color, const Rgba& value) { color = Color(value.r, value.g, value.b, value.a); }

    // Puts the stream back to where the unrecognised text began.
    void rewind(std::istream& in, std::istream::pos_type start, size_t consumed)
    {
        in.clear();
        if (start != std::istream::pos_type(-1))
            in.seekg(start);
        else
            in.seekg(-static_cast<std::streamoff>(consumed), std::ios_base::cur);
    }

    void readHexColor(std::istream& in, Color& color)
    {
        const auto start = in.tellg();
        in.get();
        std::string word;
        in >> word;
        const size_t readLength = word.size();
        if (word.size() == 3 || word.size() == 4) {
            std::string expanded;
            for (const char c : word)
                expanded.append(2, c);
            word = std::move(expanded);
        }
        if (word.size() != 6 && word.size() != 8) {
            rewind(in, start, readLength + 1);
            return;
        }
        const auto channel = [&](size_t index) {
            return static_cast<int>(stdext::fromHex(std::string_view(word).substr(index * 2, 2)));
        };
        const int r = channel(0);
        const int g = channel(1);
        const int b = channel(2);
        const int a = word.size() == 8 ? channel(3) : 255;
        color = Color(r, g, b, a);
    }
}

namespace
{
    bool isStreamSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    // Each byte's channel value, as Color(int, int, int, int) divides it: a
    // colour read from its bytes is the same colour, without four divisions
    // and the packing it would redo. Packing such a channel again gives back
    // its byte, so the packed form is the bytes themselves.
    constexpr std::array<float, 256> byteChannels = [] {
        std::array<float, 256> channels{};
        for (int i = 0; i < 256; ++i)
            channels[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return channels;
    }();

    uint32_t packBytes(int r, int g, int b, int a)
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
    }

    // The colour reader's answer for the common forms (hex words, program
    // colour names, CSS keywords) without a stream, as its packed bytes;
    // false for the forms left to it (functions, damaged hex words, white
    // space after "#").
    bool readDirect(std::string_view text, uint32_t& rgba)
    {
        if (!text.empty() && text.front() == '#') {
            size_t end = 1;
            while (end < text.size() && !isStreamSpace(text[end]))
                ++end;
            const std::string_view word = text.substr(1, end - 1);
            const size_t length = word.size();
            if (length != 3 && length != 4 && length != 6 && length != 8)
                return false;
            int digits[8];
            for (size_t i = 0; i < length; ++i) {
                if ((digits[i] = stdext::hexDigitValue(word[i])) < 0)
                    return false;
            }
            const bool shortForm = length <= 4;
            const auto channel = [&](size_t index) {
                return shortForm ? digits[index] * 17 : digits[index * 2] * 16 + digits[index * 2 + 1];
            };
            const bool withAlpha = length == 4 || length == 8;
            rgba = packBytes(channel(0), channel(1), channel(2), withAlpha ? channel(3) : 255);
            return true;
        }

        size_t start = 0;
        while (start < text.size() && isStreamSpace(text[start]))
            ++start;
        size_t end = start;
        while (end < text.size() && !isStreamSpace(text[end]))
            ++end;
        const std::string_view word = text.substr(start, end - start);
        rgba = Color::white.rgba();
        if (word.empty())
            return true;
        if (startsWith(word, "rgb(") || startsWith(word, "rgba(") || startsWith(word, "hsl(") || startsWith(word, "hsla("))
            return false;
        // The program colours are made from bytes, so their packed form is exact.
        for (const auto& named : namedColors) {
            if (word == named.name) {
                rgba = named.color->rgba();
                return true;
            }
        }
        char keyword[64];
        if (word.size() > sizeof(keyword))
            return false;
        for (size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            keyword[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        if (const auto packed = CssColors::find(std::string_view(keyword, word.size())))
            rgba = *packed;
        return true;
    }
}

Color::Color(std::string_view text)
{
    uint32_t rgba = 0;
    if (readDirect(text, rgba)) {
        m_r = byteChannels[rgba & 0xFF];
        m_g = byteChannels[(rgba >> 8) & 0xFF];
        m_b = byteChannels[(rgba >> 16) & 0xFF];
        m_a = byteChannels[rgba >> 24];
        m_rgba = rgba;
        return;
    }
    std::istringstream in{ std::string(text) };
    in >> *this;
    updateRgba();
}

void Color::hslToRgb(double hue, double saturation, double lightness, int& r, int& g, int& b)
{
    double h = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0.0;
    if (h < 0.0)
        h += 360.0;
    const double s = clampUnit(saturation);
    const double l = clampUnit(lightness);

    double red = l, green = l, blue = l;
    if (s != 0.0) {
        const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
        const double p = 2.0 * l - q;
        const double t = h / 360.0;
        red = hueToChannel(p, q, t + 1.0 / 3.0);
        green = hueToChannel(p, q, t);
        blue = hueToChannel(p, q, t - 1.0 / 3.0);
    }
    r = roundToByte(red * 255.0);
    g = roundToByte(green * 255.0);
    b = roundToByte(blue * 255.0);
}

std::ostream& operator<<(std::ostream& out, const Color& color)
{
    static constexpr char digits[] = "0123456789abcdef";
    char text[10] = { '#' };
    const float channels[] = { color.r(), color.g(), color.b(), color.a() };
    for (int i = 0; i < 4; ++i) {
        const double product = static_cast<double>(channels[i]) * 255.0;
        const unsigned byte = (product > -9.0e18 && product < 9.0e18)
                                  ? static_cast<unsigned>(static_cast<uint64_t>(static_cast<int64_t>(product)) & 0xFF)
                                  : 0u;
        text[1 + i * 2] = digits[byte >> 4];
        text[2 + i * 2] = digits[byte & 0xF];
    }
    out.write(text, 9);
    out << std::dec;
    out.fill(' ');
    return out;
}

std::istream& operator>>(std::istream& in, Color& color)
{
    if (in.peek() == '#') {
        readHexColor(in, color);
        return in;
    }

    in >> std::ws;
    const auto start = in.tellg();
    std::string word;
    in >> word;
    if (word.empty())
        return in;
    size_t consumed = word.size();

    // An rgb() form written with spaces after its commas arrives in several words.
    const bool isFunction = startsWith(word, "rgb(") || startsWith(word, "rgba(") || startsWith(word, "hsl(") ||
                            startsWith(word, "hsla(");
    if (isFunction && word.find(')') == std::string::npos) {
        std::string rest;
        std::getline(in, rest, ')');
        consumed += rest.size() + 1;
        word += rest;
        word += ')';
    }

    for (const auto& named : namedColors) {
        if (word == named.name) {
            color = *named.color;
            return in;
        }
    }

    std::string compact = word;
    stdext::eraseWhiteSpaces(compact);
    if (const auto value = readColorFunction(compact)) {
        setChannels(color, *value);
        in >> std::ws;
        return in;
    }

    std::string keyword = word;
    for (char& c : keyword)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (const auto packed = CssColors::find(keyword)) {
        color = Color(*packed);
        return in;
    }

    rewind(in, start, consumed);
    return in;
}

Color Color::fromEightBit(uint8_t color, float factor)
{
    if (color < 1 || color > 215)
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    const auto level = [factor](int step) { return static_cast<float>(static_cast<int>(step * 51 * factor)) / 255.0f; };
    return { level(color / 36 % 6), level(color / 6 % 6), level(color % 6), 1.0f };
}
