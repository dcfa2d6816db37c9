// A file being written beside its target, which replaces the target only when committed.
// Readers of the target see the old content or the new, never a part.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "common/result.h"

namespace tavrinel::platform {

// Who may read a new file: only this user (0600 on POSIX), or whoever the system's defaults allow.
enum class FileAccess { owner_only, system_default };

// A backend's temporary file. PendingFile calls exactly one of commit() or discard(), once.
class PendingFileHandle {
  public:
    virtual ~PendingFileHandle() = default;

    // Appends `bytes`; fails with the system's error text.
    virtual Status write(std::string_view bytes) = 0;
    // Makes the written bytes durable and puts them in place of the target. A failure before the
    // rename leaves no temporary file and an earlier file at the target untouched; a failure to
    // sync the folder after it is reported too, with the new content already in place.
    virtual Status commit() = 0;
    // Removes the temporary file; the target is untouched.
    virtual void discard() noexcept = 0;
};

// Must be decided: commit() or discard(). One that goes away undecided is discarded, so a write
// that fails half-way leaves the target as it was. Movable, not copyable.
class [[nodiscard]] PendingFile {
  public:
    static constexpr const char* kDecidedError = "The file was already committed or discarded.";

    explicit PendingFile(std::unique_ptr<PendingFileHandle> handle) : handle_(std::move(handle)) {}
    PendingFile(PendingFile&&) noexcept = default;
    PendingFile& operator=(PendingFile&& other) noexcept {
        if (this != &other) {
            discard();
            handle_ = std::move(other.handle_);
        }
        return *this;
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { discard(); }

    [[nodiscard]] Status write(std::string_view bytes) {
        if (!handle_)
            return fail(kDecidedError);
        return handle_->write(bytes);
    }
    // Decides the file either way: after a failure nothing is left to discard.
    [[nodiscard]] Status commit() {
        if (!handle_)
            return fail(kDecidedError);
        std::unique_ptr<PendingFileHandle> handle = std::move(handle_);
        return handle->commit();
    }
    void discard() noexcept {
        if (handle_) {
            std::unique_ptr<PendingFileHandle> handle = std::move(handle_);
            handle->discard();
        }
    }
    bool decided() const { return handle_ == nullptr; }

  private:
    std::unique_ptr<PendingFileHandle> handle_;
};

}  // namespace tavrinel::platform
