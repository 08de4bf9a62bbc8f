#include "loginanswer.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <framework/http/jsonlimits.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr std::string_view InvalidJson = "Invalid response received from server (expected JSON).";

    std::optional<nlohmann::json> parseAnswer(std::string_view body)
    {
        if (!JsonLimits::depthWithin(body, LoginAnswer::MaxDepth))
            return std::nullopt;
        nlohmann::json value = nlohmann::json::parse(body.begin(), body.end(), nullptr, false, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    }

    // A number or boolean as a signed 32-bit code; none for any other type.
    std::optional<int32_t> answerCode(const nlohmann::json& value)
    {
        if (value.is_boolean())
            return value.get<bool>() ? 1 : 0;
        if (value.is_number_integer())
            return static_cast<int32_t>(value.get<int64_t>());
        if (value.is_number_unsigned())
            return static_cast<int32_t>(value.get<uint64_t>());
        if (value.is_number_float()) {
            const double number = std::trunc(value.get<double>());
            if (!std::isfinite(number) || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
                return std::nullopt;
            return static_cast<int32_t>(number);
        }
        return std::nullopt;
    }

    std::string compact(const nlohmann::json& value)
    {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::optional<std::string> LoginAnswer::requestBody(std::string_view email, std::string_view password, std::string_view token,
                                                    bool secure)
{
    nlohmann::json body = nlohmann::json::object();
    body["email"] = std::string(email);
    body["password"] = std::string(password);
    body["stayloggedin"] = true;
    body["type"] = "login";
    if (!token.empty()) {
        body["token"] = std::string(token);
        if (secure)
            body["authenticatorToken"] = std::string(token);
    }
    try {
        return body.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

std::string LoginAnswer::statusText(int32_t status, std::string_view reason)
{
    return reason.empty() ? fmt::format("HTTP {}", status) : fmt::format("HTTP {} - {}", status, reason);
}

LoginAnswer::Reading LoginAnswer::read(std::string_view body)
{
    Reading reading;
    const std::optional<nlohmann::json> value = parseAnswer(body);
    if (!value) {
        g_logger.warning("Failed to parse json response");
        reading.errorMessage = InvalidJson;
        return reading;
    }
    if (value->is_object() && value->contains("errorCode")) {
        const std::optional<int32_t> errorCode = answerCode((*value)["errorCode"]);
        if (!errorCode) {
            reading.errorMessage = InvalidJson;
            return reading;
        }
        if (*errorCode != 0) {
            const auto message = value->find("errorMessage");
            if (message == value->end())
                reading.errorMessage = "Authenticator token required.";
            else if (message->is_string())
                reading.errorMessage = message->get<std::string>();
            else
                reading.errorMessage = InvalidJson;
            g_logger.debug("Error code: {}, message: {}", *errorCode, reading.errorMessage);
            return reading;
        }
    }
    if (!value->is_object() || !value->contains("session") || !value->contains("playdata")) {
        reading.errorMessage = "Missing session or playdata.";
        return reading;
    }
    const nlohmann::json& playdata = (*value)["playdata"];
    if (!playdata.is_object() || !playdata.contains("characters") || !playdata.contains("worlds")) {
        reading.errorMessage = "Missing characters or worlds.";
        return reading;
    }
    reading.session = compact((*value)["session"]);
    reading.characters = compact(playdata["characters"]);
    reading.worlds = compact(playdata["worlds"]);
    reading.success = true;
    return reading;
}

LoginAnswer::Failure LoginAnswer::failure(const Response& response, const std::string& errorMessage)
{
    Failure failure{ errorMessage, -1 };
    if (!response.hasResponse)
        return failure;
    failure.code = response.status;
    if (const std::optional<nlohmann::json> value = parseAnswer(response.body); value && value->is_object()) {
        if (failure.message.empty()) {
            const auto message = value->find("errorMessage");
            if (message != value->end() && message->is_string())
                failure.message = message->get<std::string>();
        }
        const auto errorCode = value->find("errorCode");
        if (errorCode != value->end())
            failure.code = answerCode(*errorCode).value_or(response.status);
    }
    if (failure.message.empty())
        failure.message = failure.code == 200 ? std::string(InvalidJson)
                                              : fmt::format("HTTP {} - {}", failure.code, response.reason.empty() ? "Unknown status" : response.reason);
    return failure;
}
