// Recording, failure injection and pass-through of the fake SystemIo. A created file is
// wrapped so its writes, commit and discard are recorded and can be made to fail as well.
#include "platform/fake/fake_system_io.h"

#include <memory>
#include <string>

namespace tavrinel::platform::fake {
namespace {

// Wraps a real pending file under its target's name for the log. Each operation is logged with
// that target and can be made to fail on its own, while bytes go to the real file.
class RecordedPendingFile final : public PendingFileHandle, private Recorder {
  public:
    RecordedPendingFile(CallLog& log, PendingFile real, std::string target)
        : Recorder(log), real_(std::move(real)), target_(std::move(target)) {}

    // An injected failure returns before the bytes reach the real file, so the real file holds
    // only the writes made before it.
    Status write(std::string_view bytes) override {
        if (auto error = call("system_io.write", target_))
            return fail(*error);
        return real_.write(bytes);
    }
    // On an injected failure the real file is discarded rather than left pending, so nothing is
    // committed at the target and the caller sees only the failure.
    Status commit() override {
        if (auto error = call("system_io.commit", target_)) {
            real_.discard();
            return fail(*error);
        }
        return real_.commit();
    }
    // Being noexcept, this ignores the result of call, so the real file is always discarded, even
    // when a failure is scripted for this entry.
    void discard() noexcept override {
        call("system_io.discard", target_);
        real_.discard();
    }

  private:
    PendingFile real_;
    std::string target_;
};

// Logs size and read calls. Kind and size can be overridden by values fixed when the file was
// opened; data always comes from the real reader.
class RecordedFileReader final : public FileReader, private Recorder {
  public:
    RecordedFileReader(CallLog& log, std::unique_ptr<FileReader> real, std::string path,
                       std::optional<FileKind> kind, std::optional<std::uint64_t> size)
        : Recorder(log), real_(std::move(real)), path_(std::move(path)), kind_(kind), size_(size) {}

    // Not logged and cannot be made to fail; a reported kind, when present, wins over the real
    // one.
    FileKind kind() override { return kind_ ? *kind_ : real_->kind(); }
    // Logged before the override is checked, so an injected failure wins even when a size was
    // reported.
    Result<std::uint64_t> size() override {
        if (auto error = call("system_io.file_size", path_))
            return fail(*error);
        if (size_)
            return *size_;
        return real_->size();
    }
    Result<std::size_t> read(std::span<char> buffer) override {
        if (auto error = call("system_io.file_read", path_))
            return fail(*error);
        return real_->read(buffer);
    }

  private:
    std::unique_ptr<FileReader> real_;
    std::string path_;
    std::optional<FileKind> kind_;
    std::optional<std::uint64_t> size_;
};

}  // namespace

// Like every pass-through here, an injected failure returns before the real SystemIo is reached,
// so nothing is touched on disk.
Status FakeSystemIo::create_private_folder(const std::filesystem::path& folder) {
    if (auto error = call("system_io.create_private_folder", folder.string()))
        return fail(*error);
    return real_.create_private_folder(folder);
}

Status FakeSystemIo::create_folders(const std::filesystem::path& folder) {
    if (auto error = call("system_io.create_folders", folder.string()))
        return fail(*error);
    return real_.create_folders(folder);
}

Status FakeSystemIo::create_private_file(const std::filesystem::path& path) {
    if (auto error = call("system_io.create_private_file", path.string()))
        return fail(*error);
    return real_.create_private_file(path);
}

// The real file is created first, and only a successful one is wrapped, so its write, commit and
// discard are logged under the target's string form.
Result<PendingFile> FakeSystemIo::create_file(const std::filesystem::path& target,
                                              FileAccess access) {
    if (auto error = call("system_io.create_file", target.string()))
        return fail(*error);
    TAVRINEL_TRY(PendingFile real, real_.create_file(target, access));
    return PendingFile(
        std::make_unique<RecordedPendingFile>(log(), std::move(real), target.string()));
}

Result<FileRead> FakeSystemIo::read_file(const std::filesystem::path& path, std::size_t max_bytes) {
    if (auto error = call("system_io.read_file", path.string()))
        return fail(*error);
    return real_.read_file(path, max_bytes);
}

// Reported facts are read once at open, so report_file calls made later do not affect a reader
// already open. Lookup compares paths lexically, so "dir/a" and "dir/./a" are different keys.
Result<std::unique_ptr<FileReader>> FakeSystemIo::open_file(const std::filesystem::path& path) {
    if (auto error = call("system_io.open_file", path.string()))
        return fail(*error);
    TAVRINEL_TRY(std::unique_ptr<FileReader> real, real_.open_file(path));
    const std::optional<Reported> facts = reported(path);
    return std::unique_ptr<FileReader>(std::make_unique<RecordedFileReader>(
        log(), std::move(real), path.string(),
        facts ? std::optional<FileKind>(facts->kind) : std::nullopt,
        facts ? facts->size : std::nullopt));
}

// Facts are looked up by the resolved path that the real call returns, not by the given path. Only
// the kind is overridden; a reported size is not used here.
Result<SystemIo::LinkTarget> FakeSystemIo::follow_links(const std::filesystem::path& path) {
    if (auto error = call("system_io.follow_links", path.string()))
        return fail(*error);
    TAVRINEL_TRY(LinkTarget target, real_.follow_links(path));
    if (const std::optional<Reported> facts = reported(target.path))
        target.kind = facts->kind;
    return target;
}

// A second report for the same path replaces the first.
void FakeSystemIo::report_file(const std::filesystem::path& path, FileKind kind,
                               std::optional<std::uint64_t> size) {
    std::lock_guard<std::mutex> held(mutex_);
    reported_[path] = Reported{kind, size};
}

// Returns a copy so callers can use it after the lock is released.
std::optional<FakeSystemIo::Reported> FakeSystemIo::reported(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> held(mutex_);
    const auto found = reported_.find(path);
    if (found == reported_.end())
        return std::nullopt;
    return found->second;
}

Status FakeSystemIo::move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (auto error = call("system_io.move_file", from.string() + " -> " + to.string()))
        return fail(*error);
    return real_.move_file(from, to);
}

Status FakeSystemIo::run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& job) {
    if (auto error = call("system_io.run_on_new_thread", std::to_string(stack_bytes)))
        return fail(*error);
    return real_.run_on_new_thread(stack_bytes, job);
}

// Being noexcept, this ignores any scripted failure, and the bytes are always written.
void FakeSystemIo::write_standard_error(std::string_view bytes) noexcept {
    call("system_io.write_standard_error");
    real_.write_standard_error(bytes);
}

}  // namespace tavrinel::platform::fake
