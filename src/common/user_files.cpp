// The kind checks of files a person chose, on the SystemIo of the platform.
#include "common/user_files.h"

namespace tavrinel {

// Kinds that have a name map to a noun; missing, regular and other leave the noun empty and get
// the generic sentence. For example, ("The destination", fifo) gives "The destination is a named
// pipe, not a regular file."
std::string not_a_regular_file(std::string_view subject, platform::FileKind kind) {
    std::string_view noun;
    switch (kind) {
        case platform::FileKind::directory:
            noun = "a folder";
            break;
        case platform::FileKind::fifo:
            noun = "a named pipe";
            break;
        case platform::FileKind::device:
            noun = "a device";
            break;
        case platform::FileKind::socket:
            noun = "a socket";
            break;
        case platform::FileKind::missing:
        case platform::FileKind::regular:
        case platform::FileKind::other:
            break;
    }
    if (noun.empty())
        return std::string(subject) + " is not a regular file.";
    return std::string(subject) + " is " + std::string(noun) + ", not a regular file.";
}

Result<platform::PendingFile> create_destination_file(platform::SystemIo& system_io,
                                                      const std::filesystem::path& destination,
                                                      platform::FileAccess access) {
    // Links are resolved first, so both the kind check and the created file concern the final
    // target rather than the link. The file is created at target.path, which leaves the link
    // itself in place.
    TAVRINEL_TRY(const platform::SystemIo::LinkTarget target, system_io.follow_links(destination));
    // A missing target is accepted because the file will be created there. Any other kind besides
    // regular is refused before create_file runs, so nothing is created.
    if (target.kind != platform::FileKind::missing && target.kind != platform::FileKind::regular)
        return fail(not_a_regular_file("The destination", target.kind));
    return system_io.create_file(target.path, access);
}

}  // namespace tavrinel
