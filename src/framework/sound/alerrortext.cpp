#include "alerrortext.h"

#include <AL/al.h>

#include <fmt/format.h>

std::string alErrorText(int error)
{
    const ALchar* text = alGetString(error);
    return text ? std::string(text) : fmt::format("error 0x{:x}", error);
}
