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
#include "support/glib_loop.h"
#include "support/x11_session_environment.h"

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xlib.h>
#undef Status

namespace tavrinel::shell::window {
namespace {

const auto* const kSession =
    test::XSessionEnvironment::add({.window_manager = true, .private_home = true});

// One operation of the window layer and what the window looks like after it.
struct Step {
    const char* name;
    Status (*apply)(platform::Platform&);
    // The window's size without its frame; 0 x 0: hidden.
    int width;
    int height;
    // The compact popup goes next to its anchor, not to the centre.
    bool centred;
};

const Step kFull{"full", apply_full_window_mode, 1020, 680, true};
const Step kQuick{"quick", apply_quick_window_mode, 900, 620, true};
const Step kCompact{"compact", apply_compact_window_mode, 420, 520, false};
const Step kHide{"hide", hide_main_window, 0, 0, false};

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
            test::run_when_idle(drive);
            return ok_status();
        });
        EXPECT_EQ(code, 0);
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
        for (const Step& step : GetParam().steps) {
            const Status applied = step.apply(platform());
            ASSERT_TRUE(applied.ok()) << applied.error();
            const bool settled = test::serve_until([&] {
                if (step.width == 0)
                    return !viewable();
                const Placement now = placement();
                return viewable() && now.client.width == step.width &&
                       now.client.height == step.height && (!step.centred || centred(now.frame));
            });
            ASSERT_TRUE(settled) << "after " << step.name << ": " << describe(placement());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Switches, WindowPlacementX11Test,
    testing::Values(Sequence{"FullFromHidden", {kFull}},
                    Sequence{"QuickAfterHiddenFull", {kFull, kHide, kQuick}},
                    Sequence{"QuickOverVisibleFull", {kFull, kQuick}},
                    Sequence{"FullOverVisibleQuick", {kQuick, kFull}},
                    Sequence{"FullAfterCompact", {kCompact, kFull}},
                    Sequence{"QuickAfterCompact", {kCompact, kQuick}},
                    Sequence{"FullAfterHiddenCompact", {kCompact, kHide, kFull}},
                    Sequence{"EveryLayoutInTurn",
                             {kFull, kQuick, kCompact, kFull, kCompact, kQuick, kFull}}),
    [](const testing::TestParamInfo<Sequence>& each) { return each.param.name; });

}  // namespace
}  // namespace tavrinel::shell::window
