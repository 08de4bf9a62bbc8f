#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/luaengine/luabinder.h>
#include <framework/stdext/demangle.h>

#include "bindinglisting.h"

// Registrations that know the native signature of what they bind, so that the
// listing can note it beside the name: the closure template, the decayed
// result and parameters, and the const-ness of a member.
namespace luafunctions
{
    // The name of a type as the binding catalogue writes it: fixed-width
    // integer names, the standard containers by their own names, and every
    // other class or enumeration by its demangled name.
    template<typename T>
    struct SignatureText
    {
        static std::string name()
        {
            static_assert(std::is_class_v<T> || std::is_enum_v<T>, "no signature text for this type");
            return stdext::demangleType<T>();
        }
    };

#define BRISQUEL_SIGNATURE_TEXT(Type, Text) \
    template<>                              \
    struct SignatureText<Type>              \
    {                                       \
        static std::string name() { return Text; } \
    }

    BRISQUEL_SIGNATURE_TEXT(void, "void");
    BRISQUEL_SIGNATURE_TEXT(bool, "bool");
    BRISQUEL_SIGNATURE_TEXT(char, "char");
    BRISQUEL_SIGNATURE_TEXT(int8_t, "int8_t");
    BRISQUEL_SIGNATURE_TEXT(int16_t, "int16_t");
    BRISQUEL_SIGNATURE_TEXT(int32_t, "int");
    BRISQUEL_SIGNATURE_TEXT(int64_t, "int64_t");
    BRISQUEL_SIGNATURE_TEXT(uint8_t, "uint8_t");
    BRISQUEL_SIGNATURE_TEXT(uint16_t, "uint16_t");
    BRISQUEL_SIGNATURE_TEXT(uint32_t, "uint32_t");
    BRISQUEL_SIGNATURE_TEXT(uint64_t, "uint64_t");
    BRISQUEL_SIGNATURE_TEXT(float, "float");
    BRISQUEL_SIGNATURE_TEXT(double, "double");
    BRISQUEL_SIGNATURE_TEXT(std::string, "std::string");
    BRISQUEL_SIGNATURE_TEXT(std::string_view, "std::string_view");
#undef BRISQUEL_SIGNATURE_TEXT

    // Decayed types, joined by commas; "-" for an empty list.
    template<typename... T>
    std::string signatureList()
    {
        std::string list;
        ((list.append(list.empty() ? "" : ",").append(SignatureText<std::remove_cvref_t<T>>::name())), ...);
        return list.empty() ? "-" : list;
    }

    namespace signaturetext
    {
        template<typename... T>
        std::string of(std::string_view name)
        {
            std::string text(name);
            text += '<';
            bool first = true;
            ((text.append(first ? "" : ",").append(SignatureText<T>::name()), first = false), ...);
            text += '>';
            return text;
        }
    }

    template<typename T>
    struct SignatureText<std::shared_ptr<T>> { static std::string name() { return signaturetext::of<T>("std::shared_ptr"); } };
    template<typename T>
    struct SignatureText<std::vector<T>> { static std::string name() { return signaturetext::of<T>("std::vector"); } };
    template<typename T>
    struct SignatureText<std::deque<T>> { static std::string name() { return signaturetext::of<T>("std::deque"); } };
    template<typename T>
    struct SignatureText<std::list<T>> { static std::string name() { return signaturetext::of<T>("std::list"); } };
    template<typename T>
    struct SignatureText<std::set<T>> { static std::string name() { return signaturetext::of<T>("std::set"); } };
    template<typename K, typename V>
    struct SignatureText<std::map<K, V>> { static std::string name() { return signaturetext::of<K, V>("std::map"); } };
    template<typename K, typename V>
    struct SignatureText<std::unordered_map<K, V>> { static std::string name() { return signaturetext::of<K, V>("std::unordered_map"); } };
    template<typename K, typename V, typename H, typename E, typename A>
    struct SignatureText<absl::flat_hash_map<K, V, H, E, A>> { static std::string name() { return signaturetext::of<K, V>("absl::flat_hash_map"); } };
    template<typename... T>
    struct SignatureText<std::tuple<T...>> { static std::string name() { return signaturetext::of<T...>("std::tuple"); } };
    template<typename R, typename... A>
    struct SignatureText<std::function<R(A...)>>
    {
        static std::string name()
        {
            const std::string arguments = signatureList<A...>();
            return "std::function<" + SignatureText<R>::name() + "(" + (arguments == "-" ? "" : arguments) + ")>";
        }
    };

    template<typename R, typename... A>
    BindingSignature signatureOf(std::string_view closure, bool isConst)
    {
        return { std::string(closure), SignatureText<std::remove_cvref_t<R>>::name(), signatureList<A...>(), isConst };
    }

    // The closure template a binding is made with, as the listing names it.
    enum class BindingClosure
    {
        Singleton,
        Member,
        Function
    };

    constexpr std::string_view closureName(BindingClosure closure)
    {
        switch (closure) {
            case BindingClosure::Singleton: return "make_mem_func_singleton";
            case BindingClosure::Member: return "make_mem_func";
            case BindingClosure::Function: return "function";
        }
        return {};
    }

    // A registration passes the address of one of these: the listing writes
    // the signature out when it is read.
    template<BindingClosure Closure, bool IsConst, typename R, typename... A>
    BindingSignature describeBinding()
    {
        return signatureOf<R, A...>(closureName(Closure), IsConst);
    }

    // Lambdas: the result and parameters of the call operator.
    template<typename F, typename Operator = decltype(&F::operator())>
    struct LambdaSignature;
    template<typename F, typename R, typename L, typename... A>
    struct LambdaSignature<F, R (L::*)(A...) const>
    {
        static BindingSignature get() { return signatureOf<R, A...>("lambda", false); }
    };

    template<typename C, typename R, typename... A>
    void bindSingletonMethod(std::string_view table, std::string_view name, R (C::*member)(A...), C* instance)
    {
        bindSingleton(table, name, luabinder::make_singleton_binding(member, instance), &describeBinding<BindingClosure::Singleton, false, R, A...>);
    }

    template<typename C, typename R, typename... A>
    void bindSingletonMethod(std::string_view table, std::string_view name, R (C::*member)(A...) const, C* instance)
    {
        bindSingleton(table, name, luabinder::make_singleton_binding(member, instance), &describeBinding<BindingClosure::Singleton, true, R, A...>);
    }

    // A member of C (or of a base of C, which then reads its object as that base) in C's table.
    template<typename Registering, typename C, typename R, typename... A>
        requires std::is_base_of_v<C, Registering>
    void bindMemberMethod(std::string_view name, R (C::*member)(A...))
    {
        bindMember(stdext::demangleClass<Registering>(), name, luabinder::make_member_binding(member), &describeBinding<BindingClosure::Member, false, R, A...>);
    }

    template<typename Registering, typename C, typename R, typename... A>
        requires std::is_base_of_v<C, Registering>
    void bindMemberMethod(std::string_view name, R (C::*member)(A...) const)
    {
        bindMember(stdext::demangleClass<Registering>(), name, luabinder::make_member_binding(member), &describeBinding<BindingClosure::Member, true, R, A...>);
    }

    // A function written in the registration, stored in C's table and called with a colon.
    template<typename C, typename F>
    void bindMemberLambda(std::string_view name, const F& function)
    {
        bindMember(stdext::demangleClass<C>(), name, luabinder::make_callable_binding(function), &LambdaSignature<F>::get);
    }

    template<typename C, typename R, typename... A>
    void bindStaticFunction(std::string_view name, R (*function)(A...))
    {
        bindStatic(stdext::demangleClass<C>(), name, luabinder::make_function_binding(function), &describeBinding<BindingClosure::Function, false, R, A...>);
    }

    template<typename C, typename F>
    void bindStaticLambda(std::string_view name, const F& function)
    {
        bindStatic(stdext::demangleClass<C>(), name, luabinder::make_callable_binding(function), &LambdaSignature<F>::get);
    }

    template<typename R, typename... A>
    void bindGlobalFunction(std::string_view name, R (*function)(A...))
    {
        bindGlobal(name, luabinder::make_function_binding(function), &describeBinding<BindingClosure::Function, false, R, A...>);
    }

    template<typename F>
    void bindGlobalLambda(std::string_view name, const F& function)
    {
        bindGlobal(name, luabinder::make_callable_binding(function), &LambdaSignature<F>::get);
    }

    // Declares C under its class name, below its base's class table.
    template<typename C, typename Base>
        requires std::is_base_of_v<Base, C>
    void declareClassOf()
    {
        declareClass(stdext::demangleClass<C>(), stdext::demangleClass<Base>());
    }
}
