// Reads arbitrary bytes as a binary node tree: every node, its children and
// its data are visited; broken input must end in an exception, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <framework/core/binarytree.h>
#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

namespace
{
    void visit(const BinaryTreePtr& node)
    {
        try {
            while (node->tell() + 2 <= node->size()) {
                const uint8_t op = node->getU8();
                if (op % 4 == 0)
                    node->getString();
                else if (op % 4 == 1)
                    node->getU32();
                else if (op % 4 == 2)
                    node->getPoint<std::pair<int, int>>();
                else
                    node->skip(op % 7);
            }
        } catch (const stdext::exception&) {
        }
        for (const auto& child : node->getChildren())
            visit(child);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto stream = std::make_shared<FileStream>("fuzz.bin", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        visit(stream->getBinaryTree());
    } catch (const stdext::exception&) {
    }
    return 0;
}
