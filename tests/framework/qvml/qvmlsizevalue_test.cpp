#include <string>

#include <gmock/gmock.h>

#include <framework/core/size.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>

#include "qvmltestsupport.h"

using ::testing::HasSubstr;

TEST(QvmlSizeValue, TwoIntegersAndNothingElse)
{
    const Size size = QVMLNode::create("size", "32 32")->value<Size>();
    EXPECT_EQ(size, Size(32, 32));

    for (const char* text : { "32 32 ", "32", "1 2 3", "" }) {
        const auto node = qvmltest::parse(std::string("size: ") + (*text ? text : "\"\"") + "\n")->at("size");
        node->setValue(std::string(text));
        try {
            node->value<Size>();
            ADD_FAILURE() << "'" << text << "' converted";
        } catch (const QVMLException& e) {
            EXPECT_THAT(e.what(), HasSubstr("failed to cast node value '" + std::string(text) + "' to type 'class TSize<int>'"));
            EXPECT_THAT(e.what(), HasSubstr("test.qvml"));
        }
    }
}
