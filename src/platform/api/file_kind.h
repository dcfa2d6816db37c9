// What a path or an open file is, as the file system tells it (symbolic links followed).
#pragma once

namespace tavrinel::platform {

enum class FileKind { missing, regular, directory, fifo, device, socket, other };

}  // namespace tavrinel::platform
