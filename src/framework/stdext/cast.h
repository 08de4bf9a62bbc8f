#pragma once

#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "exception.h"

// Strict conversions between text and values. A failed cast reports false and
// leaves the result untouched; castOrThrow turns that into cast_exception.
namespace stdext
{
    namespace detail
    {
        inline bool onlyChars(std::string_view in, std::string_view allowed)
        {
            return in.find_first_not_of(allowed) == std::string_view::npos;
        }

        // A minus sign, when present, may only be the first character.
        inline bool minusOnlyFirst(std::string_view in)
        {
            const auto minus = in.rfind('-');
            return minus == std::string_view::npos || minus == 0;
        }

        inline bool isIntegerText(std::string_view in)
        {
            return onlyChars(in, "-0123456789") && minusOnlyFirst(in);
        }

        inline bool isDecimalText(std::string_view in)
        {
            if (!onlyChars(in, "-0123456789.") || !minusOnlyFirst(in))
                return false;
            const auto point = in.find('.');
            if (point == std::string_view::npos)
                return true;
            return point != 0 && point != in.size() - 1 && in.find('.', point + 1) == std::string_view::npos;
        }

        // Round-to-nearest narrowing; finite values beyond the float range become
        // the largest float or infinity instead of an undefined conversion.
        inline float narrowToFloat(double value)
        {
            constexpr double largest = std::numeric_limits<float>::max();
            constexpr double overflowFrom = largest + 0x1p103;  // half a unit in the last place above it
            const double magnitude = value < 0 ? -value : value;
            if (magnitude <= largest || magnitude != magnitude)
                return static_cast<float>(value);
            const float clamped = magnitude < overflowFrom ? std::numeric_limits<float>::max()
                                                           : std::numeric_limits<float>::infinity();
            return value < 0 ? -clamped : clamped;
        }

        template<typename T>
        inline constexpr bool isText = std::is_same_v<std::decay_t<T>, std::string> ||
                                       std::is_same_v<std::decay_t<T>, std::string_view> ||
                                       std::is_same_v<std::decay_t<T>, const char*> ||
                                       std::is_same_v<std::decay_t<T>, char*>;
    }

    inline bool cast(std::string_view in, bool& out)
    {
        if (in == "true") { out = true; return true; }
        if (in == "false") { out = false; return true; }
        return false;
    }

    inline bool cast(std::string_view in, int& out)
    {
        if (!detail::isIntegerText(in))
            return false;
        const std::string text(in);
        // The C library's conversion decides values out of range; keep the low 32 bits.
        out = static_cast<int>(static_cast<unsigned long>(std::strtol(text.c_str(), nullptr, 10)));
        return true;
    }

    inline bool cast(std::string_view in, double& out)
    {
        if (!detail::isDecimalText(in))
            return false;
        const std::string text(in);
        out = std::strtod(text.c_str(), nullptr);
        return true;
    }

    inline bool cast(std::string_view in, float& out)
    {
        double value = 0;
        if (!cast(in, value))
            return false;
        out = detail::narrowToFloat(value);
        return true;
    }

    inline bool cast(std::string_view in, std::string& out)
    {
        out.assign(in);
        return true;
    }

    // Values to text.
    inline bool cast(bool in, std::string& out)
    {
        out = in ? "true" : "false";
        return true;
    }

    // Generic form: through a text stream; reading must consume the whole text.
    template<typename R>
        requires(!std::is_same_v<R, bool> && !std::is_same_v<R, int> && !std::is_same_v<R, double> &&
                 !std::is_same_v<R, float> && !std::is_same_v<R, std::string>)
    bool cast(std::string_view in, R& out)
    {
        std::istringstream stream{ std::string(in) };
        R value{};
        stream >> value;
        if (stream.fail())
            return false;
        stream.peek();
        if (!stream.eof())
            return false;
        out = value;
        return true;
    }

    template<typename T>
        requires(!detail::isText<T> && !std::is_same_v<std::decay_t<T>, bool>)
    bool cast(const T& in, std::string& out)
    {
        std::ostringstream stream;
        stream << in;
        out = stream.str();
        return true;
    }

    template<typename R, typename T>
    R castOrThrow(const T& in)
    {
        R result{};
        bool ok;
        if constexpr (detail::isText<T>)
            ok = cast(std::string_view(in), result);
        else
            ok = cast(in, result);
        if (!ok)
            throwCastException();
        return result;
    }
}
