// SystemIo on POSIX: the operating system's own, returned by native_system_io().
#pragma once

#include "platform/api/system_io.h"

namespace tavrinel::platform::posix {

class PosixSystemIo final : public SystemIo {
  public:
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
};

}  // namespace tavrinel::platform::posix

namespace tavrinel::platform {

// The operating system's own SystemIo, for main.cpp, the backend, tests and benchmarks; the
// core is handed one instead. It holds no state and is never destroyed.
SystemIo& native_system_io();

}  // namespace tavrinel::platform
