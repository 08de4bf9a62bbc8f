#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <framework/http/http.h>
#include <framework/http/loginanswer.h>
#include <framework/http/loginanswervalue.h>
#include <framework/luaengine/luaobject.h>

// The login screen's JSON login: one POST of the credentials, made by the
// HTTP client's own requests from a thread of the login's own, over TLS unless the script asks
// for plain HTTP, and one event back on the logic thread:
// "EnterGame".loginSuccess or "EnterGame".loginFailed. A failed TLS attempt
// is never repeated in plain HTTP, which would expose the password.
// loginSuccess gets the request id, the JSON texts of the session, the worlds
// and the characters, the answer's own count of characters, and a table of
// the three decoded on the login's thread ({ session, worlds, characters },
// JSON null as LoginHttp.null), so that the scripts parse nothing.
class LoginHttp : public LuaObject
{
public:
    // Time-outs in seconds: connecting must end within the first, and the
    // whole exchange, connection included, within the three together.
    struct Timeouts
    {
        int connect{ 300 };
        int read{ 300 };
        int write{ 5 };
    };

    ~LoginHttp() override = default;

    void httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                   const std::string& password, int32_t requestId, bool httpOnly, const std::string& token);

    // Ends the login in flight at once, closing its connection; its event
    // still arrives, as a failure. The next httpLogin starts afresh.
    void cancel();

    // For tests: shorter waits.
    static void setTimeouts(Timeouts timeouts);
    // The largest answer taken, after inflating; larger ones fail the login. For tests: a smaller one.
    static void setMaxAnswerSize(size_t bytes);

private:
    struct Task
    {
        std::string host;
        std::string path;
        uint16_t port{ 0 };
        std::string email;
        std::string password;
        std::string token;
        int32_t requestId{ 0 };
        bool httpOnly{ false };
    };

    void httpLoginTask(const Task& task);
    LoginAnswer::Response post(const Task& task, bool secure);

    std::string m_characters;
    std::string m_worlds;
    std::string m_session;
    LoginAnswerValue m_answer;
    std::string m_errorMessage;

    // The request in flight, which cancel() ends; both written under the mutex.
    std::mutex m_cancelMutex;
    std::shared_ptr<HttpRequestArgs> m_request;
    bool m_cancelled{ false };

    static inline std::atomic<int> s_connectTimeout{ 300 };
    static inline std::atomic<int> s_readTimeout{ 300 };
    static inline std::atomic<int> s_writeTimeout{ 5 };
    static inline std::atomic<size_t> s_maxAnswerSize{ Http::DefaultMaxBodySize };
};
