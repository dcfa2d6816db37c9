// The foreground application on X11. The display name is the executable's base name, as a
// user knows it from the process list; windows without a readable process use WM_CLASS.
#include "platform/linux/x11_source_app.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/utf8.h"

namespace tavrinel::platform::x11 {
namespace {

// With both sides at most 1024, width × height is at most 1,048,576, so the product cannot
// overflow an unsigned long.
constexpr unsigned long kLargestIconSide = 1024;
// XGetWindowProperty takes its length in 32-bit units, so this allows 16 Mi items. Items past that
// length are not read.
constexpr long kLargestIconProperty = 16L << 20;  // 32-bit items

// readlink does not append a terminator, and a length that fills the whole buffer may be cut, so
// both cases give no path. Paths that are not UTF-8 are refused too.
std::optional<std::string> executable_of(unsigned long pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::vector<char> buffer(4096);
    ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return std::nullopt;
    std::string path(buffer.data(), static_cast<size_t>(length));
    if (!is_valid_utf8(path))
        return std::nullopt;
    return path;
}

}  // namespace

std::optional<RgbaImage> pick_window_icon(const std::vector<unsigned long>& items) {
    std::optional<RgbaImage> best;
    unsigned long best_distance = 0;
    unsigned long best_side = 0;
    size_t best_start = 0;
    for (size_t i = 0; i + 2 <= items.size();) {
        // Each 32-bit item arrives in a long that may be 64 bits wide, so only the low 32 bits are
        // used.
        unsigned long width = items[i] & 0xffffffffUL;
        unsigned long height = items[i + 1] & 0xffffffffUL;
        if (width == 0 || height == 0 || width > kLargestIconSide || height > kLargestIconSide ||
            width * height > items.size() - i - 2) {
            break;
        }
        unsigned long side = std::max(width, height);
        unsigned long distance = side > 32 ? side - 32 : 32 - side;
        // For entries of 16×16, 48×48 and 32×32, both 16 and 48 are 16 away from 32, and 48 wins
        // the tie. Then 32×32, at distance 0, replaces it.
        if (!best || distance < best_distance || (distance == best_distance && side > best_side)) {
            // Only the size and start are noted during the scan, so pixels are copied once, for
            // the winner only.
            best = RgbaImage{
                static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
            best_distance = distance;
            best_side = side;
            best_start = i + 2;
        }
        i += 2 + width * height;
    }
    if (!best)
        return std::nullopt;
    size_t count = static_cast<size_t>(best->width) * best->height;
    best->pixels.reserve(count * 4);
    for (size_t p = 0; p < count; ++p) {
        // Each ARGB value keeps alpha in its top byte and is written out as R, G, B, A. For
        // example, 0x80FF0000 gives the bytes FF 00 00 80.
        unsigned long argb = items[best_start + p];
        best->pixels.push_back(static_cast<uint8_t>(argb >> 16));
        best->pixels.push_back(static_cast<uint8_t>(argb >> 8));
        best->pixels.push_back(static_cast<uint8_t>(argb));
        best->pixels.push_back(static_cast<uint8_t>(argb >> 24));
    }
    return best;
}

Result<std::unique_ptr<X11SourceApp>> X11SourceApp::create(const std::string& display_name) {
    TAVRINEL_TRY(auto connection, X11Connection::open(display_name));
    return std::unique_ptr<X11SourceApp>(new X11SourceApp(std::move(connection)));
}

std::optional<std::vector<unsigned long>> X11SourceApp::cardinals(::Window window,
                                                                  const char* property, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(connection_->display(), window, connection_->atom(property), 0,
                                    kLargestIconProperty, False, type, &actual_type, &format,
                                    &count, &after, &data);
    // A property of another type or format gives no items. Any data Xlib returned is still freed.
    if (status != Success || actual_type != type || format != 32) {
        if (data != nullptr)
            XFree(data);
        return std::nullopt;
    }
    // Xlib hands 32-bit items as longs.
    auto* values = reinterpret_cast<unsigned long*>(data);
    std::vector<unsigned long> items(values, values + count);
    XFree(data);
    return items;
}

ForegroundApp X11SourceApp::foreground_app() {
    // The lock allows one query at a time on the shared Xlib connection.
    std::lock_guard<std::mutex> held(mutex_);
    ForegroundApp app;
    auto active = cardinals(connection_->root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // A missing property or a window of None means no foreground window; the app is returned
    // empty.
    if (!active || active->empty() || (*active)[0] == None)
        return app;
    ::Window window = static_cast<::Window>((*active)[0]);

    auto pid = cardinals(window, "_NET_WM_PID", XA_CARDINAL);
    // A pid of 0 counts as unknown, and no /proc lookup is made.
    if (pid && !pid->empty() && (*pid)[0] != 0)
        app.executable_path = executable_of((*pid)[0]);
    if (app.executable_path) {
        // Only the last path component is kept, so /usr/lib/x/viewer gives "viewer".
        app.display_name = std::filesystem::path(*app.executable_path).filename().string();
    } else {
        // WM_CLASS is used only when no executable path was found. Both hint strings are freed
        // whenever XGetClassHint succeeds, whether or not res_class was used.
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(connection_->display(), window, &hint) != 0) {
            if (hint.res_class != nullptr && is_valid_utf8(hint.res_class)) {
                app.display_name = std::string(hint.res_class);
            }
            if (hint.res_name != nullptr)
                XFree(hint.res_name);
            if (hint.res_class != nullptr)
                XFree(hint.res_class);
        }
    }
    if (auto icon = cardinals(window, "_NET_WM_ICON", XA_CARDINAL)) {
        // The icon stays empty when the property holds no usable entry.
        app.icon = pick_window_icon(*icon);
    }
    return app;
}

}  // namespace tavrinel::platform::x11
