// Serialises the list item in its fixed key order and hands it to the host, which never
// waits for the main loop.
#include "capture/clip_added_event.h"

namespace tavrinel::capture {

Status emit_clip_added(platform::App& app, const store::ClipListItem& item) {
    return app.emit(kClipAddedEvent, store::to_json(item).dump());
}

}  // namespace tavrinel::capture
