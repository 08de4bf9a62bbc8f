#include <string>

#include <gmock/gmock.h>

#include <framework/core/rect.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>

#include "qvmltestsupport.h"

using ::testing::HasSubstr;

TEST(QvmlRectValue, FourIntegersXYWidthHeight)
{
    const Rect rect = qvmltest::parse("clip: 1 2 30 40\n")->at("clip")->value<Rect>();
    EXPECT_EQ(rect, Rect::fromEdges(1, 2, 30, 41));

    const auto written = QVMLNode::create("clip");
    written->setValue(Rect(-3, 4, 5, 6));
    EXPECT_EQ(written->rawValue(), "-3 4 5 6");
    EXPECT_EQ(written->value<Rect>(), Rect(-3, 4, 5, 6));

    for (const char* text : { "1 2 30", "1 2 30 40 ", "1 2 30 40 50", "1 2 3x 4", "" }) {
        const auto node = qvmltest::parse("clip: \"\"\n")->at("clip");
        node->setValue(std::string(text));
        try {
            node->value<Rect>();
            ADD_FAILURE() << "'" << text << "' converted";
        } catch (const QVMLException& e) {
            EXPECT_THAT(e.what(), HasSubstr("failed to cast node value '" + std::string(text) + "' to type 'TRect<int>'"));
            EXPECT_THAT(e.what(), HasSubstr("test.qvml"));
        }
    }
}
