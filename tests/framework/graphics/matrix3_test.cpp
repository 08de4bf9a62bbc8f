#include <gtest/gtest.h>

#include <framework/graphics/matrix3.h>

TEST(Matrix3, DefaultIsTheIdentity)
{
    const Matrix3 matrix;
    EXPECT_EQ(matrix, Matrix3::identity());
    EXPECT_TRUE(matrix.isIdentity());
    EXPECT_EQ(matrix.hash(), Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1).hash());
    EXPECT_NE(matrix.hash(), 0u);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(matrix.at(row, column), row == column ? 1.0f : 0.0f);
    }
}

TEST(Matrix3, StoredColumnByColumnAndTransformsPoints)
{
    // A scale by 2 and 3 followed by a move of (10, 20).
    const Matrix3 matrix(2, 0, 10,
                         0, 3, 20,
                         0, 0, 1);
    const float* data = matrix.data();
    EXPECT_EQ(data[6], 10.0f);
    EXPECT_EQ(data[7], 20.0f);
    EXPECT_EQ(data[2], 0.0f);
    EXPECT_EQ(matrix.transform({ 1.0f, 1.0f }), PointF(12.0f, 23.0f));
    EXPECT_FALSE(matrix.isIdentity());
}

TEST(Matrix3, HashTellsValuesAndPositionsApart)
{
    // Negative zero is the same entry as zero.
    EXPECT_EQ(Matrix3(1, -0.0f, 0, 0, 1, 0, 0, 0, 1), Matrix3::identity());
    // The same values in other places are another matrix.
    EXPECT_NE(Matrix3(1, 5, 0, 0, 1, 0, 0, 0, 1), Matrix3(1, 0, 0, 5, 1, 0, 0, 0, 1));
    EXPECT_NE(Matrix3(2, 0, 0, 0, 1, 0, 0, 0, 1), Matrix3::identity());
}
