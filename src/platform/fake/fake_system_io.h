// Fake SystemIo: records every call and passes it to a real SystemIo (the system's own unless
// told otherwise), so tests see real files in their own folders; a scripted failure answers
// instead, without reaching the system.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "platform/api/system_io.h"
#include "platform/fake/recorder.h"
#include "platform/linux/posix_system_io.h"

namespace tavrinel::platform::fake {

// Entries: "system_io.create_private_folder(<folder>)", "system_io.create_folders(<folder>)",
// "system_io.create_private_file(<path>)", "system_io.create_file(<target>)",
// "system_io.read_file(<path>)", "system_io.open_file(<path>)", "system_io.follow_links(<path>)",
// "system_io.move_file(<from> ->
// <to>)", "system_io.run_on_new_thread(<stack bytes>)", "system_io.write_standard_error"; and for a
// created file "system_io.write(<target>)", "system_io.commit(<target>)" and
// "system_io.discard(<target>)"; for an opened file "system_io.file_size(<path>)" and
// "system_io.file_read(<path>)" (one per read). A failure set for "system_io.commit" discards the
// real file.
class FakeSystemIo : public SystemIo, private Recorder {
  public:
    explicit FakeSystemIo(CallLog& log, SystemIo& real = native_system_io())
        : Recorder(log), real_(real) {}

    Status create_private_folder(const std::filesystem::path& folder) override;
    Status create_folders(const std::filesystem::path& folder) override;
    Status create_private_file(const std::filesystem::path& path) override;
    Result<PendingFile> create_file(const std::filesystem::path& target,
                                    FileAccess access) override;
    Result<FileRead> read_file(const std::filesystem::path& path, std::size_t max_bytes) override;
    Result<std::unique_ptr<FileReader>> open_file(const std::filesystem::path& path) override;
    Result<LinkTarget> follow_links(const std::filesystem::path& path) override;
    Status move_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& job) override;
    void write_standard_error(std::string_view bytes) noexcept override;

    // From now on a file opened at `path` reports `kind`, and `size` when one is given, and
    // follow_links ending at `path` reports `kind`; reads still reach the real file.
    void report_file(const std::filesystem::path& path, FileKind kind,
                     std::optional<std::uint64_t> size = std::nullopt);

  private:
    struct Reported {
        FileKind kind = FileKind::regular;
        std::optional<std::uint64_t> size;
    };
    std::optional<Reported> reported(const std::filesystem::path& path);

    SystemIo& real_;
    std::mutex mutex_;
    std::map<std::filesystem::path, Reported> reported_;
};

}  // namespace tavrinel::platform::fake
