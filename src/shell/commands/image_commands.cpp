// The jobs take a copy of the database path, never the state itself.
#include "shell/commands/image_commands.h"

#include "capture/text_recognition.h"
#include "shell/commands/blocking.h"

namespace tavrinel::shell::commands {

// Hands the recognition job to the blocking pool and waits for it; the job holds `p` by reference
// and its own copies of the path and the id.
Result<Reply> extract_text_from_image_body(std::reference_wrapper<platform::Platform> platform,
                                           const std::shared_ptr<AppState>& state,
                                           std::int64_t id) {
    platform::Platform& p = platform.get();
    std::filesystem::path db_path = state->db_path;
    TAVRINEL_TRY(std::string text, run_blocking<std::string>(p.app, [&p, db_path, id] {
                     return capture::run_ocr_job(p.text_recognizer, db_path, id);
                 }));
    return Reply(std::move(text));
}

Result<Reply> get_clip_image_data_url_body(std::reference_wrapper<platform::Platform> platform,
                                           const std::shared_ptr<AppState>& state,
                                           std::int64_t id) {
    platform::Platform& p = platform.get();
    std::filesystem::path db_path = state->db_path;
    TAVRINEL_TRY(std::optional<std::string> url,
                 run_blocking<std::optional<std::string>>(p.app, [db_path, id] {
                     return capture::load_clip_image_data_url(db_path, id);
                 }));
    // An empty optional from the loader becomes JSON null, not an error, so the page gets null
    // where there is no image URL.
    if (!url)
        return Reply(nullptr);
    return Reply(std::move(*url));
}

}  // namespace tavrinel::shell::commands
