#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/nativepng.h"
#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"

#include <framework/core/rect.h>
#include <framework/graphics/image.h>

// A plain page with no style of its own, shown by the real program with the
// work directory's html module: where each element lands, and how it looks
// against a golden screenshot.
namespace
{
    using testsupport::Program;
    const std::string ModulesDir = BRISQUEL_SOURCE_DIR "/data/modules";
    const std::string GoldenImage = BRISQUEL_SOURCE_DIR "/tests/display/main/golden/htmlpage.png";

    const std::string Page = R"(<html><div id="page" style="width: 440px; padding: 10px; background-color: #1c2530">
<h1 id="title">Plain page</h1>
<p id="para">A paragraph of plain text, long enough to wrap onto a second line in this box.</p>
<ul id="list"><li id="one">First item</li><li id="two">Second item</li></ul>
<table id="grid" border="1" cellpadding="2"><tr id="row"><td id="a" width="80">Name</td><td id="b" width="80">Value</td></tr></table>
<hr id="rule">
<form id="form"><input id="name" value="abc"><button id="go">Send</button><input id="agree" type="checkbox" checked></form>
</div></html>)";

    // Shows the page in the program's window, prints every element's
    // rectangle once the layout has settled and a few frames are drawn, then
    // takes a screenshot and exits.
    const std::string Session = R"(
        g_resources.setupUserWriteDir("page")
        g_resources.addSearchPath(")" + ModulesDir + R"(", true)
        g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu", false)
        g_window.show()
        g_modules.discoverModules()
        g_modules.ensureModuleLoaded("html")
        g_fonts.importFontWithSize("/DejaVuSans.ttf", 12)
        local ids = { "page", "title", "para", "list", "one", "two", "grid", "row", "a", "b", "rule", "form", "name", "go", "agree" }
        local step, generation, settled, cycles = 1, 0, 0, 0
        local event
        event = g_dispatcher.cycleEvent(function()
            cycles = cycles + 1
            if cycles > 300 then g_logger.info("page session: gave up at step " .. step .. " " .. g_window.getWidth() .. "x" .. g_window.getHeight()); g_app.exit(); return end
            if step == 1 and g_window.isVisible() and g_window.getWidth() >= 480 and g_window.getHeight() >= 360 then
                generation = g_html.getLayoutGeneration()
                g_html.load("plainpage", "page.html")
                step = 2
            elseif step == 2 and g_html.getLayoutGeneration() > generation then
                settled = settled + 1
                if settled >= 10 then
                    local root = g_ui.getRootWidget()
                    for _, id in ipairs(ids) do
                        local r = root:recursiveGetChildById(id):getRect()
                        g_logger.info(string.format("page session: rect %s %d %d %d %d", id, r.x, r.y, r.width, r.height))
                    end
                    g_app.doScreenshot("htmlpage.png")
                    step = 3
                end
            elseif step == 3 and g_resources.fileExists("/htmlpage.png") then
                g_logger.info("page session: done")
                event:cancel()
                g_app.exit()
            end
        end, 50)
    )";

    std::map<std::string, Rect> printedRects(const std::string& output)
    {
        std::map<std::string, Rect> rects;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("page session: rect ");
            if (at == std::string::npos)
                continue;
            std::istringstream fields(line.substr(at + 19));
            std::string id;
            int x = 0, y = 0, width = 0, height = 0;
            if (fields >> id >> x >> y >> width >> height)
                rects[id] = Rect(x, y, width, height);
        }
        return rects;
    }

    // The software GL driver is loaded ahead of time so that it stays mapped
    // until the leak checker runs, as the Lua test wrapper does: unloaded at
    // exit, its own allocations would show as leaks of an unknown module.
    std::vector<std::string> programEnv(const std::string& home)
    {
        std::vector<std::string> env{ "HOME=" + home };
        const char* driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
        if (std::filesystem::exists(driver)) {
            const char* inherited = std::getenv("ASAN_OPTIONS");
            env.push_back(std::string("LD_PRELOAD=") + driver);
            env.push_back("ASAN_OPTIONS=" + std::string(inherited ? std::string(inherited) + ":" : "") + "verify_asan_link_order=0");
        }
        return env;
    }

    ImagePtr loadPng(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.empty() ? nullptr : Image::loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

[[maybe_unused]] static void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

TEST(HtmlPageDisplay, APlainPageShowsItsElementsWhereTheShippedStylesPutThem)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", Session);
    std::filesystem::create_directories(work.path() / "modules" / "plainpage");
    work.write("modules/plainpage/page.html", Page);
    const std::string userDir = work.str() + "/user";
    const auto result = testsupport::runProcess(Program, { "--user-dir=" + userDir }, work.str(), programEnv(work.str()));
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_NE(result.output.find("page session: done"), std::string::npos) << result.output;

    const std::map<std::string, Rect> rects = printedRects(result.output);
    struct Expected
    {
        const char* id;
        Rect rect;
    };
    // The page's paddings of 10 around 440 pixels of blocks; a heading's and
    // a paragraph's margins collapse to the larger; list items indented by
    // 20; cells of 80 plus their cell padding side by side; the controls in
    // one line with the sizes of their widget styles.
    const Expected expected[] = {
        { "page", Rect(0, 0, 460, 199) },
        { "title", Rect(10, 20, 440, 29) },
        { "para", Rect(10, 59, 440, 30) },
        { "list", Rect(10, 95, 440, 30) },
        { "one", Rect(30, 95, 420, 15) },
        { "two", Rect(30, 110, 420, 15) },
        { "grid", Rect(10, 131, 176, 15) },
        { "row", Rect(10, 131, 176, 15) },
        { "a", Rect(10, 131, 84, 15) },
        { "b", Rect(94, 131, 84, 15) },
        { "rule", Rect(10, 150, 440, 2) },
        { "form", Rect(10, 156, 440, 21) },
        { "name", Rect(10, 156, 150, 20) },
        { "go", Rect(160, 156, 47, 21) },
        { "agree", Rect(207, 156, 14, 14) },
    };
    for (const Expected& e : expected) {
        const auto found = rects.find(e.id);
        ASSERT_NE(found, rects.end()) << e.id;
        EXPECT_EQ(found->second, e.rect) << e.id;
    }

    // The page's own rectangle of the screenshot: the window around it may
    // have any size.
    const ImagePtr screen = loadPng(std::filesystem::path(userDir) / "htmlpage.png");
    ASSERT_NE(screen, nullptr);
    const Rect area = rects.at("page");
    ASSERT_LE(area.right(), screen->getWidth() - 1);
    ASSERT_LE(area.bottom(), screen->getHeight() - 1);
    const auto shot = std::make_shared<Image>(area.size(), screen->getChannels());
    const size_t channels = static_cast<size_t>(screen->getChannels());
    for (int y = 0; y < area.height(); ++y) {
        const auto from = screen->getPixels().begin() + static_cast<std::ptrdiff_t>((size_t(area.y() + y) * size_t(screen->getWidth()) + size_t(area.x())) * channels);
        std::copy(from, from + static_cast<std::ptrdiff_t>(size_t(area.width()) * channels),
                  shot->getPixels().begin() + static_cast<std::ptrdiff_t>(size_t(y) * size_t(area.width()) * channels));
    }
    const std::string actualPath = BRISQUEL_TEST_BINARY_DIR "/htmlpage_actual.png";
    testsupport::saveNativePNG(*shot, actualPath);

    const ImagePtr golden = loadPng(GoldenImage);
    ASSERT_NE(golden, nullptr) << "no golden image; the screenshot is in " << actualPath;
    ASSERT_EQ(shot->getSize(), golden->getSize()) << actualPath;
    ASSERT_EQ(shot->getChannels(), golden->getChannels());
    // Software rendering may round a glyph's edge differently: a few pixels
    // may differ a lot, and the picture as a whole only a little.
    const auto& a = shot->getPixels();
    const auto& b = golden->getPixels();
    size_t farOff = 0;
    uint64_t totalDifference = 0;
    for (size_t i = 0; i + channels <= a.size(); i += channels) {
        int worst = 0;
        for (size_t c = 0; c < std::min<size_t>(channels, 3); ++c) {
            const int difference = std::abs(int{ a[i + c] } - int{ b[i + c] });
            worst = std::max(worst, difference);
            totalDifference += static_cast<uint64_t>(difference);
        }
        if (worst > 48)
            ++farOff;
    }
    const size_t pixels = shot->getPixelCount();
    EXPECT_LE(farOff, pixels / 200) << "pixels far from the golden image; the screenshot is in " << actualPath;
    EXPECT_LT(static_cast<double>(totalDifference) / static_cast<double>(pixels * 3), 1.5) << actualPath;
}
