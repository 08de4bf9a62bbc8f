#include <gtest/gtest.h>

#include <framework/qvml/qvmlvariables.h>

#include "qvmltestsupport.h"

using qvmltest::LogCapture;
using qvmltest::parse;

TEST(QvmlVariables, DefinitionsAndReferences)
{
    struct Case { const char* text; const char* path; const char* value; };
    const Case cases[] = {
        { "&color: #ff0000\nWidget\n  background: $color", "Widget/background", "#ff0000" },
        { "Widget\n  background: $&color\n&color: blue", "Widget/background", "blue" },
        { "&c: outer\nA\n  &c: inner\n  v: $c\nB\n  v: $c", "A/v", "inner" },
        { "&c: outer\nA\n  &c: inner\n  v: $c\nB\n  v: $c", "B/v", "outer" },
        { "&q: \"quoted \\n text\"\nv: $q", "v", "quoted \\n text" },
        { "&q: 'single'\nv: $q", "v", "single" },
        { "&x: 1\n&x: 2\nv: $x", "v", "2" },
        { "&a: $b\n&b: final\nv: $a", "v", "final" },
        { "&a: $b\n&b: $c\n&c: end\nv: $a", "v", "end" },
        { "&first: one\n&second: $first\nv: $second", "v", "one" },
        { "v: $", "v", "$" },
        { "v: cost $x", "v", "cost $x" },
        { "&n: ~\nv: $n", "v", "$n" },
        { "&x: 1\nv: ~", "v", "" },
    };
    for (const auto& c : cases) {
        LogCapture log;
        QVMLNodePtr node = parse(c.text);
        const std::string path = c.path;
        for (size_t start = 0; node && start <= path.size();) {
            const size_t end = std::min(path.find('/', start), path.size());
            node = node->get(path.substr(start, end - start));
            start = end + 1;
        }
        if (std::string(c.value).empty()) {
            EXPECT_EQ(node, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.text;
        EXPECT_EQ(node->rawValue(), c.value) << c.text << "\n" << log.text();
    }
}

TEST(QvmlVariables, GlobalsAndDefinitionFlags)
{
    LogCapture log;
    const auto doc = parse("&color: red\n&  color: blue\nA\n  &local: x\n&: bad\n");
    EXPECT_EQ(doc->globalVariables().size(), 1u);
    EXPECT_EQ(doc->globalVariables().at("color"), "blue");
    EXPECT_TRUE(doc->atIndex(0)->isUnique());
    EXPECT_EQ(log.count("Overriding global QVML variable: color"), 1u);
    EXPECT_EQ(log.count("Malformed QVML variable: &"), 1u);
}

TEST(QvmlVariables, OuterScopeFromEarlierFiles)
{
    const auto styles = parse("&accent: green\n");
    const auto ui = parse("&border: $accent\nButton\n  border-color: $border\n", styles->globalVariables());
    EXPECT_EQ(ui->at("Button")->valueAt("border-color"), "green");
    EXPECT_EQ(ui->globalVariables().at("border"), "green");
}

TEST(QvmlVariables, Failures)
{
    {
        LogCapture log;
        const auto doc = parse("v: $missing\n");
        EXPECT_EQ(doc->valueAt("v"), "$missing");
        EXPECT_EQ(log.count("Undefined QVML variable: missing"), 1u);
    }
    {
        LogCapture log;
        const auto doc = parse("&a: $b\n&b: $a\nv: $a\nw: $b\n");
        EXPECT_EQ(doc->valueAt("v"), "$a");
        EXPECT_EQ(doc->valueAt("w"), "$b");
        EXPECT_EQ(log.count("Circular QVML variable reference: a"), 1u);
        EXPECT_EQ(log.count("Circular QVML variable reference: b"), 1u);
        EXPECT_EQ(doc->globalVariables().count("a"), 0u);
    }
    {
        LogCapture log;
        const auto doc = parse("v: $\nw: a $b\n");
        EXPECT_EQ(doc->valueAt("v"), "$");
        EXPECT_EQ(log.text(), "");
    }
}

TEST(QvmlVariables, ResolveFunctions)
{
    const QVMLVariables scope = { { "a", "$b" }, { "b", " 'text' " }, { "loop", "$loop" } };
    std::unordered_set<std::string> resolving;
    EXPECT_EQ(resolveVariable("a", scope, resolving), "text");
    EXPECT_TRUE(resolving.empty());
    {
        LogCapture log;
        EXPECT_EQ(resolveVariable("loop", scope, resolving), std::nullopt);
        EXPECT_EQ(log.count("Circular QVML variable reference: loop"), 1u);
    }
    EXPECT_TRUE(resolving.empty());

    const auto reference = resolveValueReference("  $&a ", scope);
    EXPECT_TRUE(reference.isReference);
    EXPECT_EQ(reference.resolved, "text");
    EXPECT_FALSE(resolveValueReference("$ &", scope).isReference);
    EXPECT_FALSE(resolveValueReference("plain", scope).isReference);

    // The HTML layer's form: a built node, an outer map, no document.
    auto node = QVMLNode::create("div");
    node->addChild(QVMLNode::create("color", "$b"));
    processVariables(node, scope, nullptr);
    EXPECT_EQ(node->valueAt("color"), "text");
}

TEST(QvmlVariables, LongChainsResolve)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "&v" + std::to_string(i) + ": $v" + std::to_string(i + 1) + "\n";
    text += "&v20000: end\nvalue: $v0\n";
    LogCapture log;
    const auto doc = parse(text);
    EXPECT_EQ(doc->valueAt("value"), "end");
}

// Top-level nodes are resolved while the parse goes on; a definition at the end makes
// the parser give that up and resolve the finished tree instead. Both must agree.
TEST(QvmlVariables, ResolvingWhileParsingMatchesTheWholeTreePass)
{
    // The messages without their time stamps.
    auto messages = [](const std::string& log) {
        std::string out;
        for (size_t start = 0; start < log.size();) {
            const size_t end = std::min(log.find('\n', start), log.size());
            std::string_view line(log.data() + start, end - start);
            if (line.starts_with('[') && line.find("] ") != std::string_view::npos)
                line.remove_prefix(line.find("] ") + 2);
            out.append(line).append(1, '\n');
            start = end + 1;
        }
        return out;
    };
    const char* texts[] = {
        "&a: 1\nA\n  v: $a\n  B\n    w: $a\n    &a: 2\n    x: $a\n  l: [$a, b]\nC: $a\n",
        "&a: 1\nA\n  v: $a\nA\n  w: $a\n",
        "&q: \"'$r'\"\n&r: deep\nA\n  v: $q\nA\n  w: 1\n",
        "A\n  v: $late\n&late: 3\n",
        "&a\n&a\nv: $a\n",
        "v: $missing\nA\n  w: $missing\n",
        "&x: 1\nx: ~\nB: $x\n&: bad\n",
        "&d:\n  inner: $x\n&x: 5\nv: $d\n",
        "&a: 1\n&a: 2\nv: $a\n",
    };
    for (const std::string text : texts) {
        LogCapture whileParsing;
        const auto doc = parse(text);
        const std::string logged = messages(whileParsing.text());

        LogCapture afterParsing;
        const auto reference = parse(text + "\n&zz-end: 1\n");
        EXPECT_TRUE(reference->removeChild(reference->get("&zz-end"))) << text;
        reference->globalVariables().erase("zz-end");
        EXPECT_EQ(messages(afterParsing.text()), logged) << text;

        EXPECT_TRUE(qvmltest::sameTree(*doc, *reference)) << text;
        EXPECT_EQ(doc->globalVariables(), reference->globalVariables()) << text;
    }
}
