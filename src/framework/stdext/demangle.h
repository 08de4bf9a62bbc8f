#pragma once

#include <string>
#include <typeinfo>

namespace stdext
{
    // The readable form of a compiler type name (for example "UIWidget" or
    // "std::shared_ptr<Creature>"); the result is the caller's own copy.
    std::string demangleTypeName(const char* mangled);

    // A leading "class " or "struct " is stripped, when present, so script-visible
    // class names are the plain class names.
    std::string demangleClassName(const char* mangled);

    template<typename T>
    std::string demangleType() { return demangleTypeName(typeid(T).name()); }

    template<typename T>
    std::string demangleClass() { return demangleClassName(typeid(T).name()); }
}
