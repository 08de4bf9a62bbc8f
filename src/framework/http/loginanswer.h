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
    struct Reading
    {
        bool success{ false };
        std::string session;
        std::string characters;
        std::string worlds;
        std::string errorMessage;
    };

    struct Failure
    {
        std::string message;
        int32_t code{ -1 };
    };

    // Deeper answers are refused before they are parsed.
    static constexpr int MaxDepth = 64;

    // The compact request body; none when a credential is not valid UTF-8.
    static std::optional<std::string> requestBody(std::string_view email, std::string_view password, std::string_view token,
                                                  bool secure);
    // The reading of an answer of status 200.
    static Reading read(std::string_view body);
    // The message and code of a failed login; `errorMessage` is the text recorded so far.
    static Failure failure(const Response& response, const std::string& errorMessage);
    // "HTTP 503 - Service Unavailable", or "HTTP 503" without a reason.
    static std::string statusText(int32_t status, std::string_view reason);
};
