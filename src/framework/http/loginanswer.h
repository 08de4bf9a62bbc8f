#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The JSON of the login exchange: the request body and the reading of the answer.
class LoginAnswer
{
public:
    // What one login request gave.
    struct Response
    {
        bool hasResponse{ false };
        int32_t status{ -1 };
        std::string reason;
        std::string body;
    };

    // The three JSON texts of a successful login, or the text of a failure.
    // The characters are the first `maxCharacters` of the answer's list and
    // the worlds only those that they name, so that what the scripts get
    // stays bounded however long the answer's lists are; the answer is read
    // as it is parsed (LoginAnswerParser), never held whole as a parsed value.
    struct Reading
    {
        bool success{ false };
        std::string session;
        std::string characters;
        std::string worlds;
        // The answer's own number of characters; -1 when they are not a list.
        int64_t characterCount{ -1 };
        std::string errorMessage;
    };

    struct Failure
    {
        std::string message;
        int32_t code{ -1 };
    };

    // Deeper answers are refused before they are parsed.
    static constexpr int MaxDepth = 64;
    // The character list shows at most this many.
    static constexpr size_t MaxCharacters = 100000;
    // A session holds a few keys; a larger one is refused.
    static constexpr size_t MaxSessionBytes = 1u << 20;
    // Worlds or characters that are not a list are of no use but for their
    // kind: a larger one is handed on as an empty value of its kind.
    static constexpr size_t MaxNonListBytes = 64u << 10;

    // The compact request body; none when a credential is not valid UTF-8.
    static std::optional<std::string> requestBody(std::string_view email, std::string_view password, std::string_view token,
                                                  bool secure);
    // The reading of an answer of status 200.
    static Reading read(std::string_view body, size_t maxCharacters = MaxCharacters);
    // The message and code of a failed login; `errorMessage` is the text recorded so far.
    static Failure failure(const Response& response, const std::string& errorMessage);
    // "HTTP 503 - Service Unavailable", or "HTTP 503" without a reason.
    static std::string statusText(int32_t status, std::string_view reason);
};
