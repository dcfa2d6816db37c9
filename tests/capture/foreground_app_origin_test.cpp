// Naming and icon rules for the source application over the fake SourceApp.
#include "capture/foreground_app_origin.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace tavrinel::capture {
namespace {

// A display name is used unchanged, spaces included, whenever it has a non-blank character;
// otherwise the last part of the path names the app. So "/usr/bin/gedit" with "   " gives "gedit",
// a tab alone with no path gives no name, and a path ending in a slash gives none.
TEST(ForegroundAppOriginTest, NameComesFromTheDisplayNameElseTheFileName) {
    struct Case {
        std::optional<std::string> path;
        std::optional<std::string> display;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/usr/bin/gedit", "Text Editor", "Text Editor"},
        {"/usr/bin/gedit", " Editor ", " Editor "},  // kept untrimmed
        {"/usr/bin/gedit", "   ", "gedit"},
        {"/usr/bin/gedit", std::nullopt, "gedit"},
        {std::nullopt, "PeerApp", "PeerApp"},
        {std::nullopt, "\t", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"/usr/bin/", std::nullopt, std::nullopt},
    };
    platform::fake::FakePlatform fake;
    for (const Case& c : cases) {
        platform::ForegroundApp app;
        app.executable_path = c.path;
        app.display_name = c.display;
        fake.source_app.set_foreground_app(app);
        // Absent values print as "-", so a failure shows which case it came from.
        EXPECT_EQ(foreground_app_origin(fake.source_app).name, c.expected)
            << c.path.value_or("-") << " / " << c.display.value_or("-");
    }
}

TEST(ForegroundAppOriginTest, IconBecomesAPngDataUrlWhenItsPixelsAreWhole) {
    platform::fake::FakePlatform fake;
    platform::ForegroundApp app;
    app.display_name = "x";
    // Two pixels of four RGBA bytes each: 2 × 1 × 4 = 8 bytes, exactly what the size calls for.
    app.icon = platform::RgbaImage{2, 1, {255, 0, 0, 255, 0, 255, 0, 128}};
    fake.source_app.set_foreground_app(app);
    auto origin = foreground_app_origin(fake.source_app);
    ASSERT_TRUE(origin.icon_data_url.has_value());
    // Only the data URL header and the start of the encoded PNG are checked, not the pixels.
    EXPECT_TRUE(origin.icon_data_url->starts_with("data:image/png;base64,iVBORw0KGgo"));

    // A 2 × 2 icon needs 16 bytes but has only 4, so no icon URL is made.
    app.icon = platform::RgbaImage{2, 2, {1, 2, 3, 4}};  // fewer pixels than named
    fake.source_app.set_foreground_app(app);
    origin = foreground_app_origin(fake.source_app);
    EXPECT_EQ(origin.icon_data_url, std::nullopt);
    EXPECT_EQ(origin.name, "x");  // the name does not depend on the icon
}

}  // namespace
}  // namespace tavrinel::capture
