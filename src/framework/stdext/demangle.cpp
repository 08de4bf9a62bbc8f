#include "demangle.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>

namespace stdext
{
    std::string demangleTypeName(const char* mangled)
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
        if (status != 0 || !demangled)
            return mangled;
        return demangled.get();
    }

    std::string demangleClassName(const char* mangled)
    {
        std::string name = demangleTypeName(mangled);
        for (const std::string_view prefix : { std::string_view("class "), std::string_view("struct ") }) {
            if (name.starts_with(prefix))
                return name.substr(prefix.size());
        }
        return name;
    }
}
