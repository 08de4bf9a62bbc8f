#include <gtest/gtest.h>

#include <framework/core/binarytree.h>
#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

#include "resourcetestfixture.h"

namespace
{
    FileStreamPtr memoryStream(std::string_view bytes, std::string name = "mem.bin")
    {
        return std::make_shared<FileStream>(std::move(name), bytes);
    }

    std::string errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const stdext::exception& e) {
            return e.what();
        }
        return "(no exception)";
    }

    // The bytes of a caching stream, read back from the start.
    std::string contents(FileStream& stream)
    {
        std::string bytes(stream.size(), '\0');
        stream.seek(0);
        stream.read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
        return bytes;
    }
}

TEST(FileStreamMemory, TypedReadsAreLittleEndianAndBounded)
{
    auto stream = memoryStream(std::string("\x01\x02\x03", 3), "three.bin");
    EXPECT_EQ(stream->getU16(), 0x0201);
    EXPECT_FALSE(stream->eof());
    EXPECT_EQ(errorOf([&] { stream->getU16(); }), "in file 'three.bin': read failed");
    EXPECT_EQ(stream->tell(), 2u) << "a failed read leaves the position alone";
    EXPECT_EQ(stream->getU8(), 3);
    EXPECT_TRUE(stream->eof());
}

TEST(FileStreamMemory, EveryWidthAndSign)
{
    const std::string bytes("\xFF" "\xFE\xFF" "\xFC\xFF\xFF\xFF" "\xF8\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                            "\x88\x77\x66\x55\x44\x33\x22\x11", 23);
    auto stream = memoryStream(bytes);
    EXPECT_EQ(stream->getI8(), -1);
    EXPECT_EQ(stream->getI16(), -2);
    EXPECT_EQ(stream->getI32(), -4);
    EXPECT_EQ(stream->getI64(), -8);
    EXPECT_EQ(stream->getU64(), 0x1122334455667788ull);
    EXPECT_TRUE(stream->eof());
    for (auto read : { +[](FileStream& s) { s.getU8(); }, +[](FileStream& s) { s.getU32(); }, +[](FileStream& s) { s.getI64(); } })
        EXPECT_EQ(errorOf([&] { read(*stream); }), "in file 'mem.bin': read failed");
}

TEST(FileStreamMemory, SeekAndSkipStopAtTheEnd)
{
    auto stream = memoryStream("abcd");
    stream->seek(4);
    EXPECT_TRUE(stream->eof());
    EXPECT_EQ(errorOf([&] { stream->seek(5); }), "in file 'mem.bin': seek failed");
    stream->seek(1);
    stream->skip(2);
    EXPECT_EQ(stream->tell(), 3u);
    EXPECT_EQ(errorOf([&] { stream->skip(2); }), "in file 'mem.bin': seek failed");
    EXPECT_EQ(errorOf([&] { stream->skip(UINT32_MAX); }), "in file 'mem.bin': seek failed");
}

TEST(FileStreamMemory, ReadCopiesWholeBlocksOnly)
{
    auto stream = memoryStream("0123456789");
    char buffer[12] = {};
    EXPECT_EQ(stream->read(buffer, 4, 3), 2u);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(stream->tell(), 8u);
    EXPECT_EQ(stream->read(buffer, 0, 3), 0u);
}

TEST(FileStreamMemory, StringsHonourLengthLimits)
{
    const std::string longest(FileStream::MaxStringLength, 'x');
    auto ok = memoryStream(std::string("\xFF\x1F", 2) + longest);
    EXPECT_EQ(ok->getString(), longest);

    auto tooBig = memoryStream(std::string("\x00\x20", 2) + longest + "x");
    EXPECT_EQ(errorOf([&] { tooBig->getString(); }),
              "in file 'mem.bin': [FileStream::getString] - Read failed because string is too big");
    EXPECT_EQ(tooBig->tell(), 2u) << "no byte of the string is read";

    auto truncated = memoryStream(std::string("\x05\x00" "abc", 5));
    EXPECT_EQ(errorOf([&] { truncated->getString(); }), "in file 'mem.bin': [FileStream::getString] - Read failed");

    auto empty = memoryStream(std::string("\x00\x00", 2));
    EXPECT_EQ(empty->getString(), "");
}

TEST(FileStreamMemory, WritersOverwriteInPlaceAndGrowPastTheEnd)
{
    auto stream = memoryStream("");
    stream->addU8(0x11);
    stream->addU16(0x2233);
    stream->addU32(0x44556677);
    stream->addU64(0x8899AABBCCDDEEFFull);
    EXPECT_EQ(contents(*stream), std::string("\x11\x33\x22\x77\x66\x55\x44\xFF\xEE\xDD\xCC\xBB\xAA\x99\x88", 15));

    stream->seek(0);
    stream->addI16(-2);
    stream->addI8(-3);
    EXPECT_EQ(stream->size(), 15u) << "writing inside the data does not grow it";
    stream->seek(13);
    stream->addI32(-1);
    EXPECT_EQ(contents(*stream), std::string("\xFE\xFF\xFD\x77\x66\x55\x44\xFF\xEE\xDD\xCC\xBB\xAA\xFF\xFF\xFF\xFF", 17));
}

TEST(FileStreamMemory, StringsAndNodeMarkersRoundTrip)
{
    auto stream = memoryStream("");
    stream->startNode(7);
    stream->addString("hi");
    stream->endNode();
    EXPECT_EQ(contents(*stream), std::string("\xFE\x07\x02\x00hi\xFF", 7));
    EXPECT_THROW(stream->addString(std::string(65536, 'x')), stdext::exception);
}

TEST(FileStreamMemory, MemoryStreamsRefuseFlushAndEmptyOnClose)
{
    auto stream = memoryStream("abc", "m.dat");
    EXPECT_EQ(errorOf([&] { stream->flush(); }), "in file 'm.dat': filestream is not writeable");
    stream->close();
    EXPECT_EQ(stream->size(), 0u);
    EXPECT_EQ(stream->tell(), 0u);
}

TEST(FileStreamMemory, BinaryTreeNeedsANodeStart)
{
    auto stream = memoryStream(std::string("\x0C", 1));
    EXPECT_EQ(errorOf([&] { stream->getBinaryTree(); }), "failed to read node start (getBinaryTree): 12");
}

using FileStreamFile = ResourceTest;

TEST_F(FileStreamFile, FileModeReadsThroughTheLibraryAndCaches)
{
    mountWorkDir();
    makeFile("work/data.bin", std::string("\x34\x12\x05\x00hello\x01", 10));
    auto stream = resources.openFile("/data.bin");
    EXPECT_FALSE(stream->isCaching());
    EXPECT_EQ(stream->size(), 10u);
    EXPECT_EQ(stream->getU16(), 0x1234);
    EXPECT_EQ(stream->getString(), "hello");
    stream->cache();
    EXPECT_TRUE(stream->isCaching());
    EXPECT_EQ(stream->tell(), 9u) << "caching keeps the file position";
    EXPECT_EQ(stream->getU8(), 1);
    const std::string error = errorOf([&] { stream->getU8(); });
    EXPECT_EQ(error, "in file '/data.bin': read failed") << "no library error in caching mode";
}

// Unlike the cached form, the file form answers bytes, a partial block included.
TEST_F(FileStreamFile, FileModeReadAnswersBytes)
{
    mountWorkDir();
    makeFile("work/ten.bin", "0123456789");
    auto stream = resources.openFile("/ten.bin");
    char buffer[12] = {};
    EXPECT_EQ(stream->read(buffer, 4, 3), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(stream->read(buffer, 4, 3), 0u) << "nothing left";

    stream->seek(0);
    stream->cache();
    EXPECT_EQ(stream->read(buffer, 4, 3), 2u) << "cached: whole blocks";
}

// A writeable stream keeps its handle when it caches; its strings come from
// the file, which a write handle cannot read.
TEST_F(FileStreamFile, StringsOfAStreamWithAHandleComeFromTheFile)
{
    mountWorkDir();
    useWriteDir();
    auto stream = resources.createFile("strings.bin");
    stream->cache();
    stream->addString("ab");
    stream->seek(0);
    const std::string error = errorOf([&] { stream->getString(); });
    EXPECT_TRUE(error.starts_with("in file 'strings.bin': read failed: ")) << error;
}

TEST_F(FileStreamFile, FileModeShortReadsNameTheLibraryError)
{
    mountWorkDir();
    makeFile("work/short.bin", "\x01");
    auto stream = resources.openFile("/short.bin");
    const std::string error = errorOf([&] { stream->getU32(); });
    EXPECT_TRUE(error.starts_with("in file '/short.bin': read failed: ")) << error;
    stream->close();
    EXPECT_TRUE(errorOf([&] { stream->getU8(); }).starts_with("in file '/short.bin': read failed")) << "closed streams throw";
}

TEST_F(FileStreamFile, CreatedFileAppearsOnlyWhenClosed)
{
    mountWorkDir();
    const fs::path writeDir = useWriteDir();
    makeFile("write/out.bin", "old contents");
    {
        auto stream = resources.createFile("out.bin");
        stream->addU32(0xDEADBEEF);
        stream->addString("ab");
        EXPECT_EQ(slurp(writeDir / "out.bin"), "old contents") << "the old file stays until the stream closes";
        stream->close();
    }
    EXPECT_EQ(slurp(writeDir / "out.bin"), std::string("\xEF\xBE\xAD\xDE\x02\x00" "ab", 8));
    EXPECT_EQ(std::distance(fs::directory_iterator(writeDir), fs::directory_iterator()), 1) << "no temporary file is left";
}

TEST_F(FileStreamFile, CachedWritesGoOutOnFlush)
{
    mountWorkDir();
    const fs::path writeDir = useWriteDir();
    auto stream = resources.createFile("cached.bin");
    stream->cache();
    stream->addU16(0xBEEF);
    stream->seek(0);
    stream->addU8(0x01);
    stream->flush();
    stream.reset();
    EXPECT_EQ(slurp(writeDir / "cached.bin"), std::string("\x01\xBE", 2));
}

TEST_F(FileStreamFile, SaveCutShortByAnExceptionKeepsTheOldFile)
{
    mountWorkDir();
    const fs::path writeDir = useWriteDir();
    makeFile("write/save.bin", "good");
    try {
        auto stream = resources.createFile("save.bin");
        stream->addU32(1);
        throw std::runtime_error("serialiser failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(slurp(writeDir / "save.bin"), "good");
    EXPECT_EQ(std::distance(fs::directory_iterator(writeDir), fs::directory_iterator()), 1);
}

TEST_F(FileStreamFile, StreamOutlivingTheLibraryDoesNotTouchIt)
{
    mountWorkDir();
    makeFile("work/x.bin", "x");
    auto stream = resources.openFile("x.bin");
    resources.terminate();
    EXPECT_NO_THROW(stream.reset());
    resources.init(nullptr);
}
