#include "loginanswer.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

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

    // Why an answer that does not parse was refused, for the two faults a
    // server makes in otherwise sound JSON; the general text for the rest.
    // The answer's own bytes are never quoted: they may hold a session.
    std::string unparsedReason(std::string_view body)
    {
        if (!JsonLimits::depthWithin(body, LoginAnswer::MaxDepth))
            return fmt::format("The login server's answer nests deeper than {} levels.", LoginAnswer::MaxDepth);
        try {
            const nlohmann::json parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, true, false);
            (void)parsed;
        } catch (const nlohmann::json::parse_error& e) {
            const size_t at = e.byte > 0 ? e.byte - 1 : 0;
            if (at < body.size() && static_cast<unsigned char>(body[at]) < 0x20 && body.find_first_of("{[\"") < at)
                return fmt::format("The login server's answer holds a control character in a text (byte {}): it is not valid JSON.", at + 1);
        } catch (const std::exception&) {
        }
        return std::string(InvalidJson);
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

    std::string kindOf(const nlohmann::json& value)
    {
        if (value.is_number())
            return "a number out of range";
        if (value.is_string())
            return "a text";
        if (value.is_null())
            return "null";
        if (value.is_boolean())
            return "true or false";
        return value.is_array() ? "a list" : "an object";
    }

    std::string compact(const nlohmann::json& value)
    {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // A world's id or a character's world id as the scripts compare them
    // (as Lua table keys: 1 and 1.0 are one key, 1 and "1" are two); none for
    // a value that names no world.
    std::optional<std::string> worldKey(const nlohmann::json& value)
    {
        if (value.is_number())
            return fmt::format("n{}", value.get<double>());
        if (value.is_string())
            return "s" + value.get<std::string>();
        return std::nullopt;
    }

    std::string listText(const std::vector<const nlohmann::json*>& elements)
    {
        std::string text = "[";
        for (const nlohmann::json* element : elements) {
            if (text.size() > 1)
                text += ',';
            text += compact(*element);
        }
        return text + "]";
    }

    std::string nonListText(const nlohmann::json& value)
    {
        std::string text = compact(value);
        if (text.size() <= LoginAnswer::MaxNonListBytes)
            return text;
        return value.is_object() ? "{}" : value.is_string() ? "\"\"" : "null";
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

LoginAnswer::Reading LoginAnswer::read(std::string_view body, size_t maxCharacters)
{
    Reading reading;
    const std::optional<nlohmann::json> value = parseAnswer(body);
    if (!value) {
        g_logger.warning("Failed to parse json response");
        reading.errorMessage = unparsedReason(body);
        return reading;
    }
    if (value->is_object() && value->contains("errorCode")) {
        const std::optional<int32_t> errorCode = answerCode((*value)["errorCode"]);
        if (!errorCode) {
            reading.errorMessage = fmt::format("The login server's answer has an errorCode that is not a 32-bit number ({}).",
                                               kindOf((*value)["errorCode"]));
            return reading;
        }
        if (*errorCode != 0) {
            const auto message = value->find("errorMessage");
            if (message == value->end())
                reading.errorMessage = "Authenticator token required.";
            else if (message->is_string())
                reading.errorMessage = message->get<std::string>();
            else
                reading.errorMessage = fmt::format("The login server refused the login (code {}) with an errorMessage that is not a text ({}).",
                                                   *errorCode, kindOf(*message));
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
    if (reading.session.size() > MaxSessionBytes) {
        reading.session.clear();
        reading.errorMessage = fmt::format("The login server's session is too large ({} bytes).", compact((*value)["session"]).size());
        return reading;
    }
    const nlohmann::json& characters = playdata["characters"];
    const nlohmann::json& worlds = playdata["worlds"];
    std::unordered_set<std::string> named;
    if (characters.is_array()) {
        reading.characterCount = static_cast<int64_t>(characters.size());
        std::vector<const nlohmann::json*> kept;
        kept.reserve(std::min(characters.size(), maxCharacters));
        for (const nlohmann::json& character : characters) {
            if (kept.size() == maxCharacters)
                break;
            kept.push_back(&character);
            if (const auto found = character.is_object() ? character.find("worldid") : character.end(); found != character.end())
                if (std::optional<std::string> key = worldKey(*found))
                    named.insert(std::move(*key));
        }
        reading.characters = listText(kept);
    } else
        reading.characters = nonListText(characters);
    if (worlds.is_array()) {
        std::vector<const nlohmann::json*> kept;
        for (const nlohmann::json& world : worlds) {
            const auto id = world.is_object() ? world.find("id") : world.end();
            if (id == world.end())
                continue;
            if (const std::optional<std::string> key = worldKey(*id); key && named.contains(*key))
                kept.push_back(&world);
        }
        reading.worlds = listText(kept);
    } else
        reading.worlds = nonListText(worlds);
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
