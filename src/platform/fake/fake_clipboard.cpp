// The fake clipboard: content, counter and busy flag behind one mutex.
// Injected failures: "clipboard.read_text", "clipboard.write_text", and so on.
#include "platform/fake/fake_clipboard.h"

namespace tavrinel::platform::fake {

// Plays another program's copy: a new owner clears occupied_, bumps the counter and wakes
// wait_for_change(). It is not logged and cannot be failed.
void FakeClipboard::set_content(FakeClipboardContent content) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        content_ = std::move(content);
        occupied_ = false;
        ++sequence_;
    }
    changed_.notify_all();
}

FakeClipboardContent FakeClipboard::content() const {
    std::lock_guard<std::mutex> held(mutex_);
    return content_;
}

void FakeClipboard::set_occupied(bool occupied) {
    std::lock_guard<std::mutex> held(mutex_);
    occupied_ = occupied;
}

void FakeClipboard::set_sequence_override(std::optional<std::uint32_t> value) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        sequence_override_ = value;
    }
    // Wakes waiters so they compare against the new value. An override of 5 against last_seen 1
    // makes wait_for_change() return 5 at once.
    changed_.notify_all();
}

void FakeClipboard::hold_reads(bool held) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reads_held_ = held;
    }
    changed_.notify_all();
}

int FakeClipboard::held_reads() const {
    std::lock_guard<std::mutex> held(mutex_);
    return held_reads_;
}

// The wait releases mutex_, so writes and set_content() proceed while a read is parked. After
// hold_reads(true), a read, write_text("b") and hold_reads(false), the read returns "b".
void FakeClipboard::wait_while_held(std::unique_lock<std::mutex>& held) {
    if (!reads_held_)
        return;
    ++held_reads_;
    changed_.notify_all();
    changed_.wait(held, [&] { return !reads_held_; });
    --held_reads_;
}

std::uint32_t FakeClipboard::current_sequence() const {
    // A set override wins even when it is 0.
    return sequence_override_ ? *sequence_override_ : sequence_;
}

std::uint32_t FakeClipboard::sequence_number() {
    std::lock_guard<std::mutex> held(mutex_);
    return current_sequence();
}

std::uint32_t FakeClipboard::wait_for_change(std::uint32_t last_seen,
                                             std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> held(mutex_);
    // The predicate absorbs spurious wakeups. On timeout the unchanged value is returned, and the
    // caller compares it with last_seen.
    changed_.wait_for(held, timeout, [&] { return current_sequence() != last_seen; });
    return current_sequence();
}

// Outcomes in order: injected failure, hold, occupied, the content's read_failure, absent field,
// value. Occupied is checked after the hold, so a write made during the hold ends it.
template <class T>
ClipboardRead<T> FakeClipboard::read_field(std::string_view name,
                                           std::optional<T> FakeClipboardContent::*field) {
    if (auto error = call(name))
        return ClipboardRead<T>::failed(*error);
    std::unique_lock<std::mutex> held(mutex_);
    wait_while_held(held);
    if (occupied_)
        return ClipboardRead<T>::occupied();
    if (content_.read_failure)
        return ClipboardRead<T>::failed(content_.read_failure->message,
                                        content_.read_failure->status);
    if (!(content_.*field))
        return ClipboardRead<T>::absent();
    return ClipboardRead<T>::ok(*(content_.*field));
}

ClipboardRead<std::string> FakeClipboard::read_text() {
    return read_field("clipboard.read_text", &FakeClipboardContent::text);
}

ClipboardRead<std::string> FakeClipboard::read_html() {
    return read_field("clipboard.read_html", &FakeClipboardContent::html);
}

ClipboardRead<ClipboardImage> FakeClipboard::read_image() {
    return read_field("clipboard.read_image", &FakeClipboardContent::image);
}

ClipboardRead<std::string> FakeClipboard::read_privacy_hint() {
    return read_field("clipboard.read_privacy_hint", &FakeClipboardContent::privacy_hint);
}

Status FakeClipboard::replace(std::string_view name, std::string_view detail,
                              FakeClipboardContent&& content) {
    // Logging comes before content is moved from, because `detail` may view it.
    if (auto error = call(name, detail))
        return fail(*error);
    {
        // The program becomes the owner, and it answers.
        std::lock_guard<std::mutex> held(mutex_);
        content_ = std::move(content);
        occupied_ = false;
        ++sequence_;
    }
    changed_.notify_all();
    return {};
}

Status FakeClipboard::write_text(std::string_view text) {
    FakeClipboardContent content;
    content.text = std::string(text);
    return replace("clipboard.write_text", text, std::move(content));
}

Status FakeClipboard::write_text_owned(std::string text) {
    FakeClipboardContent content;
    content.text = std::move(text);
    // This view points into content.text and stays valid because replace() logs before moving
    // content.
    const std::string_view written = *content.text;
    return replace("clipboard.write_text", written, std::move(content));
}

Status FakeClipboard::write_text_and_html(std::string_view text, std::string_view html_fragment) {
    FakeClipboardContent content;
    content.text = std::string(text);
    content.html = std::string(html_fragment);
    return replace("clipboard.write_text_and_html", text, std::move(content));
}

Status FakeClipboard::write_image(const PngImage& image) {
    FakeClipboardContent content;
    content.image = ClipboardImage{ClipboardImageFormat::Png, image.png};
    content.written_image = image;
    // The log detail is width "x" height: a 640 by 480 image logs "640x480".
    return replace("clipboard.write_image",
                   std::to_string(image.width) + "x" + std::to_string(image.height),
                   std::move(content));
}

Status FakeClipboard::clear() {
    // Clearing empties every field, yet it still counts as a new owner: occupied_ is cleared and
    // the counter bumped.
    return replace("clipboard.clear", {}, {});
}

}  // namespace tavrinel::platform::fake
