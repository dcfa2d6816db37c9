// Fakes of the host facilities around the window: tray, global shortcuts, dialogs, opener and
// single instance. Tests fire their handlers (menu clicks, key presses, second launches).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/api/dialogs.h"
#include "platform/api/global_shortcuts.h"
#include "platform/api/opener.h"
#include "platform/api/single_instance.h"
#include "platform/api/tray.h"
#include "platform/fake/recorder.h"

namespace tavrinel::platform::fake {

// "shift+alt+KeyV" style text of a hot key, for logs and assertions.
std::string hotkey_text(const Hotkey& hotkey);

class FakeTray : public Tray, private Recorder {
  public:
    explicit FakeTray(CallLog& log) : Recorder(log) {}

    std::vector<TrayMenuItem> items() const;
    std::optional<TrayIconSpec> icon() const;
    // Fire the icon's handlers as the host would on the main thread.
    void choose_menu_item(const std::string& id);
    void send_icon_event(const TrayIconEvent& event);

    Status create_menu_item(const TrayMenuItem& item) override;
    Status create_menu(const std::string& menu_id,
                       const std::vector<std::string>& item_ids) override;
    Status create_icon(const TrayIconSpec& spec, TrayMenuHandler on_menu,
                       TrayIconHandler on_icon) override;

  private:
    mutable std::mutex mutex_;
    std::vector<TrayMenuItem> items_;
    std::optional<TrayIconSpec> icon_;
    TrayMenuHandler on_menu_;
    TrayIconHandler on_icon_;
};

class FakeGlobalShortcuts : public GlobalShortcuts, private Recorder {
  public:
    explicit FakeGlobalShortcuts(CallLog& log) : Recorder(log) {}

    // Makes `hotkey` held by another program: registering it fails.
    void hold_elsewhere(const Hotkey& hotkey);
    std::vector<Hotkey> registered() const;
    // Calls the handler of a registered hot key; false when it is not registered.
    bool press(const Hotkey& hotkey, HotkeyState state = HotkeyState::Pressed);

    bool is_registered(const Hotkey& hotkey) override;
    Status register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) override;
    Status unregister_hotkey(const Hotkey& hotkey) override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<Hotkey, HotkeyHandler>> registered_;
    std::set<std::string> held_elsewhere_;
};

class FakeDialogs : public Dialogs, private Recorder {
  public:
    explicit FakeDialogs(CallLog& log) : Recorder(log) {}

    void set_answer(bool yes);
    void set_chosen_path(std::optional<std::string> path);

    Status message(const std::string& title, const std::string& text, DialogKind kind) override;
    // Logged as "title: text", followed by " [yes|no]" when the question names its buttons.
    Result<bool> ask(const std::string& title, const std::string& text, DialogKind kind,
                     const QuestionLabels& labels) override;
    Result<bool> confirm(const std::string& title, const std::string& text) override;
    Result<std::optional<std::string>> save_file(const FileDialogOptions& options) override;
    Result<std::optional<std::string>> open_file(const FileDialogOptions& options) override;

  private:
    std::mutex mutex_;
    bool answer_ = true;
    std::optional<std::string> chosen_path_;
};

class FakeOpener : public Opener, private Recorder {
  public:
    explicit FakeOpener(CallLog& log) : Recorder(log) {}

    std::vector<std::string> opened() const;

    Status open_url(std::string_view url) override;
    Status reveal_item_in_dir(std::string_view path) override;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
};

class FakeSingleInstance : public SingleInstance, private Recorder {
  public:
    explicit FakeSingleInstance(CallLog& log) : Recorder(log) {}

    // When false, claim() reports that another instance already runs.
    void set_first_instance(bool first);
    // Delivers a later launch to the claimed handler; false when none was claimed.
    bool launch_again(const std::vector<std::string>& args, const std::string& working_dir);

    Result<bool> claim(SecondInstanceHandler handler) override;

  private:
    std::mutex mutex_;
    bool first_ = true;
    SecondInstanceHandler handler_;
};

}  // namespace tavrinel::platform::fake
