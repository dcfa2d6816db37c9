// Launch at sign-in through the packaged startup task or the unpackaged autostart entry.
// All texts shown to the user are fixed here; the platform reports raw states.
#include "shell/launch_at_sign_in.h"

#include <string>
#include <string_view>

namespace tavrinel::shell {
namespace {

// Only A–Z are folded to lowercase (+32 maps 'A' to 'a'); every other byte must match exactly, and
// strings of different lengths never match.
bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A task enabled by policy counts as on, just like one the user enabled.
bool is_enabled_state(int state) {
    return state == platform::kStartupTaskEnabled || state == platform::kStartupTaskEnabledByPolicy;
}

}  // namespace

// An activation that does not name a task gives an empty optional and yields false. So does one
// whose id differs from kStartupTaskId; "TAVRINELSTARTUP", for example, still matches.
bool detect_startup_task_launch(platform::PackagedStartup& packaged) {
    auto task = packaged.activating_startup_task_id();
    return task.has_value() && ascii_iequals(*task, kStartupTaskId);
}

Result<bool> find_packaged_startup_task(platform::PackagedStartup& packaged) {
    // An unpackaged process gives false, not an error, so callers fall through to the autostart
    // entry.
    if (!packaged.is_packaged())
        return false;
    auto found = packaged.find_task(kStartupTaskId);
    switch (found.outcome) {
        case platform::StartupTaskLookup::Found:
            return true;
        case platform::StartupTaskLookup::CallFailed:
            return fail(std::string("Tavrinel is running as a packaged app, but the MSIX manifest "
                                    "is missing startup task '") +
                        kStartupTaskId + "': " + found.error);
        // Leaves the switch to reach the final error text below; any outcome value not listed does
        // the same.
        case platform::StartupTaskLookup::OpenFailed:
            break;
    }
    return fail(std::string("Tavrinel could not open packaged startup task '") + kStartupTaskId +
                "'. Add the windows.startupTask extension to the MSIX manifest: " + found.error);
}

Result<bool> set_packaged_startup(platform::Platform& platform, bool wanted) {
    auto& packaged = platform.packaged_startup;
    TAVRINEL_TRY(bool is_task, find_packaged_startup_task(packaged));
    if (is_task) {
        if (!wanted) {
            // After disabling, the state is read again. The reply is whether the task is still on;
            // one enabled by policy, for example, reports true.
            TAVRINEL_CHECK(packaged.disable(kStartupTaskId));
            TAVRINEL_TRY(int state, packaged.task_state(kStartupTaskId));
            return is_enabled_state(state);
        }
        TAVRINEL_TRY(int state, packaged.task_state(kStartupTaskId));
        // An enable is requested only from the plain disabled state. The state it returns then
        // takes the place of the one read above, so the switch below sees the outcome of the
        // request.
        if (state == platform::kStartupTaskDisabled) {
            TAVRINEL_TRY(int requested, packaged.request_enable(kStartupTaskId));
            state = requested;
        }
        switch (state) {
            case platform::kStartupTaskDisabled:
                return false;
            case platform::kStartupTaskEnabled:
            case platform::kStartupTaskEnabledByPolicy:
                return true;
            // The user- and policy-disabled states fail with fixed texts instead of returning
            // false.
            case platform::kStartupTaskDisabledByUser:
                return fail(
                    "Windows has Tavrinel startup disabled for this packaged app. Re-enable it in "
                    "Task Manager > Startup apps, then save the setting again.");
            case platform::kStartupTaskDisabledByPolicy:
                return fail("Windows policy is blocking packaged startup tasks for Tavrinel.");
            default:
                // An unlisted number is reported with its value in the error text.
                return fail("Windows returned an unexpected packaged startup state for Tavrinel: " +
                            std::to_string(state));
        }
    }
    auto& autostart = platform.autostart;
    TAVRINEL_TRY(bool enabled, autostart.is_enabled());
    // The entry is enabled or disabled only when it differs from wanted. The state is then read
    // again, so the result is what the system reports, not what was asked.
    if (wanted && !enabled)
        TAVRINEL_CHECK(autostart.enable({kAutostartArgument}));
    if (!wanted && enabled)
        TAVRINEL_CHECK(autostart.disable());
    return autostart.is_enabled();
}

Result<bool> launch_at_sign_in_enabled(platform::Platform& platform) {
    auto& packaged = platform.packaged_startup;
    TAVRINEL_TRY(bool is_task, find_packaged_startup_task(packaged));
    if (is_task) {
        TAVRINEL_TRY(int state, packaged.task_state(kStartupTaskId));
        return is_enabled_state(state);
    }
    // Lookup errors from the packaged task are returned as they are, without falling back to
    // autostart.
    return platform.autostart.is_enabled();
}

}  // namespace tavrinel::shell
