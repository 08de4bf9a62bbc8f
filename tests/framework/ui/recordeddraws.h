#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/matrix3.h>

namespace uidrawtest
{
    // The plain colours the drawing tests paint with, shared so that two of
    // these tests in one unity batch do not define them twice.
    namespace colors
    {
        inline const Color red(255, 0, 0, 255);
        inline const Color green(0, 255, 0, 255);
        inline const Color blue(0, 0, 255, 255);
        inline const Color grey(128, 128, 128, 255);
        inline const Color white(255, 255, 255, 255);
    }

    // One recorded quad with the state it would be drawn with.
    struct Quad
    {
        Rect dest;
        Rect src;
        bool textured{ false };
        Color color;
        float opacity{ 1.0f };
        Rect clip;
        Matrix3 transform;
        const Texture* texture{ nullptr };
    };

    inline Rect quadRect(const VertexArray& values, size_t at)
    {
        // Two triangles: (l, t) (r, t) (l, b) (l, b) (r, t) (r, b), right and bottom exclusive.
        const int left = static_cast<int>(std::lround(values[at]));
        const int top = static_cast<int>(std::lround(values[at + 1]));
        const int right = static_cast<int>(std::lround(values[at + 10]));
        const int bottom = static_cast<int>(std::lround(values[at + 11]));
        return Rect::fromEdges(left, top, right - 1, bottom - 1);
    }

    // Records into a pool the way the UI manager does, publishes the frame and
    // hands back every quad in drawing order; the frame is then consumed.
    inline std::vector<Quad> record(const std::function<void()>& draw, DrawPoolType pool = DrawPoolType::LIGHT)
    {
        g_atlas.repaint(pool);
        g_atlas.preDraw(pool, draw);
        std::vector<Quad> quads;
        for (const DrawObject& object : g_atlas.get(pool)->getPublishedObjects()) {
            if (!object.coords)
                continue;
            const auto& vertices = object.coords->getVertices();
            const auto& coords = object.coords->getTextureCoords();
            // A batch holds each vertex's colour and texturing.
            const auto& colors = object.coords->getColors();
            const auto& texturing = object.coords->getTexturing();
            for (size_t at = 0; at + 12 <= vertices.size(); at += 12) {
                Quad quad;
                const size_t vertex = at / 2;
                quad.dest = quadRect(vertices, at);
                quad.textured = at + 12 <= coords.size() && (texturing.empty() || texturing[vertex] > 0.5f);
                if (quad.textured)
                    quad.src = quadRect(coords, at);
                quad.color = object.state.color;
                if (colors.size() > vertex)
                    quad.color = Color(colors[vertex]);
                quad.opacity = object.state.opacity;
                quad.clip = object.state.clipRect;
                quad.transform = object.state.transformMatrix;
                quad.texture = quad.textured ? object.state.texture.get() : nullptr;
                quads.push_back(quad);
            }
        }
        g_atlas.get(pool)->drawObjects();
        return quads;
    }

    inline std::vector<Quad> ofColor(const std::vector<Quad>& quads, const Color& color)
    {
        std::vector<Quad> found;
        for (const Quad& quad : quads)
            if (quad.color.rgba() == color.rgba())
                found.push_back(quad);
        return found;
    }
}
