// The notification-area icon with its menu. Menu items, the menu and the icon are created in
// that order; each creation may fail with the host's text. Handlers run on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/api/geometry.h"

namespace tavrinel::platform {

struct TrayMenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
};

enum class MouseButton { Left, Right, Middle };
enum class MouseButtonState { Up, Down };
enum class TrayIconEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayIconEvent {
    TrayIconEventKind kind = TrayIconEventKind::Click;
    MouseButton button = MouseButton::Left;
    MouseButtonState state = MouseButtonState::Up;
};

struct TrayIconSpec {
    std::string id;
    std::string menu_id;
    std::string tooltip;
    std::optional<RgbaImage> image;
    // false: the menu opens on a right click only.
    bool menu_on_left_click = false;
};

using TrayMenuHandler = std::function<void(const std::string& item_id)>;
using TrayIconHandler = std::function<void(const TrayIconEvent& event)>;

class Tray {
  public:
    virtual ~Tray() = default;

    virtual Status create_menu_item(const TrayMenuItem& item) = 0;
    // A menu of earlier created items, in this order.
    virtual Status create_menu(const std::string& menu_id,
                               const std::vector<std::string>& item_ids) = 0;
    // Shows the icon; `on_menu` gets the id of a chosen item, `on_icon` every pointer event.
    virtual Status create_icon(const TrayIconSpec& spec, TrayMenuHandler on_menu,
                               TrayIconHandler on_icon) = 0;
};

}  // namespace tavrinel::platform
