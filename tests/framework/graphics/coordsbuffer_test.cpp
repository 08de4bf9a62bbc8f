#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/coordsbuffer.h>

namespace
{
    using Floats = VertexArray;

    Floats quad(float l, float t, float r, float b) { return { l, t, r, t, l, b, l, b, r, t, r, b }; }

    Floats join(std::initializer_list<Floats> parts)
    {
        Floats out;
        for (const Floats& part : parts)
            out.append(part.data(), part.size());
        return out;
    }
}

TEST(CoordsBuffer, RectanglesCoverWholePixelsWithTextureCornersInTheSameOrder)
{
    CoordsBuffer plain;
    plain.addRect(Rect::fromEdges(0, 0, 9, 9));
    EXPECT_EQ(plain.getVertices(), quad(0, 0, 10, 10));
    EXPECT_FALSE(plain.isTextured());
    EXPECT_EQ(plain.getVertexCount(), 6);

    struct Case
    {
        const char* name;
        void (CoordsBuffer::*add)(const Rect&, const Rect&);
        Floats texture;
    };
    for (const Case& c : { Case{ "plain", &CoordsBuffer::addRect, quad(2, 3, 6, 8) },
                           Case{ "upside down", &CoordsBuffer::addUpsideDownRect, quad(2, 8, 6, 3) },
                           Case{ "mirrored", &CoordsBuffer::addMirroredRect, quad(6, 3, 2, 8) } }) {
        CoordsBuffer buffer;
        (buffer.*c.add)(Rect::fromEdges(10, 20, 13, 24), Rect::fromEdges(2, 3, 5, 7));
        EXPECT_EQ(buffer.getVertices(), quad(10, 20, 14, 25)) << c.name;
        EXPECT_EQ(buffer.getTextureCoords(), c.texture) << c.name;
    }

    CoordsBuffer floats;
    floats.addRect(RectF::fromEdges(0.5f, 1.5f, 2.5f, 3.5f), RectF::fromEdges(0, 0, 1, 1));
    EXPECT_EQ(floats.getVertices(), quad(0.5f, 1.5f, 2.5f, 3.5f));
    EXPECT_EQ(floats.getTextureCoords(), quad(0, 0, 1, 1));
}

TEST(CoordsBuffer, TrianglesAndBoundingBarsDoNotOverlap)
{
    CoordsBuffer triangle;
    triangle.addTriangle(Point(1, 2), Point(3, 4), Point(5, 6));
    EXPECT_EQ(triangle.getVertices(), (Floats{ 1, 2, 3, 4, 5, 6 }));

    CoordsBuffer bars;
    bars.addBoudingRect(Rect::fromEdges(0, 0, 9, 9), 1);
    EXPECT_EQ(bars.getVertices(), join({ quad(0, 0, 9, 1), quad(9, 0, 10, 9), quad(1, 9, 10, 10), quad(0, 1, 1, 10) }));
    EXPECT_TRUE(bars.getTextureCoords().empty());
}

TEST(CoordsBuffer, RepeatedRectsClipTheLastTilesToTheirTopLeftPart)
{
    CoordsBuffer row;
    row.addRepeatedRects(Rect::fromEdges(0, 0, 24, 9), Rect::fromEdges(0, 0, 9, 9));
    EXPECT_EQ(row.getVertices(), join({ quad(0, 0, 10, 10), quad(10, 0, 20, 10), quad(20, 0, 25, 10) }));
    EXPECT_EQ(row.getTextureCoords(), join({ quad(0, 0, 10, 10), quad(0, 0, 10, 10), quad(0, 0, 5, 10) }));

    CoordsBuffer grid;
    grid.addRepeatedRects(Rect::fromEdges(100, 50, 106, 54), Rect::fromEdges(8, 8, 11, 10));
    // Rows from the top, left to right within a row: 4x3 tiles over 7x5.
    EXPECT_EQ(grid.getVertices(), join({ quad(100, 50, 104, 53), quad(104, 50, 107, 53), quad(100, 53, 104, 55), quad(104, 53, 107, 55) }));
    EXPECT_EQ(grid.getTextureCoords(), join({ quad(8, 8, 12, 11), quad(8, 8, 11, 11), quad(8, 8, 12, 10), quad(8, 8, 11, 10) }));

    CoordsBuffer none;
    none.addRepeatedRects(Rect(), Rect::fromEdges(0, 0, 9, 9));
    none.addRepeatedRects(Rect::fromEdges(0, 0, 9, 9), Rect());
    EXPECT_EQ(none.size(), 0u);
}

TEST(CoordsBuffer, AppendAndClearKeepStorage)
{
    CoordsBuffer buffer;
    buffer.addRect(Rect::fromEdges(0, 0, 0, 0), Rect::fromEdges(0, 0, 0, 0));
    const Floats before = buffer.getVertices();
    buffer.append(CoordsBuffer());
    EXPECT_EQ(buffer.getVertices(), before);

    CoordsBuffer other;
    other.addRect(Rect::fromEdges(5, 5, 5, 5), Rect::fromEdges(1, 1, 1, 1));
    buffer.append(other);
    EXPECT_EQ(buffer.getVertexCount(), 12);
    EXPECT_EQ(buffer.size(), 24u);

    // A buffer appended to itself reads its old content while it grows.
    const Floats twice = join({ buffer.getVertices(), buffer.getVertices() });
    buffer.append(buffer);
    EXPECT_EQ(buffer.getVertices(), twice);

    const size_t capacity = buffer.getVertices().capacity();
    buffer.clear();
    EXPECT_EQ(buffer.getVertexCount(), 0);
    EXPECT_EQ(buffer.getVertices().capacity(), capacity);
}

// Whole quads, the triangles after them and a buffer appended to itself all
// come out moved vertex by vertex, their texture coordinates as they were.
TEST(CoordsBuffer, AppendShiftedMovesEveryVertexAndKeepsTheTextureCoordinates)
{
    struct Case
    {
        const char* name;
        int quads;
        int triangles;
    };
    const Case cases[] = { { "one quad", 1, 0 }, { "a triangle", 0, 1 }, { "three quads and two triangles", 3, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordsBuffer source;
        for (int i = 0; i < c.quads; ++i)
            source.addRect(Rect(10 * i, 2 * i, 4, 5), Rect(i, 1, 3, 3));
        for (int i = 0; i < c.triangles; ++i)
            source.addTriangle(Point(i, 40), Point(i + 9, 41), Point(i + 3, 50));
        CoordsBuffer moved;
        moved.addRect(Rect(1, 1, 1, 1), Rect(0, 0, 1, 1));
        moved.appendShifted(source, -7.0f, 20.0f);
        const Floats& vertices = moved.getVertices();
        ASSERT_EQ(vertices.size(), 12 + source.getVertices().size());
        for (size_t i = 0; i < source.getVertices().size(); ++i)
            EXPECT_EQ(vertices[12 + i], source.getVertices()[i] + (i % 2 == 0 ? -7.0f : 20.0f)) << i;
        EXPECT_EQ(moved.getTextureCoords(), join({ quad(0, 0, 1, 1), source.getTextureCoords() }));

        const Floats before = source.getVertices();
        source.appendShifted(source, 1.0f, -2.0f);
        ASSERT_EQ(source.getVertices().size(), 2 * before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(source.getVertices()[i], before[i]) << i;
            EXPECT_EQ(source.getVertices()[before.size() + i], before[i] + (i % 2 == 0 ? 1.0f : -2.0f)) << i;
        }
    }
}

TEST(CoordsBuffer, AppendMovedMovesTheTextureCoordinatesEvenFromItself)
{
    CoordsBuffer buffer;
    for (int i = 0; i < 3; ++i)
        buffer.addRect(Rect(10 * i, 2 * i, 4, 5), Rect(i, 1, 3, 3));
    const Floats vertices = buffer.getVertices();
    const Floats coords = buffer.getTextureCoords();
    // Appending a buffer to itself grows both arrays while they are read.
    buffer.appendMoved(buffer, 5.0f, -3.0f);
    EXPECT_EQ(buffer.getVertices(), join({ vertices, vertices }));
    ASSERT_EQ(buffer.getTextureCoords().size(), 2 * coords.size());
    for (size_t i = 0; i < coords.size(); ++i) {
        EXPECT_EQ(buffer.getTextureCoords()[i], coords[i]) << i;
        EXPECT_EQ(buffer.getTextureCoords()[coords.size() + i], coords[i] + (i % 2 == 0 ? 5.0f : -3.0f)) << i;
    }
}

// A channel becomes round(clamp(c, 0, 1) * 255), red in the low byte as
// rgba() packs it; a colour made from bytes keeps its bytes.
TEST(CoordsBuffer, VertexColourWordsRoundAndClampEachChannel)
{
    for (int k = 0; k <= 255; ++k) {
        const Color bytes(k, 255 - k, k / 2, 255);
        ASSERT_EQ(vertexcolor::of(bytes), bytes.rgba()) << k;
        ASSERT_EQ(vertexcolor::of(Color(k / 255.0f, 0.0f, 0.0f, 0.0f)), static_cast<uint32_t>(k)) << k;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float channel;
        uint32_t byte;
        bool fits;
    };
    const Case cases[] = {
        { 0.0f, 0, true },       { 1.0f, 255, true },       { 0.5f, 128, true },   { 0.2f, 51, true },
        { 0.7f, 178, true },     { 0.49f / 255, 0, true }, { 0.51f / 255, 1, true }, { 254.6f / 255, 255, true },
        { 1.5f, 255, false },    { 1.0001f, 255, false },   { -0.25f, 0, false },  { -1.0e-6f, 0, false },
        { 300.0f, 255, false },  { nan, 0, false },      { -0.0f, 0, false },
    };
    for (const Case& c : cases) {
        for (int channel = 0; channel < 4; ++channel) {
            float values[4] = { 0.25f, 0.25f, 0.25f, 0.25f };
            values[channel] = c.channel;
            const Color color(values[0], values[1], values[2], values[3]);
            const uint32_t others = 64u * 0x01010101u & ~(0xFFu << (8 * channel));
            EXPECT_EQ(vertexcolor::of(color), others | c.byte << (8 * channel)) << c.channel << ", channel " << channel;
            EXPECT_EQ(vertexcolor::fits(color), c.fits) << c.channel << ", channel " << channel;
        }
    }
}

// A batch's colours are one word a vertex, whether written with the quad,
// filled in for vertices without one or brought in with another buffer.
TEST(CoordsBuffer, BatchedColoursAreOneWordForEachVertex)
{
    // 0.5 and 0.25 lie between two bytes: rgba() truncates them, the words round.
    const Color between(0.5f, 0.25f, 1.0f, 0.75f);
    const uint32_t betweenWord = 0xBFFF4080u;
    const Color red(200, 10, 0, 255);
    CoordsBuffer batch;
    batch.addRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
    batch.fillColors(between);
    batch.addColoredRect(Rect(8, 0, 4, 4), Rect(4, 0, 4, 4), red);
    CoordsBuffer plain;
    plain.addRect(Rect(16, 0, 4, 4), Rect(8, 0, 4, 4));
    batch.appendBatch(plain, between, true, true, false);
    CoordsBuffer coloured;
    coloured.addColoredRect(Rect(24, 0, 4, 4), Rect(12, 0, 4, 4), Color::teal);
    batch.appendBatch(coloured, red, true, true, false);

    std::vector<uint32_t> expected;
    for (const uint32_t word : { betweenWord, red.rgba(), betweenWord, Color::teal.rgba() })
        expected.insert(expected.end(), 6, word);
    EXPECT_EQ(std::vector<uint32_t>(batch.getColors().begin(), batch.getColors().end()), expected);
    EXPECT_EQ(red.rgba(), 0xFF000AC8u) << "red in the low byte";
    EXPECT_EQ(batch.getVertexCount(), 24);
}

// A buffer that gave back the room of a big batch takes it back at once when
// it is copied or joined into again: refilled with the same batch, its arrays
// do not move while the rest is joined. The room is what it held last, not
// the most it ever held.
TEST(CoordsBuffer, ARefilledBufferTakesBackTheRoomItHeldLast)
{
    constexpr size_t Kept = 256 * 12;
    CoordsBuffer piece;
    for (int i = 0; i < 100; ++i)
        piece.addRect(Rect(i, 0, 1, 1));
    piece.fillColors(Color::red);
    // Copies the piece in, then joins it `pieces - 1` times; answers how
    // often an array moved while it was joined.
    const auto refill = [&](CoordsBuffer& buffer, int pieces) {
        buffer = piece;
        int moves = 0;
        for (int i = 1; i < pieces; ++i) {
            const float* vertices = buffer.getVertexArray();
            const uint32_t* colours = buffer.getColors().data();
            buffer.appendBatch(piece, Color::red, false, true, false);
            moves += (vertices != buffer.getVertexArray()) + (colours != buffer.getColors().data());
        }
        return moves;
    };
    CoordsBuffer expected;
    refill(expected, 10);

    CoordsBuffer buffer;
    refill(buffer, 10);
    buffer.clearKeepingAtMost(Kept);
    EXPECT_EQ(buffer.getVertices().capacity(), 0u);
    EXPECT_EQ(refill(buffer, 10), 0);
    EXPECT_EQ(buffer.getVertices(), expected.getVertices());
    EXPECT_EQ(buffer.getColors(), expected.getColors());

    // Given a small batch after the big one, it keeps little the time after.
    buffer.clearKeepingAtMost(Kept);
    refill(buffer, 2);
    buffer.clearKeepingAtMost(Kept);
    refill(buffer, 2);
    EXPECT_LE(buffer.getVertices().capacity(), Kept);
    EXPECT_EQ(buffer.getVertexCount(), 2 * 600);
}
