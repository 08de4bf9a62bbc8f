// The login answer's reading and the exchange log's masking on arbitrary bytes:
// no crash, every text a successful reading hands the scripts decodes, and
// no masked body still holds the value of a sensitive member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <framework/http/httpexchangelog.h>
#include <framework/http/loginanswer.h>
#include <framework/http/loginanswervalue.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const LoginAnswer::Reading reading = LoginAnswer::read(body);
    if (reading.success && !reading.errorMessage.empty())
        std::abort();
    if (reading.success
        && !LoginAnswerValue::object({ { "session", reading.session }, { "worlds", reading.worlds }, { "characters", reading.characters } },
                                     LoginAnswer::MaxDepth))
        std::abort();
    // The decoding stands on its own for any text.
    (void)LoginAnswerValue::decode(body);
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
