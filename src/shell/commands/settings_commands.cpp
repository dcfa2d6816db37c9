// The settings commands: snapshots of the live settings turned into the page's view.
// The view's JSON form is the settings module's.
#include "shell/commands/settings_commands.h"

#include "shell/live_settings_access.h"
#include "shell/settings/desktop_settings.h"

namespace tavrinel::shell::commands {

Result<Reply> get_desktop_settings_body(platform::Platform& platform) {
    TAVRINEL_TRY(auto snapshot, current_desktop_settings(platform));
    return Reply::parse(
        settings::write_desktop_settings_reply(settings::desktop_settings_view(snapshot)));
}

}  // namespace tavrinel::shell::commands
