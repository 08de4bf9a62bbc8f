#include "loginanswer.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <framework/http/jsonlimits.h>
#include <framework/http/loginanswerparser.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr std::string_view InvalidJson = "Invalid response received from server (expected JSON).";

    // The answer parsed for what the login takes of it; false when it nests too
    // deeply or is not JSON.
    bool parseAnswer(std::string_view body, LoginAnswerParser& parser)
    {
        return JsonLimits::depthWithin(body, LoginAnswer::MaxDepth) && parser.parse(body);
    }

    // Why an answer that does not parse was refused, for the two faults a
    // server makes in otherwise sound JSON; the general text for the rest.
    // The answer's own bytes are never quoted: they may hold a session.
    std::string unparsedReason(std::string_view body, size_t errorByte)
    {
        if (!JsonLimits::depthWithin(body, LoginAnswer::MaxDepth))
            return fmt::format("The login server's answer nests deeper than {} levels.", LoginAnswer::MaxDepth);
        const size_t at = errorByte > 0 ? errorByte - 1 : 0;
        if (at < body.size() && static_cast<unsigned char>(body[at]) < 0x20 && body.find_first_of("{[\"") < at)
            return fmt::format("The login server's answer holds a control character in a text (byte {}): it is not valid JSON.", at + 1);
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

    // Worlds or characters that are not a list: their compact text, or an
    // empty value of their kind when that is too long to be of use.
    std::string nonListText(const LoginAnswerParser::Member& member)
    {
        if (!member.cut) {
            std::string text = LoginAnswerParser::compact(member.value);
            if (text.size() <= LoginAnswer::MaxNonListBytes)
                return text;
        }
        return member.value.is_object() ? "{}" : member.value.is_string() ? "\"\"" : "null";
    }

    std::string charactersText(LoginAnswerParser::List& characters)
    {
        if (!characters.isList)
            return nonListText(characters.other);
        characters.text += ']';
        return std::move(characters.text);
    }

    // Only the worlds the kept characters name.
    std::string worldsText(const LoginAnswerParser::List& worlds, const std::unordered_set<std::string>& named)
    {
        if (!worlds.isList)
            return nonListText(worlds.other);
        std::string text = "[";
        for (const auto& [key, world] : worlds.keyed) {
            if (!named.contains(key))
                continue;
            if (text.size() > 1)
                text += ',';
            text += world;
        }
        return text + "]";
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
    LoginAnswerParser parser(LoginAnswerParser::Scope::Login, maxCharacters, MaxSessionBytes, MaxNonListBytes);
    if (!parseAnswer(body, parser)) {
        g_logger.warning("Failed to parse json response");
        reading.errorMessage = unparsedReason(body, parser.errorByte());
        return reading;
    }
    LoginAnswerParser::Answer& answer = parser.answer();
    if (answer.isObject && answer.errorCode.present) {
        const std::optional<int32_t> errorCode = answerCode(answer.errorCode.value);
        if (!errorCode) {
            reading.errorMessage = fmt::format("The login server's answer has an errorCode that is not a 32-bit number ({}).",
                                               kindOf(answer.errorCode.value));
            return reading;
        }
        if (*errorCode != 0) {
            const LoginAnswerParser::Member& message = answer.errorMessage;
            if (!message.present)
                reading.errorMessage = "Authenticator token required.";
            else if (message.value.is_string())
                reading.errorMessage = message.value.get<std::string>();
            else
                reading.errorMessage = fmt::format("The login server refused the login (code {}) with an errorMessage that is not a text ({}).",
                                                   *errorCode, kindOf(message.value));
            g_logger.debug("Error code: {}, message: {}", *errorCode, reading.errorMessage);
            return reading;
        }
    }
    if (!answer.isObject || !answer.session.present || !answer.hasPlaydata) {
        reading.errorMessage = "Missing session or playdata.";
        return reading;
    }
    if (!answer.playdataIsObject || !answer.characters.present || !answer.worlds.present) {
        reading.errorMessage = "Missing characters or worlds.";
        return reading;
    }
    if (!answer.session.cut)
        reading.session = LoginAnswerParser::compact(answer.session.value);
    if (answer.session.cut || reading.session.size() > MaxSessionBytes) {
        reading.session.clear();
        reading.errorMessage = fmt::format("The login server's session is larger than {} bytes.", MaxSessionBytes);
        return reading;
    }
    if (answer.characters.isList)
        reading.characterCount = answer.characters.count;
    reading.characters = charactersText(answer.characters);
    reading.worlds = worldsText(answer.worlds, answer.characters.named);
    reading.success = true;
    return reading;
}

LoginAnswer::Failure LoginAnswer::failure(const Response& response, const std::string& errorMessage)
{
    Failure failure{ errorMessage, -1 };
    if (!response.hasResponse)
        return failure;
    failure.code = response.status;
    LoginAnswerParser parser(LoginAnswerParser::Scope::Errors, 0, 0, 0);
    if (parseAnswer(response.body, parser) && parser.answer().isObject) {
        const LoginAnswerParser::Answer& answer = parser.answer();
        if (failure.message.empty() && answer.errorMessage.present && answer.errorMessage.value.is_string())
            failure.message = answer.errorMessage.value.get<std::string>();
        if (answer.errorCode.present)
            failure.code = answerCode(answer.errorCode.value).value_or(response.status);
    }
    if (failure.message.empty())
        failure.message = failure.code == 200 ? std::string(InvalidJson)
                                              : fmt::format("HTTP {} - {}", failure.code, response.reason.empty() ? "Unknown status" : response.reason);
    return failure;
}
