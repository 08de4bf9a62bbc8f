#pragma once

#include <functional>
#include <utility>

// What main hands to the application at start; the application owns it.
class ApplicationContext
{
public:
    using LuaRegistration = std::function<void()>;

    virtual ~ApplicationContext() = default;

    // The bindings live above the application; main passes their registration,
    // which Application::init runs once the Lua state exists.
    void setLuaRegistration(LuaRegistration registration) { m_luaRegistration = std::move(registration); }
    void registerLuaFunctions() const
    {
        if (m_luaRegistration)
            m_luaRegistration();
    }

private:
    LuaRegistration m_luaRegistration;
};
