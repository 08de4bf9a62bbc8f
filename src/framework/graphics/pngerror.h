#pragma once

#include <stdexcept>
#include <string>

// Every libpng error and every limit violation of the PNG codec.
class PngError : public std::runtime_error
{
public:
    explicit PngError(const std::string& message) : std::runtime_error(message) {}
};
