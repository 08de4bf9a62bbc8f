#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace stdext
{
    // Root of the framework's exceptions: a copyable message text.
    class exception : public std::exception
    {
    public:
        exception() = default;
        explicit exception(std::string_view what) : m_what(what) {}

        template<typename T, typename... Args>
        exception(fmt::format_string<T, Args...> format, T&& arg, Args&&... args)
            : m_what(fmt::format(format, std::forward<T>(arg), std::forward<Args>(args)...)) {}

        ~exception() noexcept override = default;

        const char* what() const noexcept override { return m_what.c_str(); }

    protected:
        std::string m_what;
    };

    class cast_exception : public exception
    {
    public:
        cast_exception() : exception("failed to cast value") {}
    };

    class string_error : public exception
    {
    public:
        using exception::exception;
    };

    [[noreturn]] inline void throwCastException() { throw cast_exception(); }
}
