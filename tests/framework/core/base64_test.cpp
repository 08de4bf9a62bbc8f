#include <gtest/gtest.h>

#include <framework/core/base64.h>

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::encode(plain), encoded);
        EXPECT_EQ(Base64::decode(encoded), plain) << encoded;
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    for (size_t length = 0; length <= bytes.size(); length += 37) {
        const std::string part = bytes.substr(bytes.size() - length);
        const std::string encoded = Base64::encode(part);
        EXPECT_EQ(encoded.size(), (part.size() + 2) / 3 * 4);
        EXPECT_EQ(Base64::decode(encoded), part);
    }
    EXPECT_EQ(Base64::encode("\xfb\xff"), "+/8=");
}

TEST(Base64, StrictDecodingRefuses)
{
    const std::string_view invalid[] = {
        "Zg",          // padding missing
        "Zg=",         // length not a multiple of 4
        "Zm9vY",       // length not a multiple of 4
        "Zg===",       // too much padding
        "Z===",        // three padding symbols
        "====",        // padding only
        "Zm=v",        // padding inside a group
        "Z=g=",
        "Zg==Zm8=",    // padding before the last group
        "Zm9v Yg==",   // white space
        "Zm9v\nYg==",
        "Zm9-",        // URL-safe alphabet
        "Zm9_",
        "Zm9\xff",     // bytes outside ASCII
        std::string_view("Zm\0v", 4),
    };
    for (const auto text : invalid)
        EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
}

TEST(Base64, BitsUnderPaddingAreNotChecked)
{
    EXPECT_EQ(Base64::decode("Zh=="), "f");
    EXPECT_EQ(Base64::decode("Zm9="), "fo");
}
