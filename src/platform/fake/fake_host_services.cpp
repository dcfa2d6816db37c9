// The fake tray, shortcuts, dialogs, opener and single-instance guard.
// Handlers are called on the caller's thread, which in tests is the main thread.
#include "platform/fake/fake_host_services.h"

namespace tavrinel::platform::fake {

// Builds the key that the registered and held-elsewhere tables use. Modifiers always come in the
// order shift, control, alt, super, whatever order the bits were set in. Shift and Alt with code
// "KeyV" give "shift+alt+KeyV", and no modifiers give just the code.
std::string hotkey_text(const Hotkey& hotkey) {
    std::string text;
    if (hotkey.modifiers & kModifierShift)
        text += "shift+";
    if (hotkey.modifiers & kModifierControl)
        text += "control+";
    if (hotkey.modifiers & kModifierAlt)
        text += "alt+";
    if (hotkey.modifiers & kModifierSuper)
        text += "super+";
    return text + hotkey.code;
}

// Returns a copy taken under the lock, in the order create_menu_item accepted the items.
std::vector<TrayMenuItem> FakeTray::items() const {
    std::lock_guard<std::mutex> held(mutex_);
    return items_;
}

std::optional<TrayIconSpec> FakeTray::icon() const {
    std::lock_guard<std::mutex> held(mutex_);
    return icon_;
}

// The handler is copied under the lock and called after the lock is released, so a handler that
// calls back into this tray (create_icon, for instance) does not block on the non-recursive mutex.
// Before create_icon has stored a handler, nothing happens.
void FakeTray::choose_menu_item(const std::string& id) {
    TrayMenuHandler handler;
    {
        std::lock_guard<std::mutex> held(mutex_);
        handler = on_menu_;
    }
    if (handler)
        handler(id);
}

// Same copy-then-call pattern as choose_menu_item; an event sent before create_icon has stored a
// handler is dropped.
void FakeTray::send_icon_event(const TrayIconEvent& event) {
    TrayIconHandler handler;
    {
        std::lock_guard<std::mutex> held(mutex_);
        handler = on_icon_;
    }
    if (handler)
        handler(event);
}

// The item id is logged first, and an injected failure returns before the item is stored, so
// items() lists only accepted items.
Status FakeTray::create_menu_item(const TrayMenuItem& item) {
    if (auto error = call("tray.create_menu_item", item.id))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    items_.push_back(item);
    return {};
}

// Only logs the menu id followed by the item ids. Menu "main" with items "open" and "quit" logs
// "main open quit". No menu structure is kept.
Status FakeTray::create_menu(const std::string& menu_id, const std::vector<std::string>& item_ids) {
    std::string detail = menu_id;
    for (const auto& id : item_ids)
        detail += " " + id;
    if (auto error = call("tray.create_menu", detail))
        return fail(*error);
    return {};
}

// A later successful call replaces the icon and both handlers; an injected failure leaves the
// earlier ones in place.
Status FakeTray::create_icon(const TrayIconSpec& spec, TrayMenuHandler on_menu,
                             TrayIconHandler on_icon) {
    if (auto error = call("tray.create_icon", spec.id))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    icon_ = spec;
    on_menu_ = std::move(on_menu);
    on_icon_ = std::move(on_icon);
    return {};
}

// Stored as text, so it matches any hot key with the same modifiers and code.
void FakeGlobalShortcuts::hold_elsewhere(const Hotkey& hotkey) {
    std::lock_guard<std::mutex> held(mutex_);
    held_elsewhere_.insert(hotkey_text(hotkey));
}

// Keys come out in the map's order of their text, not in the order they were registered.
std::vector<Hotkey> FakeGlobalShortcuts::registered() const {
    std::lock_guard<std::mutex> held(mutex_);
    std::vector<Hotkey> keys;
    for (const auto& [text, entry] : registered_)
        keys.push_back(entry.first);
    return keys;
}

// Not logged. The handler is copied under the lock and invoked outside it, so it may register or
// unregister hot keys. The result is true for a registered key even when its stored handler is
// empty.
bool FakeGlobalShortcuts::press(const Hotkey& hotkey, HotkeyState state) {
    HotkeyHandler handler;
    {
        std::lock_guard<std::mutex> held(mutex_);
        auto found = registered_.find(hotkey_text(hotkey));
        if (found == registered_.end())
            return false;
        handler = found->second.second;
    }
    if (handler)
        handler(hotkey, state);
    return true;
}

// Any injected failure from the logged call is not used; the answer reflects only the registration
// table.
bool FakeGlobalShortcuts::is_registered(const Hotkey& hotkey) {
    call("shortcuts.is_registered", hotkey_text(hotkey));
    std::lock_guard<std::mutex> held(mutex_);
    return registered_.count(hotkey_text(hotkey)) > 0;
}

// The call is logged before any check, so a refused registration still appears in the log. A
// combination held elsewhere is reported as taken before the duplicate check runs. Neither refusal
// changes registered_.
Status FakeGlobalShortcuts::register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) {
    const std::string text = hotkey_text(hotkey);
    if (auto error = call("shortcuts.register", text))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    if (held_elsewhere_.count(text) > 0) {
        return fail("The key combination " + text + " is already taken by another program.");
    }
    if (registered_.count(text) > 0)
        return fail("The key combination " + text + " is already registered.");
    registered_[text] = {hotkey, std::move(handler)};
    return {};
}

// Erasing a combination that was never registered changes nothing and still succeeds.
Status FakeGlobalShortcuts::unregister_hotkey(const Hotkey& hotkey) {
    const std::string text = hotkey_text(hotkey);
    if (auto error = call("shortcuts.unregister", text))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    registered_.erase(text);
    return {};
}

// The answer is shared by ask and confirm and stays until set again.
void FakeDialogs::set_answer(bool yes) {
    std::lock_guard<std::mutex> held(mutex_);
    answer_ = yes;
}

void FakeDialogs::set_chosen_path(std::optional<std::string> path) {
    std::lock_guard<std::mutex> held(mutex_);
    chosen_path_ = std::move(path);
}

Status FakeDialogs::message(const std::string& title, const std::string& text, DialogKind) {
    if (auto error = call("dialogs.message", title + ": " + text))
        return fail(*error);
    return {};
}

// With a yes label "Keep" and no "no" label, the log gets " [Keep|No]" appended. With neither
// label set nothing is appended. The dialog kind is not logged.
Result<bool> FakeDialogs::ask(const std::string& title, const std::string& text, DialogKind,
                              const QuestionLabels& labels) {
    std::string detail = title + ": " + text;
    if (labels.yes || labels.no)
        detail += " [" + labels.yes.value_or("Yes") + "|" + labels.no.value_or("No") + "]";
    if (auto error = call("dialogs.ask", detail))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return answer_;
}

Result<bool> FakeDialogs::confirm(const std::string& title, const std::string& text) {
    if (auto error = call("dialogs.confirm", title + ": " + text))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    return answer_;
}

// An unset default path is logged as an empty detail. The scripted path, unset included, is
// returned as is. save_file and open_file read the same chosen_path_.
Result<std::optional<std::string>> FakeDialogs::save_file(const FileDialogOptions& options) {
    if (auto error = call("dialogs.save_file", options.default_path.value_or(""))) {
        return fail(*error);
    }
    std::lock_guard<std::mutex> held(mutex_);
    return chosen_path_;
}

Result<std::optional<std::string>> FakeDialogs::open_file(const FileDialogOptions& options) {
    if (auto error = call("dialogs.open_file", options.default_path.value_or(""))) {
        return fail(*error);
    }
    std::lock_guard<std::mutex> held(mutex_);
    return chosen_path_;
}

// open_url and reveal_item_in_dir both append to this list, so URLs and paths are interleaved in
// call order; failed calls append nothing.
std::vector<std::string> FakeOpener::opened() const {
    std::lock_guard<std::mutex> held(mutex_);
    return opened_;
}

Status FakeOpener::open_url(std::string_view url) {
    if (auto error = call("opener.open_url", url))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    opened_.emplace_back(url);
    return {};
}

Status FakeOpener::reveal_item_in_dir(std::string_view path) {
    if (auto error = call("opener.reveal_item_in_dir", path))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    opened_.emplace_back(path);
    return {};
}

// Affects only later claim calls; a handler already stored stays.
void FakeSingleInstance::set_first_instance(bool first) {
    std::lock_guard<std::mutex> held(mutex_);
    first_ = first;
}

// Not logged, unlike claim. The handler is copied under the lock and called outside it, so the
// handler can reach this object again.
bool FakeSingleInstance::launch_again(const std::vector<std::string>& args,
                                      const std::string& working_dir) {
    SecondInstanceHandler handler;
    {
        std::lock_guard<std::mutex> held(mutex_);
        handler = handler_;
    }
    if (!handler)
        return false;
    handler(args, working_dir);
    return true;
}

// When another instance is simulated, the given handler is dropped and false is returned, leaving
// any earlier handler in place. A repeated successful claim replaces the handler.
Result<bool> FakeSingleInstance::claim(SecondInstanceHandler handler) {
    if (auto error = call("single_instance.claim"))
        return fail(*error);
    std::lock_guard<std::mutex> held(mutex_);
    if (!first_)
        return false;
    handler_ = std::move(handler);
    return true;
}

}  // namespace tavrinel::platform::fake
