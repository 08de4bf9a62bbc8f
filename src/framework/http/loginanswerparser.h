#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Takes what the login uses out of an answer while the answer is parsed,
// without building the rest of it: the top level's "errorCode" and
// "errorMessage", the "session", and of "playdata" the first characters with
// their count and every world that has an id. A whole answer held as one
// parsed value costs some eight times its text; this holds little more than
// the texts kept. A member given twice counts as its last, as when the whole
// answer is parsed.
class LoginAnswerParser final : public nlohmann::json_sax<nlohmann::json>
{
public:
    enum class Scope : uint8_t
    {
        // Only "errorCode" and "errorMessage": the reading of a failed login.
        Errors,
        Login,
    };

    // A member as read: its value, or, where it was larger than its bound, an
    // empty value of its kind with `cut` set.
    struct Member
    {
        bool present{ false };
        bool cut{ false };
        nlohmann::json value;
    };

    // "characters" or "worlds" of the playdata.
    struct List
    {
        bool present{ false };
        bool isList{ false };
        // The value when it is not a list, bounded like one.
        Member other;
        // Characters: the answer's count, how many were kept, the list of
        // their compact texts still open (its "]" to come) and the world keys
        // they name.
        int64_t count{ 0 };
        size_t kept{ 0 };
        std::string text;
        std::unordered_set<std::string> named;
        // Worlds: each one with an id, as its key and its compact text.
        std::vector<std::pair<std::string, std::string>> keyed;
    };

    struct Answer
    {
        bool isObject{ false };
        Member errorCode;
        Member errorMessage;
        Member session;
        bool hasPlaydata{ false };
        bool playdataIsObject{ false };
        List characters;
        List worlds;
    };

    LoginAnswerParser(Scope scope, size_t maxCharacters, size_t maxSessionBytes, size_t maxNonListBytes);

    // Parses the whole body (one JSON value, no comments); false when it is not JSON.
    bool parse(std::string_view body);
    const Answer& answer() const { return m_answer; }
    Answer& answer() { return m_answer; }
    // Where the parse failed: the count of bytes read up to the fault.
    size_t errorByte() const { return m_errorByte; }

    // A world's id or a character's world id as the scripts compare them (as
    // Lua table keys: 1 and 1.0 are one key, 1 and "1" are two); empty for a
    // value that names no world.
    static std::string worldKey(const nlohmann::json& value);
    // The compact text of a value.
    static std::string compact(const nlohmann::json& value);

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& value) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error) override;

private:
    enum class Role : uint8_t
    {
        Ignore,
        Root,
        ErrorCode,
        ErrorMessage,
        Session,
        Playdata,
        Characters,
        Worlds,
        Character,
        World,
    };

    // The containers open outside a captured or skipped value.
    enum class Place : uint8_t
    {
        Root,
        Playdata,
        CharacterList,
        WorldList,
    };

    // One value built whole, within a bound of its estimated compact size.
    class Capture
    {
    public:
        void start(size_t budget);
        void value(nlohmann::json value, size_t estimate);
        void open(nlohmann::json container);
        void key(std::string key);
        void close();
        // Whether the value's last event came.
        bool done() const { return m_depth == 0; }
        Member take();

    private:
        void place(nlohmann::json value, bool container);
        void charge(size_t estimate);

        nlohmann::json m_root;
        std::vector<nlohmann::json*> m_open;
        std::string m_key;
        size_t m_size{ 0 };
        size_t m_budget{ 0 };
        size_t m_depth{ 0 };
        bool m_cut{ false };
    };

    bool scalar(nlohmann::json value, size_t estimate);
    bool start(bool object);
    bool end();
    Role roleOfNext();
    // A value begins: a scalar (`container` false) or an object or array.
    void begin(bool container, bool object);
    void startCapture(Role role, size_t budget);
    void finishCapture();

    const Scope m_scope;
    const size_t m_maxCharacters;
    const size_t m_maxSessionBytes;
    const size_t m_maxNonListBytes;
    std::vector<Place> m_places;
    Role m_next{ Role::Root };
    bool m_capturing{ false };
    Role m_captureRole{ Role::Ignore };
    Capture m_capture;
    // The depth within a value that is passed over.
    size_t m_skipDepth{ 0 };
    Answer m_answer;
    size_t m_bodySize{ 0 };
    size_t m_errorByte{ 0 };
};
