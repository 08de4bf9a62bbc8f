#include "audiolibrarymessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <framework/stdext/logger.h>

namespace
{
    std::mutex s_mutex;
    std::string s_last;

    // The ALSA library's error handler: file, line, function, error number
    // and a printf-style message.
    void onAlsaMessage(const char* file, int line, const char* function, int, const char* format, ...)
    {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        g_logger.debug("ALSA: {} ({}:{}, {})", text, file ? file : "?", line, function ? function : "?");
        const std::lock_guard guard(s_mutex);
        s_last = text;
    }

    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetAlsaHandler = int (*)(AlsaHandler);
}

void AudioLibraryMessages::take()
{
    // OpenAL reads its log level when it first starts.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The same instance OpenAL's ALSA back end loads later; it stays loaded.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    if (const auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&onAlsaMessage);
}

std::string AudioLibraryMessages::lastMessage()
{
    const std::lock_guard guard(s_mutex);
    return s_last;
}
