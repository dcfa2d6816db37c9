// Native message, question and file dialogs. Each call runs on the main thread and returns
// when the user has answered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tavrinel::platform {

enum class DialogKind { Info, Warning, Error };

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
};

// The labels of a question's two buttons; each one not given is the system's Yes or No.
struct QuestionLabels {
    std::optional<std::string> yes;
    std::optional<std::string> no;
};

struct FileDialogOptions {
    std::optional<std::string> title;
    std::optional<std::string> default_path;
    std::vector<FileFilter> filters;
    bool directory = false;  // choose a folder instead of a file (open only)
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual Status message(const std::string& title, const std::string& text, DialogKind kind) = 0;
    // Yes/No, or the two buttons `labels` names; true for Yes.
    virtual Result<bool> ask(const std::string& title, const std::string& text, DialogKind kind,
                             const QuestionLabels& labels) = 0;
    // OK/Cancel; true for OK.
    virtual Result<bool> confirm(const std::string& title, const std::string& text) = 0;
    // The chosen path; none when the user cancelled.
    virtual Result<std::optional<std::string>> save_file(const FileDialogOptions& options) = 0;
    virtual Result<std::optional<std::string>> open_file(const FileDialogOptions& options) = 0;
};

}  // namespace tavrinel::platform
