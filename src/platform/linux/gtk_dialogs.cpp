// GTK message dialogs and file choosers. The chooser's filters follow the caller's name and
// extension lists; a cancelled chooser answers "none".
#include "platform/linux/gtk_dialogs.h"

namespace tavrinel::platform::linux_host {
namespace {

// Info, and any value outside the switch, gives the plain information style.
GtkMessageType message_type(DialogKind kind) {
    switch (kind) {
        case DialogKind::Warning:
            return GTK_MESSAGE_WARNING;
        case DialogKind::Error:
            return GTK_MESSAGE_ERROR;
        case DialogKind::Info:
            break;
    }
    return GTK_MESSAGE_INFO;
}

// A button label shown as given: GTK reads "_" as the mark of a mnemonic unless doubled.
std::string literal_label(const std::string& label) {
    std::string shown;
    for (const char c : label) {
        shown += c;
        // Each underscore is doubled, so "Save_As" becomes "Save__As" and shows its underscore
        // instead of underlining the "A".
        if (c == '_')
            shown += '_';
    }
    return shown;
}

}  // namespace

// A parent that is not visible is dropped, and the dialog then opens with no parent.
GtkWindow* GtkDialogs::parent() const {
    GtkWindow* window = parent_ ? parent_() : nullptr;
    return window != nullptr && gtk_widget_get_visible(GTK_WIDGET(window)) ? window : nullptr;
}

int GtkDialogs::run_message(const std::string& title, const std::string& text, GtkMessageType type,
                            GtkButtonsType buttons,
                            const std::vector<std::pair<std::string, int>>& extra) {
    // The text goes in as the argument of "%s", so a percent sign in it is shown and not read as a
    // format.
    GtkWidget* dialog =
        gtk_message_dialog_new(parent(), GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    for (const auto& [label, response] : extra)
        gtk_dialog_add_button(GTK_DIALOG(dialog), label.c_str(), response);
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Blocks in a nested loop until a button is pressed or the dialog is closed. The widget is
    // destroyed only after the response has been kept.
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response;
}

Status GtkDialogs::message(const std::string& title, const std::string& text, DialogKind kind) {
    // The response is ignored, so every outcome counts as success.
    run_message(title, text, message_type(kind), GTK_BUTTONS_OK);
    return ok_status();
}

Result<bool> GtkDialogs::ask(const std::string& title, const std::string& text, DialogKind kind,
                             const QuestionLabels& labels) {
    // When neither label is given, GTK's own Yes and No buttons are used.
    if (!labels.yes && !labels.no)
        return run_message(title, text, message_type(kind), GTK_BUTTONS_YES_NO) == GTK_RESPONSE_YES;
    // No is added before Yes. A side without a label keeps the stock mnemonic text, so giving only
    // `yes` still shows "_No".
    const std::vector<std::pair<std::string, int>> buttons = {
        {labels.no ? literal_label(*labels.no) : "_No", GTK_RESPONSE_NO},
        {labels.yes ? literal_label(*labels.yes) : "_Yes", GTK_RESPONSE_YES}};
    // Only Yes gives true; closing the dialog gives a different response and so false.
    return run_message(title, text, message_type(kind), GTK_BUTTONS_NONE, buttons) ==
           GTK_RESPONSE_YES;
}

Result<bool> GtkDialogs::confirm(const std::string& title, const std::string& text) {
    // Only OK gives true; Cancel or closing the dialog gives false.
    return run_message(title, text, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL) == GTK_RESPONSE_OK;
}

Result<std::optional<std::string>> GtkDialogs::run_chooser(const FileDialogOptions& options,
                                                           GtkFileChooserAction action) {
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    const std::string title = options.title.value_or(saving ? "Save" : "Open");
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        title.c_str(), parent(), action, saving ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    if (saving)
        gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (options.default_path && !options.default_path->empty()) {
        const std::string& path = *options.default_path;
        // In a save dialog, a relative default is only the suggested name, and the chooser picks
        // the folder.
        if (saving && !g_path_is_absolute(path.c_str())) {
            gtk_file_chooser_set_current_name(files, path.c_str());
        } else if (saving) {
            // An absolute save path is split: "/home/u/notes.txt" opens in "/home/u" with
            // "notes.txt" as the suggested name.
            gchar* folder = g_path_get_dirname(path.c_str());
            gchar* name = g_path_get_basename(path.c_str());
            gtk_file_chooser_set_current_folder(files, folder);
            gtk_file_chooser_set_current_name(files, name);
            g_free(folder);
            g_free(name);
        } else {
            // When opening, the whole default path is used as the starting folder.
            gtk_file_chooser_set_current_folder(files, path.c_str());
        }
    }
    for (const FileFilter& wanted : options.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, wanted.name.c_str());
        for (const std::string& extension : wanted.extensions) {
            // Each extension becomes a glob, so "png" gives "*.png"; all of a filter's patterns
            // appear under its one name.
            gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
        }
        gtk_file_chooser_add_filter(files, filter);
    }
    std::optional<std::string> chosen;
    // Cancelling, closing, or an accepted chooser with no filename all leave `chosen` empty.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        // The filename is copied before its GLib buffer is freed, and the chooser is released only
        // after that.
        if (gchar* path = gtk_file_chooser_get_filename(files); path != nullptr) {
            chosen = path;
            g_free(path);
        }
    }
    g_object_unref(chooser);
    return chosen;
}

Result<std::optional<std::string>> GtkDialogs::save_file(const FileDialogOptions& options) {
    return run_chooser(options, GTK_FILE_CHOOSER_ACTION_SAVE);
}

Result<std::optional<std::string>> GtkDialogs::open_file(const FileDialogOptions& options) {
    // A directory request turns the open dialog into a folder picker.
    return run_chooser(options, options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN);
}

}  // namespace tavrinel::platform::linux_host
