#include <gtest/gtest.h>

#include <limits>

#include <framework/stdext/cast.h>
#include <framework/stdext/demangle.h>

namespace
{
    struct IntCase { const char* text; bool ok; int value; };
    struct DoubleCase { const char* text; bool ok; double value; };
    struct SampleWidget {};
}

TEST(StdextCast, IntegerGrammar)
{
    const IntCase cases[] = {
        { "42", true, 42 }, { "-7", true, -7 }, { "", true, 0 }, { "-", true, 0 },
        { "4-2", false, 0 }, { "--1", false, 0 }, { "+1", false, 0 }, { " 1", false, 0 },
        { "1.0", false, 0 }, { "1a", false, 0 }, { "2147483647", true, INT32_MAX },
        { "-2147483648", true, INT32_MIN },
        // Beyond the C library's long: it saturates, and the low 32 bits are kept.
        { "99999999999999999999", true, -1 }, { "-99999999999999999999", true, 0 },
    };
    for (const auto& c : cases) {
        int out = 99;
        EXPECT_EQ(stdext::cast(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 99) << c.text;
    }
}

TEST(StdextCast, DecimalGrammar)
{
    const DoubleCase cases[] = {
        { "-0.5", true, -0.5 }, { "2.25", true, 2.25 }, { "", true, 0 }, { "-", true, 0 },
        { ".5", false, 0 }, { "5.", false, 0 }, { "1.2.3", false, 0 }, { "1e5", false, 0 },
        { "1-", false, 0 }, { "-.5", true, -0.5 }, { "0.-5", false, 0 }, { "1 ", false, 0 },
    };
    for (const auto& c : cases) {
        double out = 99;
        EXPECT_EQ(stdext::cast(c.text, out), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(out, c.ok ? c.value : 99) << c.text;
    }
    struct FloatCase { std::string text; float value; };
    const std::string huge = "1" + std::string(60, '0');
    const FloatCase floats[] = {
        { "-0.5", -0.5f }, { huge, std::numeric_limits<float>::infinity() },
        { "-" + huge, -std::numeric_limits<float>::infinity() },
        { "340282350000000000000000000000000000000", std::numeric_limits<float>::max() },
        { "340282356779733661637539395458142568448", std::numeric_limits<float>::infinity() },
    };
    for (const auto& c : floats) {
        float f = 0;
        EXPECT_TRUE(stdext::cast(c.text, f)) << c.text;
        EXPECT_EQ(f, c.value) << c.text;
    }
}

TEST(StdextCast, BooleanAndText)
{
    bool b = false;
    EXPECT_TRUE(stdext::cast("true", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(stdext::cast("false", b));
    EXPECT_FALSE(b);
    for (const char* bad : { "True", "1", " true", "false " })
        EXPECT_FALSE(stdext::cast(bad, b)) << bad;

    std::string text;
    EXPECT_TRUE(stdext::cast(true, text));
    EXPECT_EQ(text, "true");
    EXPECT_TRUE(stdext::cast(12, text));
    EXPECT_EQ(text, "12");
    EXPECT_TRUE(stdext::cast(0.5, text));
    EXPECT_EQ(text, "0.5");
}

TEST(StdextCast, GenericStreamFormConsumesWholeText)
{
    long long value = 0;
    EXPECT_TRUE(stdext::cast("123456789012", value));
    EXPECT_EQ(value, 123456789012LL);
    EXPECT_FALSE(stdext::cast("12 3", value));
    EXPECT_FALSE(stdext::cast("x", value));
}

TEST(StdextCast, CastOrThrow)
{
    EXPECT_EQ(stdext::castOrThrow<int>(std::string("15")), 15);
    try {
        stdext::castOrThrow<int>("1x");
        FAIL();
    } catch (const stdext::cast_exception& e) {
        EXPECT_STREQ(e.what(), "failed to cast value");
    }
}

TEST(StdextDemangle, ClassNames)
{
    EXPECT_EQ(stdext::demangleClass<SampleWidget>(), "(anonymous namespace)::SampleWidget");
    EXPECT_EQ(stdext::demangleType<std::string>().substr(0, 16), "std::__cxx11::ba");
    EXPECT_EQ(stdext::demangleClassName("not-a-mangled-name"), "not-a-mangled-name");
}
