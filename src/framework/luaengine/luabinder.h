#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <framework/stdext/logger.h>

#include "luainterface.h"

// Templates that turn native callables into functions Lua can call. They are
// instantiated once per signature: bindings of one signature share their code
// and differ only in the captured member pointer (and singleton).
namespace luabinder
{
    // How an argument is held while the bound function runs: its decayed type,
    // except that a string view owns its text.
    template<typename T>
    struct arg_storage { using type = std::remove_cvref_t<T>; };
    template<>
    struct arg_storage<std::string_view> { using type = LuaStringViewArg; };
    template<typename T>
    using arg_storage_t = typename arg_storage<std::remove_cvref_t<T>>::type;

    // What a member binding answers for a nil object: the value-initialised result.
    template<typename R>
    R default_result()
    {
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_reference_v<R>) {
            static const std::remove_cvref_t<R> empty{};
            return empty;
        } else
            return R{};
    }

    // Fills elements I-1 down to 0 from the top of the stack, popping each value.
    template<int I, typename Tuple>
    void pop_args_into_tuple(Tuple& tuple, LuaInterface* lua)
    {
        if constexpr (I > 0) {
            using Element = std::tuple_element_t<I - 1, Tuple>;
            std::get<I - 1>(tuple) = lua->popValue<Element>();
            pop_args_into_tuple<I - 1>(tuple, lua);
        }
    }

    template<typename T>
    struct is_tuple : std::false_type {};
    template<typename... T>
    struct is_tuple<std::tuple<T...>> : std::true_type {};

    // Calls with the tuple's elements in order and pushes the result: a tuple
    // result gives one Lua value per element.
    template<typename R, typename F, typename Tuple>
    int call_and_push(Tuple& tuple, const F& function, LuaInterface* lua)
    {
        return std::apply(
            [&](auto&... args) -> int {
                if constexpr (std::is_void_v<R>) {
                    function(args...);
                    return 0;
                } else if constexpr (is_tuple<R>::value) {
                    const R result = function(args...);
                    return std::apply([&](const auto&... elements) { return lua->pushValues(elements...); }, result);
                } else {
                    const R result = function(args...);
                    return lua->pushTyped<R>(result);
                }
            },
            tuple);
    }

    // The Lua-facing closure: the stack is brought to the argument count (missing
    // arguments read as nil, surplus ones are dropped), the arguments are read last
    // to first, then the callable runs and its result is pushed. The callable
    // is moved into the closure, so a temporary one is never copied.
    template<typename R, typename F, typename Tuple>
    LuaCppFunction bind_fun_specializer(F function)
    {
        constexpr int N = static_cast<int>(std::tuple_size_v<Tuple>);
        return [function = std::move(function)](LuaInterface* lua) -> int {
            if constexpr (N >= LUA_MINSTACK)
                lua_checkstack(lua->getState(), N);
            lua_settop(lua->getState(), N);
            Tuple tuple;
            pop_args_into_tuple<N>(tuple, lua);
            return call_and_push<R, F, Tuple>(tuple, function, lua);
        };
    }

    inline constexpr std::string_view nilObjectWarning = "Lua warning: member function call skipped because the passed object is nil";

    // Member call: the object comes with each call; a nil object is skipped with a warning.
    template<typename R, typename C, typename Member, typename... A>
    LuaCppFunction member_binding(Member member)
    {
        const auto call = [member](const std::shared_ptr<C>& object, const std::decay_t<A>&... args) -> R {
            if (!object) {
                g_logger.warning(nilObjectWarning);
                return default_result<R>();
            }
            return (object.get()->*member)(args...);
        };
        return bind_fun_specializer<std::remove_cvref_t<R>, decltype(call), std::tuple<std::shared_ptr<C>, arg_storage_t<A>...>>(call);
    }

    // Singleton call: the singleton lives for the whole run, so it is not tested.
    template<typename R, typename C, typename Member, typename... A>
    LuaCppFunction singleton_binding(Member member, C* instance)
    {
        const auto call = [member, instance](const std::decay_t<A>&... args) -> R { return (instance->*member)(args...); };
        return bind_fun_specializer<std::remove_cvref_t<R>, decltype(call), std::tuple<arg_storage_t<A>...>>(call);
    }

    // Factories: one native function per binding, which holds the member (and
    // the singleton) itself.
    template<typename C, typename R, typename... A>
    LuaCppFunction make_singleton_binding(R (C::*member)(A...), C* instance)
    {
        return singleton_binding<R, C, decltype(member), A...>(member, instance);
    }

    template<typename C, typename R, typename... A>
    LuaCppFunction make_singleton_binding(R (C::*member)(A...) const, C* instance)
    {
        return singleton_binding<R, C, decltype(member), A...>(member, instance);
    }

    template<typename C, typename R, typename... A>
    LuaCppFunction make_member_binding(R (C::*member)(A...))
    {
        return member_binding<R, C, decltype(member), A...>(member);
    }

    template<typename C, typename R, typename... A>
    LuaCppFunction make_member_binding(R (C::*member)(A...) const)
    {
        return member_binding<R, C, decltype(member), A...>(member);
    }

    // Held as a std::function, so a null pointer makes an empty callable, whose
    // call fails with std::bad_function_call instead of jumping to nothing.
    template<typename R, typename... A>
    LuaCppFunction make_function_binding(R (*function)(A...))
    {
        using F = std::function<R(A...)>;
        return bind_fun_specializer<std::remove_cvref_t<R>, F, std::tuple<arg_storage_t<A>...>>(F(function));
    }

    // The result and parameters of a callable come from its call operator.
    template<typename F, typename Operator>
    struct deduce_callable_signature;

    template<typename F, typename R, typename L, typename... A>
    struct deduce_callable_signature<F, R (L::*)(A...) const>
    {
        static LuaCppFunction bind(const F& function)
        {
            return bind_fun_specializer<std::remove_cvref_t<R>, F, std::tuple<arg_storage_t<A>...>>(function);
        }
    };

    template<typename F, typename R, typename L, typename... A>
    struct deduce_callable_signature<F, R (L::*)(A...)>
    {
        static LuaCppFunction bind(const F& function)
        {
            return bind_fun_specializer<std::remove_cvref_t<R>, F, std::tuple<arg_storage_t<A>...>>(function);
        }
    };

    template<typename F>
    LuaCppFunction make_callable_binding(const F& function)
    {
        return deduce_callable_signature<F, decltype(&F::operator())>::bind(function);
    }

    // A member that works on the Lua stack itself: the object is the first argument.
    template<typename C>
    LuaCppFunction bind_mem_fun(int (C::*member)(LuaInterface*))
    {
        return [member](LuaInterface* lua) -> int {
            if (lua->stackSize() == 0)
                lua->pushNil();
            const auto object = lua->checkedCast<std::shared_ptr<C>>(1);
            lua->remove(1);
            if (!object) {
                g_logger.warning(nilObjectWarning);
                return 0;
            }
            return (object.get()->*member)(lua);
        };
    }
}
