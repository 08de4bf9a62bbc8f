// Drives a memory stream with a script of reads taken from the input's first
// bytes; the rest is the stream's data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <framework/core/binarytree.h>
#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t scriptLength = std::min<size_t>(data[0] % 32, size - 1);
    const uint8_t* script = data + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1 + scriptLength), size - 1 - scriptLength);
    auto stream = std::make_shared<FileStream>("fuzz.bin", bytes);

    char buffer[64];
    for (size_t i = 0; i < scriptLength; ++i) {
        try {
            switch (script[i] % 12) {
                case 0: stream->getU8(); break;
                case 1: stream->getU16(); break;
                case 2: stream->getU32(); break;
                case 3: stream->getU64(); break;
                case 4: stream->getI16(); break;
                case 5: stream->getI64(); break;
                case 6: stream->getString(); break;
                case 7: stream->read(buffer, 1 + script[i] % 8, 1 + script[i] % 8); break;
                case 8: stream->seek(script[i] * 3u); break;
                case 9: stream->skip(script[i] % 16); break;
                case 10: stream->addU16(script[i]); break;
                case 11: stream->getBinaryTree()->getU8(); break;
            }
        } catch (const stdext::exception&) {
        }
        if (stream->tell() > stream->size())
            __builtin_trap();
    }
    return 0;
}
