// platform::SourceApp on X11: _NET_ACTIVE_WINDOW, its _NET_WM_PID and /proc/PID/exe, with the
// _NET_WM_ICON entry nearest 32 pixels; read on a connection of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/source_app.h"
#include "platform/linux/x11_connection.h"

namespace tavrinel::platform::x11 {

// Picks the icon whose larger side is nearest 32 pixels (the larger one on a tie) from
// _NET_WM_ICON items (width, height, then width × height ARGB values, repeated).
std::optional<RgbaImage> pick_window_icon(const std::vector<unsigned long>& items);

class X11SourceApp final : public SourceApp {
  public:
    static Result<std::unique_ptr<X11SourceApp>> create(const std::string& display_name);

    ForegroundApp foreground_app() override;

  private:
    explicit X11SourceApp(std::unique_ptr<X11Connection> connection)
        : connection_(std::move(connection)) {}
    // The 32-bit items of a window property, or none when it is missing or of another type.
    std::optional<std::vector<unsigned long>> cardinals(::Window window, const char* property,
                                                        Atom type);

    std::unique_ptr<X11Connection> connection_;
    std::mutex mutex_;
};

}  // namespace tavrinel::platform::x11
