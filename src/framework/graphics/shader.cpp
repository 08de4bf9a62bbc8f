#include "shader.h"

#include <regex>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "opengl.h"

#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

Shader::Shader(uint32_t type)
    : m_name([type] {
          const GLuint id = glCreateShader(type);
          if (id == 0)
              g_logger.fatal("Unable to create GL shader");
          return id;
      },
      [](uint32_t id) { glDeleteShader(id); }),
      m_type(type)
{
}

std::string Shader::prepareSource(std::string_view source)
{
    std::string version;
    const size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && source.substr(start).starts_with("#version")) {
        const size_t end = source.find('\n', start);
        version = std::string(source.substr(0, end == std::string_view::npos ? source.size() : end + 1));
        if (version.back() != '\n')
            version += '\n';
        source.remove_prefix(std::min(source.size(), end == std::string_view::npos ? source.size() : end + 1));
    }
    static const std::regex precisionStatement(R"(\bprecision\s+(lowp|mediump|highp)\s+[A-Za-z_][A-Za-z0-9_]*\s*;)");
    std::string body(source);
    std::smatch match;
    std::string::const_iterator from = body.cbegin();
    std::string cleaned;
    while (std::regex_search(from, body.cend(), match, precisionStatement)) {
        cleaned.append(from, match[0].first);
        // Blanked in place, so that the compiler's line numbers still match.
        for (auto it = match[0].first; it != match[0].second; ++it)
            cleaned += *it == '\n' ? '\n' : ' ';
        from = match[0].second;
    }
    cleaned.append(from, body.cend());
    return version + std::string(PrecisionPrefix) + cleaned;
}

bool Shader::compileSource(std::string_view source)
{
    if (!GlName::onMainThread()) {
        if (auto self = weak_from_this().lock())
            GlName::runOnMainThread([self, text = std::string(source)] { self->compileSource(text); });
        return false;
    }
    const std::string text = prepareSource(source);
    const char* pointer = text.c_str();
    const GLuint id = getId();
    glShaderSource(id, 1, &pointer, nullptr);
    glCompileShader(id);
    s_compilerInUse = true;
    GLint status = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

void Shader::releaseCompilerIfUsed()
{
    if (!s_compilerInUse)
        return;
    s_compilerInUse = false;
    // A later compile brings the caches back by itself. A driver without the
    // call gets the GL library's stub, which does nothing.
    glReleaseShaderCompiler();
#ifdef __GLIBC__
    // Freed blocks between live ones stay resident until the heap is trimmed.
    malloc_trim(0);
#endif
}

bool Shader::compileFile(const std::string& fileName)
{
    std::string source;
    try {
        source = g_resources.readFileContents(fileName);
    } catch (const stdext::exception& e) {
        g_logger.error("Unable to load shader source form file '{}': {}", fileName, e.what());
        return false;
    }
    return compileSource(source);
}

std::string Shader::getLog() const
{
    GLint length = 0;
    glGetShaderiv(getId(), GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::vector<char> log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(getId(), length - 1, nullptr, log.data());
    return std::string(log.data());
}
