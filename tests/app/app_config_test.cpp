// Properties of the fixed application context that the rest of the program relies on: an
// identifier that names folders and files, an app origin of its own, one version everywhere, a
// main window the page is served into, and a context that points at its parts.
#include "app/app_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/embedded_web_assets.h"
#include "app/fixture_web_assets.h"
#include "app/window_icon.h"
#include "platform/fake/fake_window.h"
#include "platform/page_bridge/app_origin.h"

namespace tavrinel::app {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

TEST(AppConfigTest, IdentifierNamesAFolderAndADesktopEntry) {
    const GeneratedContext context = create_generated_context(fixture_web_assets());
    const std::string id(context.config.identifier);
    // The backend takes the constant, the page the context: they are one identifier.
    EXPECT_EQ(id, kAppIdentifier);

    // A folder name on Linux and Windows alike: the data folder, the runtime folder.
    ASSERT_FALSE(id.empty());
    EXPECT_LE(id.size(), 255u);
    EXPECT_NE(id.front(), '.');
    EXPECT_NE(id.back(), '.');
    EXPECT_EQ(id.find_first_of("/\\:*?\"<>| "), std::string::npos) << id;

    // A desktop-file id in reverse-DNS form: at least two elements of letters, digits, '_' and
    // '-', none empty and none starting with a digit.
    const std::vector<std::string> elements = split(id, '.');
    EXPECT_GE(elements.size(), 2u) << id;
    for (const std::string& element : elements) {
        ASSERT_FALSE(element.empty()) << id;
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(element.front()))) << element;
        EXPECT_TRUE(std::all_of(element.begin(), element.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_' || c == '-';
        })) << element;
    }
}

TEST(AppConfigTest, AppOriginIsASchemeOfItsOwnAndNotLocalhost) {
    const std::string origin(platform::page_bridge::kAppOrigin);
    const std::size_t separator = origin.find("://");
    ASSERT_NE(separator, std::string::npos) << origin;
    const std::string scheme = origin.substr(0, separator);
    const std::string host = origin.substr(separator + 3);
    EXPECT_EQ(scheme, platform::page_bridge::kAppScheme);
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ); and none a browser already serves.
    EXPECT_TRUE(std::regex_match(scheme, std::regex("[a-z][a-z0-9+.-]*"))) << scheme;
    for (const char* taken : {"http", "https", "file", "data", "blob", "about", "javascript"})
        EXPECT_NE(scheme, taken);
    // A bare host: no port, path, user or address, and never one that reaches the network.
    EXPECT_TRUE(std::regex_match(host, std::regex("[a-z][a-z0-9-]*"))) << host;
    EXPECT_NE(host, "localhost");
}

TEST(AppConfigTest, OneVersionEverywhere) {
    const GeneratedContext context = create_generated_context(fixture_web_assets());
    const std::string version(context.config.version);
    EXPECT_EQ(context.package_info.version, version);

    // A semantic version without leading zeros, and the parsed parts say the same.
    EXPECT_TRUE(std::regex_match(
        version, std::regex(R"((0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(-[0-9A-Za-z.-]+)?)"
                            R"((\+[0-9A-Za-z.-]+)?)")))
        << version;
    const SemanticVersion& parts = context.package_info.semantic_version;
    std::string formatted = std::to_string(parts.major) + "." + std::to_string(parts.minor) + "." +
                            std::to_string(parts.patch);
    if (!parts.pre_release.empty())
        formatted += "-" + std::string(parts.pre_release);
    if (!parts.build.empty())
        formatted += "+" + std::string(parts.build);
    EXPECT_EQ(formatted, version);

    // The page's package carries the same version.
    const fs::path source = TAVRINEL_SOURCE_DIR;
    const auto package = nlohmann::json::parse(read_file(source / "src/app/web/package.json"));
    EXPECT_EQ(package.at("version").get<std::string>(), version);
    // And so does the bridge's documentation of "builtin:app.version".
    const std::string bridge_doc = read_file(source / "docs/page-bridge.md");
    std::smatch documented;
    ASSERT_TRUE(
        std::regex_search(bridge_doc, documented,
                          std::regex(R"re(\| builtin:app\.version \| \{\} \| "([^"]+)" \|)re")));
    EXPECT_EQ(documented[1].str(), version);
}

TEST(AppConfigTest, TheProductHasOneName) {
    const GeneratedContext context = create_generated_context(fixture_web_assets());
    EXPECT_EQ(context.config.product_name, kProductName);
    EXPECT_EQ(context.package_info.name, kProductName);
    // Other programs (and the tests that play them) find the window by this title.
    ASSERT_NE(context.window(kMainWindowLabel), nullptr);
    EXPECT_EQ(context.window(kMainWindowLabel)->title, kProductName);
}

TEST(AppConfigTest, TheMainWindowIsTheOnlyOneAndShowsAnEmbeddedPage) {
    const GeneratedContext context = create_generated_context(fixture_web_assets());
    ASSERT_EQ(context.config.windows.size(), 1u);
    const WindowConfig* main = context.window(kMainWindowLabel);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->label, kMainWindowLabel);
    EXPECT_EQ(context.window("other"), nullptr);

    EXPECT_GT(main->min_size.width, 0);
    EXPECT_GT(main->min_size.height, 0);
    EXPECT_LE(main->min_size.width, main->size.width);
    EXPECT_LE(main->min_size.height, main->size.height);

    // An app-relative address of a file in the program's own page, inside the app origin.
    const std::string url(main->url);
    EXPECT_EQ(url.find("://"), std::string::npos) << url;
    ASSERT_FALSE(url.empty());
    EXPECT_NE(url.front(), '/');
    EXPECT_TRUE(embedded_web_assets().get("/" + url).has_value()) << url;
    EXPECT_TRUE(platform::page_bridge::is_app_origin_uri(platform::page_bridge::app_url(url)));
}

TEST(AppConfigTest, FakeWindowStartsAsTheConfiguredWindow) {
    // The core tests run against the fake window: it must begin as the host creates "main".
    const WindowConfig& main = *create_generated_context(fixture_web_assets()).window("main");
    const platform::fake::FakeWindowState fake;
    EXPECT_EQ(fake.size, main.size);
    EXPECT_EQ(fake.min_size, main.min_size);
    EXPECT_EQ(fake.visible, main.visible);
    EXPECT_EQ(fake.decorations, main.decorations);
    EXPECT_EQ(fake.always_on_top, main.always_on_top);
    EXPECT_EQ(fake.skip_taskbar, main.skip_taskbar);
    EXPECT_EQ(fake.theme, main.theme);
}

TEST(AppConfigTest, CarriesAssetsIconAndPermissions) {
    const WebAssetTable& assets = fixture_web_assets();
    const GeneratedContext context = create_generated_context(assets);
    EXPECT_EQ(context.assets, &assets);

    const WindowIcon& icon = context.default_window_icon;
    EXPECT_EQ(icon.width, kWindowIconSize);
    EXPECT_EQ(icon.height, kWindowIconSize);
    EXPECT_EQ(icon.rgba.size(), std::size_t{icon.width} * icon.height * 4);
    bool visible_pixel = false;
    for (std::size_t alpha = 3; alpha < icon.rgba.size(); alpha += 4)
        visible_pixel = visible_pixel || icon.rgba[alpha] != 0;
    EXPECT_TRUE(visible_pixel) << "the icon is fully transparent";
    // Borrowed, not copied: two contexts share the icon's pixels.
    EXPECT_EQ(create_generated_context(assets).default_window_icon.rgba.data(), icon.rgba.data());

    const PagePermissions defaults = default_page_permissions();
    EXPECT_EQ(context.permissions.allowed.data(), defaults.allowed.data());
    EXPECT_EQ(context.permissions.allowed.size(), defaults.allowed.size());
    EXPECT_EQ(context.permissions.open_url_scope.data(), defaults.open_url_scope.data());
}

}  // namespace
}  // namespace tavrinel::app
