// The start-up import through run-and-wait; setup already runs on the main thread, so the task
// runs at once in place.
#include "shell/history_hooks.h"

#include "capture/main_thread_task.h"
#include "history/system_history_import.h"

namespace tavrinel::shell {

void install_history_hooks(SetupHooks& hooks) {
    hooks.import_system_history = [](platform::Platform& p, const std::filesystem::path& db_path) {
        return capture::run_on_main_thread_and_wait<HistoryImportReport>(p.app, [&p, db_path] {
            return history::import_system_history(p.system_history, p.system_io, db_path);
        });
    };
}

}  // namespace tavrinel::shell
