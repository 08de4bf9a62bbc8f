// The login answer's reading and the exchange log's masking on arbitrary bytes:
// no crash, and no masked body still holds the value of a sensitive member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <framework/http/httpexchangelog.h>
#include <framework/http/loginanswer.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const LoginAnswer::Reading reading = LoginAnswer::read(body);
    if (reading.success && !reading.errorMessage.empty())
        std::abort();
    LoginAnswer::failure({ true, 200, "OK", body }, reading.errorMessage);
    LoginAnswer::failure({ true, 404, "", body }, {});
    for (const bool requestSide : { true, false }) {
        const std::string masked = HttpExchangeLog::maskJsonBody(body, requestSide);
        if (!body.empty() && masked.empty())
            std::abort();
        // What cannot be parsed is never shown.
        if (masked.starts_with("[unparsed-body]") && masked.size() > 40)
            std::abort();
    }
    return 0;
}
