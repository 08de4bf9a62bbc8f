#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "glname.h"

class Shader;
using ShaderPtr = std::shared_ptr<Shader>;

// One GL shader object. Main thread only, except the destructor, which
// leaves the deletion to the main thread.
class Shader : public std::enable_shared_from_this<Shader>
{
public:
    static constexpr std::string_view PrecisionPrefix = "#define lowp\n#define mediump\n#define highp\n";

    explicit Shader(uint32_t type);

    bool compileSource(std::string_view source);
    bool compileFile(const std::string& fileName);
    std::string getLog() const;

    uint32_t getId() const { return m_name.get(); }
    uint32_t getType() const { return m_type; }

    // The text handed to GL: a leading "#version" line stays first, the
    // precision words become empty macros, and a default precision statement
    // of the source is blanked (it would read "precision float;").
    static std::string prepareSource(std::string_view source);

    // A compile leaves the driver's compiler caches behind (several MiB in
    // Mesa's): once the compiles of a frame are done, the main loop hands them
    // back, with the heap pages they freed. Main thread.
    static void releaseCompilerIfUsed();
    static bool isCompilerInUse() { return s_compilerInUse; }

private:
    GlName m_name;
    uint32_t m_type;
    static inline bool s_compilerInUse = false;
};
