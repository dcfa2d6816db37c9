// Tests of the fixed application context: identity, the window "main" and what the context
// carries (asset source, icon, permissions).
#include "app/app_config.h"

#include <gtest/gtest.h>

#include "app/fixture_web_assets.h"

namespace tavrinel::app {
namespace {

TEST(AppConfigTest, IdentityAndPackageInformation) {
    const GeneratedContext context = create_generated_context(fixture_web_assets());
    EXPECT_EQ(context.config.product_name, "Tavrinel");
    EXPECT_EQ(context.config.version, "0.1.21");
    EXPECT_EQ(context.config.identifier, "com.marrowdyne.tavrinel");
    EXPECT_EQ(context.package_info.version, "0.1.21");
    EXPECT_EQ(context.package_info.semantic_version.major, 0u);
    EXPECT_EQ(context.package_info.semantic_version.minor, 1u);
    EXPECT_EQ(context.package_info.semantic_version.patch, 21u);
    EXPECT_TRUE(context.package_info.semantic_version.pre_release.empty());
    EXPECT_EQ(context.package_info.authors, "Marrowdyne");
    EXPECT_EQ(context.package_info.package_name, "tavrinel");
    EXPECT_EQ(context.package_info.description,
              "Persistent Windows clipboard history with tray access, search, preview, and "
              "restore.");
    EXPECT_FALSE(context.config.content_security_policy.has_value());
    EXPECT_FALSE(context.config.inject_global_page_object);
}

TEST(AppConfigTest, OneInvisibleCentredMainWindow) {
    const GeneratedContext context = create_generated_context(fixture_web_assets());
    ASSERT_EQ(context.config.windows.size(), 1u);
    const WindowConfig* main = context.window("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(context.window("other"), nullptr);
    EXPECT_EQ(main->url, "index.html");
    EXPECT_EQ(main->title, "Tavrinel");
    EXPECT_EQ(main->size, (platform::LogicalSize{1020, 680}));
    EXPECT_EQ(main->min_size, (platform::LogicalSize{900, 620}));
    EXPECT_TRUE(main->center);
    EXPECT_FALSE(main->visible);
    EXPECT_TRUE(main->transparent);
    EXPECT_TRUE(main->decorations);
    EXPECT_EQ(main->theme, platform::Theme::Light);
    EXPECT_FALSE(main->always_on_top);
    EXPECT_FALSE(main->skip_taskbar);
}

TEST(AppConfigTest, CarriesAssetsIconAndPermissions) {
    const WebAssetTable& assets = fixture_web_assets();
    const GeneratedContext context = create_generated_context(assets);
    EXPECT_EQ(context.assets, &assets);
    EXPECT_EQ(context.default_window_icon.width, 32u);
    EXPECT_EQ(context.default_window_icon.height, 32u);
    EXPECT_EQ(context.default_window_icon.rgba.size(), 4096u);
    EXPECT_EQ(context.permissions.allowed.size(), 102u);
    // Borrowed, not copied: two contexts share the icon's pixels.
    EXPECT_EQ(create_generated_context(assets).default_window_icon.rgba.data(),
              context.default_window_icon.rgba.data());
}

}  // namespace
}  // namespace tavrinel::app
