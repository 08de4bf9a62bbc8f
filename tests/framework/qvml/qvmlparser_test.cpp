#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <framework/qvml/qvmlparser.h>

#include "qvmltestsupport.h"

using qvmltest::parse;
using qvmltest::parseError;

namespace
{
    struct LineCase
    {
        const char* line;
        const char* tag;
        const char* value;
        bool unique;
    };
}

TEST(QvmlParser, NodeLineParts)
{
    const LineCase cases[] = {
        { "Module", "Module", "", false },
        { "name: value", "name", "value", true },
        { "name:", "name", "", true },
        { "time: 12:30:00", "time", "12:30:00", true },
        { "spaced tag  :   spaced value  ", "spaced tag", "spaced value", true },
        { "- item", "", "item", false },
        { "-item", "", "item", false },
        { "- key: value", "", "key: value", true },
        { "https://example.org/path:", "https://example.org/path", "", true },
        { "http://host:8080/x: 42", "http://host:8080/x", "42", true },
        { "http://host:8080/x:\t42", "http://host:8080/x", "42", true },
        { "http://host/x", "http://host/x", "", false },
        { "note: // not a comment", "note", "// not a comment", true },
        { "key: value\r", "key", "value", true },
    };
    for (const auto& c : cases) {
        const auto doc = parse(c.line);
        ASSERT_EQ(doc->size(), 1) << c.line;
        const auto node = doc->atIndex(0);
        EXPECT_EQ(node->tag(), c.tag) << c.line;
        EXPECT_EQ(node->rawValue(), c.value) << c.line;
        EXPECT_EQ(node->isUnique(), c.unique) << c.line;
    }
}

TEST(QvmlParser, SkippedLines)
{
    const auto doc = parse("\n   \n// comment\n# hash\n\t\n      // deep comment\r\n");
    EXPECT_EQ(doc->size(), 0);
    EXPECT_EQ(parse("a\n      // deep comment under a\nb")->size(), 2);
}

TEST(QvmlParser, Errors)
{
    struct ErrorCase { const char* text; const char* error; };
    const ErrorCase cases[] = {
        { "", "QVML error in 'test.qvml': cannot read from input stream" },
        { "a\n \tb", "QVML error in 'test.qvml' at line 2: indentation with tabs are not allowed" },
        { "a\n\tb", "QVML error in 'test.qvml' at line 2: indentation with tabs are not allowed" },
        { "a\n   b", "QVML error in 'test.qvml' at line 2: must indent every 2 spaces" },
        { "a\n // c", "QVML error in 'test.qvml' at line 2: must indent every 2 spaces" },
        { "a\n    b", "QVML error in 'test.qvml' at line 2: invalid indentation depth, are you indenting correctly?" },
        { "\n  child: 1", "QVML error in 'test.qvml' at line 2: orphaned node detected (indentation error?): 'child'" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.text), c.error) << c.text;
}

// Bytes that are not UTF-8 text, or control characters other than white
// space, anywhere in a file: the whole file is refused at their line.
TEST(QvmlParser, TextThatIsNotTheMarkupsIsRefused)
{
    using namespace std::string_literals;
    struct ErrorCase { std::string text; const char* error; };
    const ErrorCase cases[] = {
        { std::string(2000, '\0'), "at line 1: not text: a control character (0x00)" },
        { "a: 1\nkey\0: 2\n"s, "at line 2: not text: a control character (0x00)" },
        { "a: 1\n\x01\x02" "b: 2", "at line 2: not text: a control character (0x01)" },
        { "a: value\x7f", "at line 1: not text: a control character (0x7F)" },
        { "a: |\n  first\n  \x1b[0m\n", "at line 3: not text: a control character (0x1B)" },
        { "a: 1\n// a comment \x03\n", "at line 2: not text: a control character (0x03)" },
        { "caf\xe9: 1", "at line 1: not text: bytes that are not UTF-8" },
        { "a: 1\nb: \xc0\xaf", "at line 2: not text: bytes that are not UTF-8" },          // overlong '/'
        { "a: \xed\xa0\x80", "at line 1: not text: bytes that are not UTF-8" },            // a surrogate
        { "a: \xf4\x90\x80\x80", "at line 1: not text: bytes that are not UTF-8" },        // past U+10FFFF
        { "a: twelve bytes \xe2\x82", "at line 1: not text: bytes that are not UTF-8" },    // cut short
        { "a: \x80", "at line 1: not text: bytes that are not UTF-8" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.text), std::string("QVML error in 'test.qvml' ") + c.error) << testing::PrintToString(c.text);

    // White space of every kind and UTF-8 of every length are text, past the
    // eight-byte steps of the scan too.
    const auto doc = parse("# start\nname: caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e\n\vtabbed:\tvalue\f\r\nlong: abcdefgh\xc3\xa9" "abcdefg\xe2\x9c\x93\n");
    EXPECT_EQ(doc->valueAt("name"), "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e");
    EXPECT_EQ(doc->valueAt("tabbed"), "value");
    EXPECT_EQ(doc->valueAt("long"), "abcdefgh\xc3\xa9" "abcdefg\xe2\x9c\x93");

    // Every markup file the program ships is text.
    int shipped = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(BRISQUEL_SOURCE_DIR) / "data")) {
        if (!entry.is_regular_file() || !entry.path().extension().string().starts_with(".qv"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        qvmltest::LogCapture log; // undefined style variables are only logged
        EXPECT_NO_THROW(QVMLDocument::parseText(text, entry.path().string())) << entry.path();
        ++shipped;
    }
    EXPECT_GT(shipped, 0);
}

TEST(QvmlParser, StreamInput)
{
    std::istringstream atEnd;
    atEnd.get();
    try {
        QVMLDocument::parse(atEnd, "file.qvml");
        FAIL() << "no error";
    } catch (const QVMLException& e) {
        EXPECT_STREQ(e.what(), "QVML error in 'file.qvml': cannot read from input stream");
    }
    std::istringstream text("a: 1\nb: 2\n");
    const auto doc = QVMLDocument::parse(text, "file.qvml");
    EXPECT_EQ(doc->valueAt("b"), "2");
    EXPECT_EQ(doc->tag(), "");
    EXPECT_EQ(doc->source(), "file.qvml");
}

TEST(QvmlParser, ModuleDescriptor)
{
    const auto doc = parse(
        "Module\n"
        "  name: client\n"
        "  description: |\n"
        "    first line\n"
        "    second line\n"
        "  // a comment\n"
        "  dependencies: [core, ui]\n"
        "  scripts:\n"
        "    - one.lua\n"
        "    - two.lua\n"
        "  autoload: true\n");
    ASSERT_EQ(doc->size(), 1);
    const auto module = doc->at("Module");
    EXPECT_FALSE(module->isUnique());
    EXPECT_EQ(module->size(), 5);
    EXPECT_EQ(module->valueAt("name"), "client");
    EXPECT_EQ(module->valueAt("description"), "first line\nsecond line\n");
    EXPECT_EQ(module->at("dependencies")->size(), 2);
    EXPECT_EQ(module->at("dependencies")->atIndex(1)->rawValue(), "ui");
    const auto scripts = module->at("scripts");
    ASSERT_EQ(scripts->size(), 2);
    EXPECT_FALSE(scripts->atIndex(0)->isUnique());
    EXPECT_EQ(scripts->atIndex(1)->rawValue(), "two.lua");
    EXPECT_TRUE(module->value<std::string>().empty());
    EXPECT_TRUE(module->valueAt<bool>("autoload"));
    EXPECT_EQ(module->source(), "test.qvml:1");
    EXPECT_EQ(module->at("description")->source(), "test.qvml:3");
    EXPECT_EQ(module->at("dependencies")->source(), "test.qvml:7");
    EXPECT_EQ(module->at("autoload")->source(), "test.qvml:11");
}

TEST(QvmlParser, BlockForms)
{
    struct BlockCase { const char* text; const char* value; };
    const BlockCase cases[] = {
        { "t: |\n  one\n  two\n\n\nnext: 1", "one\ntwo\n" },
        { "t: |-\n  one\n  two\n\nnext: 1", "one\ntwo" },
        { "t: |+\n  one\n  two\n\nnext: 1", "one\ntwo\n\n" },
        { "t: |+\n  one\n", "one\n\n" },
        { "t: |\nnext: 1", "\n" },
        { "t: |-\nnext: 1", "" },
        { "t: |\n  a\n     deeper\n  \tb\n   odd", "a\n   deeper\n\tb\n odd\n" },
        { "t: |-\n  cr\r\n  end", "cr\r\nend" },
        { "t: |-\n  a\n\n  b", "a\n\nb" },
    };
    for (const auto& c : cases) {
        const auto doc = parse(c.text);
        EXPECT_EQ(doc->at("t")->rawValue(), c.value) << c.text;
    }
    const auto doc = parse("t: |\n  x\nnext: 1\n");
    EXPECT_EQ(doc->at("next")->source(), "test.qvml:3");
    EXPECT_EQ(doc->size(), 2);
}

TEST(QvmlParser, InlineLists)
{
    struct ListCase { const char* text; std::vector<std::string> entries; };
    const ListCase cases[] = {
        { "l: [a, ,b]", { "a", "", "b" } },
        { "l: [a,,b]", { "a", "b" } },
        { "l: []", {} },
        { "l: [ \"x, y\" ]", { "\"x", "y\"" } },
    };
    for (const auto& c : cases) {
        const auto list = parse(c.text)->at("l");
        EXPECT_FALSE(list->hasValue()) << c.text;
        ASSERT_EQ(list->size(), static_cast<int>(c.entries.size())) << c.text;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(list->atIndex(static_cast<int>(i))->rawValue(), c.entries[i]) << c.text;
            EXPECT_FALSE(list->atIndex(static_cast<int>(i))->isUnique());
        }
    }
    EXPECT_EQ(parse("l: [")->at("l")->rawValue(), "[");
}

TEST(QvmlParser, NullValues)
{
    const auto doc = parse("a: ~\nb: 1\n- ~");
    EXPECT_EQ(doc->size(), 3);
    EXPECT_EQ(doc->children().size(), 1u);
    EXPECT_EQ(doc->get("a"), nullptr);
    EXPECT_TRUE(doc->atIndex(0)->isNull());
    EXPECT_TRUE(doc->atIndex(2)->isNull());
    EXPECT_FALSE(doc->atIndex(0)->hasValue());
}

TEST(QvmlParser, RepeatedTags)
{
    struct RepeatCase { const char* text; const char* expected; };
    // Each result is written back as text, so the whole structure is compared.
    const RepeatCase cases[] = {
        { "size: 1\nother: x\nsize: 2", "size: 2\nother: x\n" },
        { "item\nitem\nitem", "item\nitem\nitem\n" },
        { "a:\n  x: 1\na:\n  y: 2", "a:\n  y: 2\n" },
        { "a: [1, 2]\na: [3]", "a:\n  - 1\n  - 2\n  - 3\n" },
        { "bare\nbare: v\nbare", "bare:\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text)->emit(), c.expected) << c.text;
}

TEST(QvmlParser, Bounds)
{
    std::string deep;
    for (int depth = 0; depth <= QVMLParser::kMaxDepth + 1; ++depth)
        deep += std::string(static_cast<size_t>(depth) * 2, ' ') + "n\n";
    EXPECT_EQ(parseError(deep), "QVML error in 'test.qvml' at line 258: nesting deeper than 256 levels");

    std::string allowed;
    for (int depth = 0; depth <= QVMLParser::kMaxDepth; ++depth)
        allowed += std::string(static_cast<size_t>(depth) * 2, ' ') + "n\n";
    EXPECT_EQ(parseError(allowed), "");

    std::string many = "l: [";
    for (size_t i = 0; i < QVMLParser::kMaxNodes; ++i)
        many += "a,";
    many += "]";
    EXPECT_EQ(parseError(many), "QVML error in 'test.qvml' at line 1: more than 1048576 nodes");

    EXPECT_EQ(parseError(std::string(QVMLParser::kMaxInputSize + 1, 'x')), "QVML error in 'test.qvml': input too large");
}

namespace
{
    // A long top level of distinct tags, each with a child, and one unique tag repeated.
    std::string manySiblings(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "style" + std::to_string(i) + "\n  key: " + std::to_string(i) + "\nrepeat: " + std::to_string(i) + "\n";
        return text;
    }

    // The least processor time of a few parses: this thread's own time, so
    // other processes on the machine do not count, and the minimum drops
    // the runs that were disturbed anyway.
    double leastParseSeconds(const std::string& text)
    {
        double least = 0;
        for (int run = 0; run < 3; ++run) {
            timespec start{};
            timespec end{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
            const auto doc = parse(text);
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
            const double seconds = static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
            least = run == 0 ? seconds : std::min(least, seconds);
        }
        return least;
    }
}

TEST(QvmlParser, ManySiblingsStayLinear)
{
    constexpr int Small = 4000;
    const std::string small = manySiblings(Small);
    const std::string large = manySiblings(8 * Small);

    const auto doc = parse(large);
    EXPECT_EQ(doc->size(), 8 * Small + 1);
    EXPECT_EQ(doc->valueAt("repeat"), std::to_string(8 * Small - 1));
    EXPECT_EQ(doc->atIndex(1)->tag(), "repeat");

    // Eight times the text: linear work takes about 8 times as long, a
    // search of the siblings for every new one about 64 times.
    const double ratio = leastParseSeconds(large) / std::max(leastParseSeconds(small), 1e-6);
    EXPECT_LT(ratio, 24.0) << "the parse grows faster than the text";
}
