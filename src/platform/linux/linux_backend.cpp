// Construction order matters: the host app comes first (it owns the main loop the others post
// to) and is destroyed last; the X11 services each open their own connection.
#include "platform/linux/linux_backend.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <climits>

#include "platform/linux/gio_opener.h"
#include "platform/linux/gtk_dialogs.h"
#include "platform/linux/gtk_host_app.h"
#include "platform/linux/gtk_tray.h"
#include "platform/linux/linux_system_services.h"
#include "platform/linux/posix_sockets.h"
#include "platform/linux/posix_system_io.h"
#include "platform/linux/socket_single_instance.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "platform/linux/x11_global_shortcuts.h"
#include "platform/linux/xdg_autostart.h"

// These bring in Xlib, which defines Status as a macro; it is undone after them.
#include "platform/linux/x11_clipboard.h"
#include "platform/linux/x11_desktop.h"
#include "platform/linux/x11_input.h"
#include "platform/linux/x11_source_app.h"
#undef Status

namespace tavrinel::platform::linux_host {
namespace {

// readlink does not NUL-terminate, so the returned length is used. Falls back to the first
// command-line word, then to "tavrinel".
std::string executable_path(const std::vector<std::string>& command_line) {
    char buffer[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (size > 0)
        return std::string(buffer, static_cast<size_t>(size));
    return command_line.empty() ? std::string("tavrinel") : command_line.front();
}

}  // namespace

// Owns every service; Platform holds references into it. Services lives on the heap, so the
// references and the &s capture below stay valid when the unique_ptr moves into LinuxBackend.
struct LinuxBackend::Services {
    GioOpener opener;
    std::unique_ptr<GtkDialogs> dialogs;
    std::unique_ptr<GtkHostApp> app;
    std::unique_ptr<GtkTray> tray;
    std::unique_ptr<X11GlobalShortcuts> shortcuts;
    std::unique_ptr<SocketSingleInstance> single_instance;
    std::unique_ptr<XdgAutostart> autostart;
    std::unique_ptr<x11::X11Clipboard> clipboard;
    std::unique_ptr<x11::X11KeyInput> keys;
    std::unique_ptr<x11::X11SourceApp> source_app;
    std::unique_ptr<x11::X11Desktop> desktop;
    NoSystemClipboardHistory system_history;
    NoConsentVerifier consent;
    TesseractTextRecognizer text_recognizer;
    NotPackagedStartup packaged_startup;
    SystemRandom random;
    posix::PosixSockets sockets;

    // The reset calls run before the value members are destroyed. dialogs is declared before app,
    // so it is destroyed after it; by then its window getter finds s.app null and returns nullptr.
    ~Services() {
        // Threads that post to the main loop stop before the loop's owner goes.
        single_instance.reset();
        shortcuts.reset();
        tray.reset();
        clipboard.reset();
        keys.reset();
        source_app.reset();
        desktop.reset();
        app.reset();
    }
};

// Platform binds references to each service, so it is built only after create has filled every
// pointer.
LinuxBackend::LinuxBackend(std::unique_ptr<Services> services) : services_(std::move(services)) {
    Services& s = *services_;
    platform_.reset(new Platform{
        *s.app, *s.tray, *s.shortcuts, *s.dialogs, s.opener, *s.single_instance, *s.clipboard,
        *s.desktop, *s.keys, *s.source_app, s.system_history, s.consent, s.text_recognizer,
        *s.autostart, s.packaged_startup, s.random, s.sockets, native_system_io()});
}

// Platform goes before the services its references point to.
LinuxBackend::~LinuxBackend() {
    platform_.reset();
    services_.reset();
}

Result<std::unique_ptr<LinuxBackend>> LinuxBackend::create(const BackendOptions& options) {
    // Limits GDK to X11, which the Xlib-based clipboard, key, desktop and source-app services
    // need; this must precede gtk_init_check.
    gdk_set_allowed_backends("x11");
    // The window draws no GL of its own; WebKit sets up what it needs itself.
    g_setenv("GDK_GL", "disable", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) {
        return fail("Cannot open the X display. Is DISPLAY set?");
    }
    auto services = std::make_unique<Services>();
    Services& s = *services;
    // The dialogs are built before the app, which takes them by reference. The getter reads s.app
    // only when called, so it returns nullptr until the app exists.
    s.dialogs =
        std::make_unique<GtkDialogs>([&s]() { return s.app ? s.app->main_gtk_window() : nullptr; });
    s.app = std::make_unique<GtkHostApp>(
        HostOptions{options.identifier, options.command_line, options.automation}, *s.dialogs,
        s.opener);
    GtkHostApp* app = s.app.get();
    // Shortcut and single-instance work reaches the main loop through this posting function.
    auto post = [app](Task task) { return app->post_to_main(std::move(task)); };

    TAVRINEL_TRY(auto data_folder, app->data_folder());
    // The tray's icon files go in a "tray" folder inside the single-instance folder.
    s.tray =
        std::make_unique<GtkTray>(single_instance_folder(options.identifier, data_folder) / "tray");
    // The keys typed after a shortcut press belong to the window "main" when the press left it
    // shown.
    auto focus_target = [app]() -> std::optional<unsigned long> {
        WebViewWindow* main = app->web_view_window("main");
        if (main == nullptr)
            return std::nullopt;
        auto visible = main->is_visible();
        if (!visible.ok() || !*visible)
            return std::nullopt;
        auto handle = main->native_handle();
        if (!handle.ok())
            return std::nullopt;
        return static_cast<unsigned long>(*handle);
    };
    TAVRINEL_TRY(s.shortcuts, X11GlobalShortcuts::create(post, focus_target));
    s.single_instance = std::make_unique<SocketSingleInstance>(
        single_instance_folder(options.identifier, data_folder), post, options.command_line);
    TAVRINEL_TRY(auto entry, autostart_entry_path(options.identifier));
    s.autostart = std::make_unique<XdgAutostart>(entry, options.product_name,
                                                 executable_path(options.command_line));
    TAVRINEL_TRY(s.clipboard, x11::X11Clipboard::create(""));
    TAVRINEL_TRY(s.keys, x11::X11KeyInput::create(""));
    TAVRINEL_TRY(s.desktop, x11::X11Desktop::create(""));
    TAVRINEL_TRY(s.source_app, x11::X11SourceApp::create(""));
    return std::unique_ptr<LinuxBackend>(new LinuxBackend(std::move(services)));
}

}  // namespace tavrinel::platform::linux_host
