// Message, question and file dialogs with GTK, modal to the window "main" when it is shown.
// Each call runs a nested main loop and returns when the user has answered.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/dialogs.h"

namespace tavrinel::platform::linux_host {

class GtkDialogs : public Dialogs {
  public:
    // `parent` gives the window the dialogs belong to (null for none).
    explicit GtkDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

    Status message(const std::string& title, const std::string& text, DialogKind kind) override;
    Result<bool> ask(const std::string& title, const std::string& text, DialogKind kind,
                     const QuestionLabels& labels) override;
    Result<bool> confirm(const std::string& title, const std::string& text) override;
    Result<std::optional<std::string>> save_file(const FileDialogOptions& options) override;
    Result<std::optional<std::string>> open_file(const FileDialogOptions& options) override;

  private:
    // Runs a message dialog with `buttons`, and after them the (GTK label, response) pairs of
    // `extra`; gives the response.
    int run_message(const std::string& title, const std::string& text, GtkMessageType type,
                    GtkButtonsType buttons,
                    const std::vector<std::pair<std::string, int>>& extra = {});
    Result<std::optional<std::string>> run_chooser(const FileDialogOptions& options,
                                                   GtkFileChooserAction action);
    GtkWindow* parent() const;

    std::function<GtkWindow*()> parent_;
};

}  // namespace tavrinel::platform::linux_host
