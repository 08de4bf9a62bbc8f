#pragma once

#include <cstddef>
#include <string>

#include <framework/http/httpheaders.h>

// An answer's body as sent with the content codings a request accepts
// ("gzip" and "deflate"), inflated up to a cap: a small compressed answer
// cannot grow without bound.
class HttpContentDecoding
{
public:
    // The Accept-Encoding value of a request that decodes its answer here.
    static constexpr const char* Accepted = "gzip, deflate";

    enum class Result
    {
        Decoded,
        TooLarge,
        Unsupported,
        Corrupt
    };

    // Replaces the body with its inflated form; an answer without a content coding stays as it is.
    static Result decode(const HttpHeaders& headers, std::string& body, size_t maxSize);
};
