#include "loginanswerparser.h"

#include <fmt/format.h>

namespace
{
    // Each event's least share of the compact text, so that a value is cut
    // only once its text is surely over the bound.
    constexpr size_t ScalarBytes = 1;
    constexpr size_t ContainerBytes = 2;
    size_t stringBytes(const std::string& text) { return text.size() + 2; }
    size_t keyBytes(const std::string& key) { return key.size() + 3; }

    nlohmann::json emptyOfKind(const nlohmann::json& value)
    {
        if (value.is_object())
            return nlohmann::json::object();
        if (value.is_array())
            return nlohmann::json::array();
        if (value.is_string())
            return "";
        return value;
    }
}

std::string LoginAnswerParser::worldKey(const nlohmann::json& value)
{
    if (value.is_number())
        return fmt::format("n{}", value.get<double>());
    if (value.is_string())
        return "s" + value.get<std::string>();
    return {};
}

std::string LoginAnswerParser::compact(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LoginAnswerParser::Capture::start(size_t budget)
{
    m_root = nullptr;
    m_open.clear();
    m_key.clear();
    m_size = 0;
    m_budget = budget;
    m_depth = 0;
    m_cut = false;
}

void LoginAnswerParser::Capture::place(nlohmann::json value, bool container)
{
    if (m_cut) {
        m_depth += container;
        return;
    }
    nlohmann::json* slot = &m_root;
    if (m_open.empty())
        m_root = std::move(value);
    else if (nlohmann::json& parent = *m_open.back(); parent.is_array()) {
        parent.push_back(std::move(value));
        slot = &parent.back();
    } else {
        slot = &parent[m_key];
        *slot = std::move(value);
    }
    // The parent does not grow while its child is open, so the slot stays where it is.
    if (container) {
        m_open.push_back(slot);
        ++m_depth;
    }
}

void LoginAnswerParser::Capture::charge(size_t estimate)
{
    m_size += estimate;
    if (m_cut || m_size <= m_budget)
        return;
    m_cut = true;
    m_root = emptyOfKind(m_root);
    m_open.clear();
}

void LoginAnswerParser::Capture::value(nlohmann::json value, size_t estimate)
{
    place(std::move(value), false);
    charge(estimate);
}

void LoginAnswerParser::Capture::open(nlohmann::json container)
{
    place(std::move(container), true);
    charge(ContainerBytes);
}

void LoginAnswerParser::Capture::key(std::string key)
{
    charge(keyBytes(key));
    m_key = std::move(key);
}

void LoginAnswerParser::Capture::close()
{
    --m_depth;
    if (!m_cut)
        m_open.pop_back();
}

LoginAnswerParser::Member LoginAnswerParser::Capture::take()
{
    Member member{ true, m_cut, std::move(m_root) };
    m_root = nullptr;
    return member;
}

LoginAnswerParser::LoginAnswerParser(Scope scope, size_t maxCharacters, size_t maxSessionBytes, size_t maxNonListBytes)
    : m_scope(scope), m_maxCharacters(maxCharacters), m_maxSessionBytes(maxSessionBytes), m_maxNonListBytes(maxNonListBytes)
{
}

bool LoginAnswerParser::parse(std::string_view body)
{
    m_bodySize = body.size();
    return nlohmann::json::sax_parse(body.begin(), body.end(), this, nlohmann::json::input_format_t::json, true, false);
}

LoginAnswerParser::Role LoginAnswerParser::roleOfNext()
{
    if (m_places.empty())
        return std::exchange(m_next, Role::Ignore);
    switch (m_places.back()) {
        case Place::Root:
        case Place::Playdata:
            return std::exchange(m_next, Role::Ignore);
        case Place::CharacterList: {
            List& characters = m_answer.characters;
            ++characters.count;
            if (characters.kept == m_maxCharacters)
                return Role::Ignore;
            ++characters.kept;
            return Role::Character;
        }
        case Place::WorldList:
            return Role::World;
    }
    return Role::Ignore;
}

void LoginAnswerParser::begin(bool container, bool object)
{
    const Role role = roleOfNext();
    const bool array = container && !object;
    switch (role) {
        case Role::Root:
            m_answer.isObject = object;
            if (object)
                m_places.push_back(Place::Root);
            else if (container)
                m_skipDepth = 1;
            return;
        case Role::Ignore:
            if (container)
                m_skipDepth = 1;
            return;
        case Role::ErrorCode:
        case Role::ErrorMessage:
            // Of a list or an object only its kind is told.
            startCapture(role, container ? 0 : SIZE_MAX);
            return;
        case Role::Session:
            startCapture(role, m_maxSessionBytes);
            return;
        case Role::Playdata:
            m_answer.hasPlaydata = true;
            m_answer.playdataIsObject = object;
            m_answer.characters = {};
            m_answer.worlds = {};
            if (object)
                m_places.push_back(Place::Playdata);
            else if (container)
                m_skipDepth = 1;
            return;
        case Role::Characters:
        case Role::Worlds: {
            List& list = role == Role::Characters ? m_answer.characters : m_answer.worlds;
            list = {};
            list.present = true;
            list.isList = array;
            if (array && role == Role::Characters) {
                // At the answer's size, which the kept text hardly exceeds: pages
                // never written cost no memory, and the text is never copied as it grows.
                list.text.reserve(m_bodySize);
                list.text = "[";
            }
            if (array)
                m_places.push_back(role == Role::Characters ? Place::CharacterList : Place::WorldList);
            else
                startCapture(role, m_maxNonListBytes);
            return;
        }
        case Role::Character:
        case Role::World:
            startCapture(role, SIZE_MAX);
            return;
    }
}

void LoginAnswerParser::startCapture(Role role, size_t budget)
{
    m_capturing = true;
    m_captureRole = role;
    m_capture.start(budget);
}

void LoginAnswerParser::finishCapture()
{
    m_capturing = false;
    Member member = m_capture.take();
    switch (m_captureRole) {
        case Role::ErrorCode: m_answer.errorCode = std::move(member); break;
        case Role::ErrorMessage: m_answer.errorMessage = std::move(member); break;
        case Role::Session: m_answer.session = std::move(member); break;
        case Role::Characters: m_answer.characters.other = std::move(member); break;
        case Role::Worlds: m_answer.worlds.other = std::move(member); break;
        case Role::Character: {
            List& characters = m_answer.characters;
            if (characters.text.size() > 1)
                characters.text += ',';
            characters.text += compact(member.value);
            if (const auto found = member.value.is_object() ? member.value.find("worldid") : member.value.end(); found != member.value.end())
                if (std::string key = worldKey(*found); !key.empty())
                    characters.named.insert(std::move(key));
            break;
        }
        case Role::World: {
            const auto id = member.value.is_object() ? member.value.find("id") : member.value.end();
            if (id == member.value.end())
                break;
            if (std::string key = worldKey(*id); !key.empty())
                m_answer.worlds.keyed.emplace_back(std::move(key), compact(member.value));
            break;
        }
        default: break;
    }
}

bool LoginAnswerParser::scalar(nlohmann::json value, size_t estimate)
{
    if (!m_capturing) {
        if (m_skipDepth > 0)
            return true;
        begin(false, false);
        if (!m_capturing)
            return true;
    }
    m_capture.value(std::move(value), estimate);
    if (m_capture.done())
        finishCapture();
    return true;
}

bool LoginAnswerParser::start(bool object)
{
    if (!m_capturing) {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        begin(true, object);
        if (!m_capturing)
            return true;
    }
    m_capture.open(object ? nlohmann::json::object() : nlohmann::json::array());
    return true;
}

bool LoginAnswerParser::end()
{
    if (m_capturing) {
        m_capture.close();
        if (m_capture.done())
            finishCapture();
    } else if (m_skipDepth > 0)
        --m_skipDepth;
    else if (!m_places.empty())
        m_places.pop_back();
    return true;
}

bool LoginAnswerParser::null() { return scalar(nullptr, ScalarBytes); }
bool LoginAnswerParser::boolean(bool value) { return scalar(value, ScalarBytes); }
bool LoginAnswerParser::number_integer(number_integer_t value) { return scalar(value, ScalarBytes); }
bool LoginAnswerParser::number_unsigned(number_unsigned_t value) { return scalar(value, ScalarBytes); }
bool LoginAnswerParser::number_float(number_float_t value, const string_t&) { return scalar(value, ScalarBytes); }

bool LoginAnswerParser::string(string_t& value)
{
    const size_t estimate = stringBytes(value);
    return scalar(std::move(value), estimate);
}

// JSON text has no binary values.
bool LoginAnswerParser::binary(binary_t&) { return false; }
bool LoginAnswerParser::start_object(std::size_t) { return start(true); }
bool LoginAnswerParser::start_array(std::size_t) { return start(false); }
bool LoginAnswerParser::end_object() { return end(); }
bool LoginAnswerParser::end_array() { return end(); }

bool LoginAnswerParser::key(string_t& value)
{
    if (m_capturing) {
        m_capture.key(std::move(value));
        return true;
    }
    if (m_skipDepth > 0 || m_places.empty())
        return true;
    if (m_places.back() == Place::Root) {
        if (value == "errorCode")
            m_next = Role::ErrorCode;
        else if (value == "errorMessage")
            m_next = Role::ErrorMessage;
        else if (m_scope == Scope::Login && value == "session")
            m_next = Role::Session;
        else if (m_scope == Scope::Login && value == "playdata")
            m_next = Role::Playdata;
    } else if (m_places.back() == Place::Playdata) {
        if (value == "characters")
            m_next = Role::Characters;
        else if (value == "worlds")
            m_next = Role::Worlds;
    }
    return true;
}

bool LoginAnswerParser::parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&)
{
    m_errorByte = position;
    return false;
}
