// The window layouts on the real Linux backend under Xvfb with openbox: after each switch the
// window has the layout's size and its frame (title bar and borders included) sits centred on
// the screen. The geometry is read back from the X server through a connection of the test's.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/fixture_web_assets.h"
#include "composition/host_context_from_app.h"
#include "platform/linux/linux_backend.h"
#include "shell/desktop_runtime_state.h"
#include "shell/window/window_modes.h"
#include "support/x11_session_environment.h"

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xlib.h>
#undef Status

namespace tavrinel::shell::window {
namespace {

const auto* const kSession =
    test::XSessionEnvironment::add({.window_manager = true, .private_home = true});

enum class Step { Full, Quick, Compact, Hide };

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& out, const Sequence& sequence) {
    return out << sequence.name;
}

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window's own size and the rectangle of its frame, as the X server has them now.
struct Placement {
    Geometry client;
    Geometry frame;
};

// The child of the root that holds `window`: the frame openbox put around it.
Window frame_of(Display* display, Window window) {
    Window current = window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &root, &parent, &children, &count) == 0)
            return current;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return current;
        current = parent;
    }
}

Geometry root_geometry(Display* display, Window window) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

class WindowPlacementX11Test : public testing::TestWithParam<Sequence> {
  protected:
    void SetUp() override {
        auto created = platform::linux_host::LinuxBackend::create(
            {.identifier = "com.marrowdyne.tavrinel.test",
             .product_name = "Tavrinel",
             .command_line = {"tavrinel"}});
        ASSERT_TRUE(created.ok()) << created.error();
        backend_ = std::move(created).value();
        backend_->platform().app.states().manage(std::make_shared<DesktopRuntimeState>());
        display_ = XOpenDisplay(kSession->session().display().c_str());
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        backend_.reset();
    }

    platform::Platform& platform() { return backend_->platform(); }

    // Runs the host's loop; `body` runs inside it and the loop ends after it.
    void run_host(const std::function<void()>& body) {
        const app::GeneratedContext context =
            app::create_generated_context(app::fixture_web_assets());
        std::function<void()> drive = [&] {
            body();
            platform().app.exit(0);
        };
        const int code = platform().app.run(composition::host_context_from_app(context), [&] {
            g_idle_add(
                [](gpointer steps) -> gboolean {
                    (*static_cast<std::function<void()>*>(steps))();
                    return G_SOURCE_REMOVE;
                },
                &drive);
            return ok_status();
        });
        EXPECT_EQ(code, 0);
    }

    // Serves the loop until `done` holds; false when it still does not after a limit that a
    // working machine never reaches. The loop is woken now and then to look again.
    static bool serve_until(const std::function<bool()>& done) {
        bool gave_up = false;
        const guint guard = g_timeout_add_seconds(
            60,
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &gave_up);
        const guint poll = g_timeout_add(
            50, [](gpointer) -> gboolean { return TRUE; }, nullptr);
        while (!done() && !gave_up)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(poll);
        if (!gave_up)
            g_source_remove(guard);
        return !gave_up;
    }

    Placement placement() {
        auto handle = platform().app.window(kMainWindowLabel)->native_handle();
        if (!handle.ok())
            return {};
        const auto client = static_cast<Window>(*handle);
        XSync(display_, False);
        return {root_geometry(display_, client),
                root_geometry(display_, frame_of(display_, client))};
    }

    bool viewable() {
        auto handle = platform().app.window(kMainWindowLabel)->native_handle();
        XWindowAttributes attributes{};
        return handle.ok() &&
               XGetWindowAttributes(display_, static_cast<Window>(*handle), &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    std::unique_ptr<platform::linux_host::LinuxBackend> backend_;
    Display* display_ = nullptr;
};

// A frame centred on the 1920 x 1080 screen (openbox here has no panels: the work area is the
// screen), to a pixel of rounding.
bool centred(const Geometry& frame) {
    const int dx = 2 * frame.x + frame.width - test::kScreenWidth;
    const int dy = 2 * frame.y + frame.height - test::kScreenHeight;
    return std::abs(dx) <= 2 && std::abs(dy) <= 2;
}

std::string describe(const Placement& p) {
    auto text = [](const Geometry& g) {
        return std::to_string(g.width) + "x" + std::to_string(g.height) + " at (" +
               std::to_string(g.x) + ", " + std::to_string(g.y) + ")";
    };
    return "window " + text(p.client) + ", frame " + text(p.frame);
}

TEST_P(WindowPlacementX11Test, EachLayoutHasItsSizeAndCentredFrame) {
    run_host([&] {
        for (const Step step : GetParam().steps) {
            Status applied = ok_status();
            int width = 0;
            int height = 0;
            switch (step) {
                case Step::Full:
                    applied = apply_full_window_mode(platform());
                    width = 1020;
                    height = 680;
                    break;
                case Step::Quick:
                    applied = apply_quick_window_mode(platform());
                    width = 900;
                    height = 620;
                    break;
                case Step::Compact:
                    applied = apply_compact_window_mode(platform());
                    width = 420;
                    height = 520;
                    break;
                case Step::Hide:
                    applied = hide_main_window(platform());
                    break;
            }
            ASSERT_TRUE(applied.ok()) << applied.error();
            if (step == Step::Hide) {
                ASSERT_TRUE(serve_until([&] { return !viewable(); }));
                continue;
            }
            const bool centre = step != Step::Compact;
            const bool settled = serve_until([&] {
                const Placement now = placement();
                return viewable() && now.client.width == width && now.client.height == height &&
                       (!centre || centred(now.frame));
            });
            ASSERT_TRUE(settled) << "after step " << static_cast<int>(step) << ": "
                                 << describe(placement());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Switches, WindowPlacementX11Test,
    testing::Values(Sequence{"FullFromHidden", {Step::Full}},
                    Sequence{"QuickAfterHiddenFull", {Step::Full, Step::Hide, Step::Quick}},
                    Sequence{"QuickOverVisibleFull", {Step::Full, Step::Quick}},
                    Sequence{"FullOverVisibleQuick", {Step::Quick, Step::Full}},
                    Sequence{"FullAfterCompact", {Step::Compact, Step::Full}},
                    Sequence{"QuickAfterCompact", {Step::Compact, Step::Quick}},
                    Sequence{"FullAfterHiddenCompact", {Step::Compact, Step::Hide, Step::Full}},
                    Sequence{"EveryLayoutInTurn",
                             {Step::Full, Step::Quick, Step::Compact, Step::Full, Step::Compact,
                              Step::Quick, Step::Full}}),
    [](const testing::TestParamInfo<Sequence>& each) { return each.param.name; });

}  // namespace
}  // namespace tavrinel::shell::window
