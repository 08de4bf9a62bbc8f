#include <gtest/gtest.h>

#include <set>

#include <framework/core/uuid.h>

namespace
{
    const Uuid DnsNamespace = *Uuid::fromString("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    const Uuid UrlNamespace = *Uuid::fromString("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
}

TEST(Uuid, NameBasedKnownValues)
{
    EXPECT_EQ(Uuid::nameBased(DnsNamespace, "python.org").toString(), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    EXPECT_EQ(Uuid::nameBased(UrlNamespace, "https://example.org/").toString(), "527dda32-a0de-5105-a042-cb475b5f7d11");
    EXPECT_EQ(Uuid::nameBased(DnsNamespace, "").toString(), "4ebd0208-8328-5d69-8c44-ec50939c0967");
}

TEST(Uuid, RandomHasVersion4Form)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = Uuid::random().toString();
        ASSERT_EQ(text.size(), 36u);
        for (size_t k = 0; k < text.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(text[k], '-') << text;
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[k])) && !std::isupper(static_cast<unsigned char>(text[k]))) << text;
        }
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string_view("89ab").find(text[19]), std::string_view::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, ParsesAcceptedTextForms)
{
    const std::string expected = "886313e1-3b8a-5372-9b90-0c9aee199e5d";
    const char* accepted[] = {
        "886313e1-3b8a-5372-9b90-0c9aee199e5d",
        "886313E1-3B8A-5372-9B90-0C9AEE199E5D",
        "{886313e1-3b8a-5372-9b90-0c9aee199e5d}",
        "886313e13b8a53729b900c9aee199e5d",
        "-886313e1-3b8a53-729b-900c9aee199e5d--",
    };
    for (const char* text : accepted) {
        const auto uuid = Uuid::fromString(text);
        ASSERT_TRUE(uuid) << text;
        EXPECT_EQ(uuid->toString(), expected);
    }
    EXPECT_TRUE(Uuid::fromString("00000000-0000-0000-0000-000000000000")->isNil());
}

TEST(Uuid, RefusesMalformedText)
{
    const std::string_view refused[] = {
        "",
        "{}",
        "{",
        "{886313e1-3b8a-5372-9b90-0c9aee199e5d",
        "886313e1-3b8a-5372-9b90-0c9aee199e5d}",
        "886313e1-3b8a-5372-9b90-0c9aee199e5",     // 31 digits
        "886313e1-3b8a-5372-9b90-0c9aee199e5d0",   // 33 digits
        "886313e1-3b8a-5372-9b90-0c9aee199e5d00",  // 17 bytes
        "886313e1-3b8a-5372-9b90-0c9aee199e5g",
        "886313e1 3b8a 5372 9b90 0c9aee199e5d",
        "0x886313e13b8a53729b900c9aee199e",
        std::string_view("886313e1-3b8a-5372-9b90-0c9aee199e5\0", 36),
    };
    for (const auto text : refused)
        EXPECT_EQ(Uuid::fromString(text), std::nullopt) << text;
}
