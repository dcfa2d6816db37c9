// The question dialog under a private Xvfb: its two buttons carry the labels the caller names,
// or the system's Yes and No, and the answer follows the button pressed.
#include "platform/linux/gtk_dialogs.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "support/x11_session_environment.h"

namespace tavrinel::platform::linux_host {
namespace {

const auto* const kSession = test::XSessionEnvironment::add({}, [] { gtk_init(nullptr, nullptr); });

// Looks for the shown question from inside its own main loop, notes the text of its two
// buttons and presses the one answering `response`.
struct Presser {
    int response;
    std::string yes_text;
    std::string no_text;
    bool pressed = false;
};

std::string button_text(GtkDialog* dialog, int response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
    if (button == nullptr)
        return "(none)";
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    return GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "(no label)";
}

gboolean press_when_shown(gpointer data) {
    auto* presser = static_cast<Presser*>(data);
    GtkDialog* dialog = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at != nullptr; at = at->next) {
        if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
            dialog = GTK_DIALOG(at->data);
    }
    g_list_free(windows);
    if (dialog == nullptr)
        return G_SOURCE_CONTINUE;
    presser->yes_text = button_text(dialog, GTK_RESPONSE_YES);
    presser->no_text = button_text(dialog, GTK_RESPONSE_NO);
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(dialog, presser->response)));
    presser->pressed = true;
    return G_SOURCE_REMOVE;
}

TEST(GtkDialogsTest, AQuestionShowsTheLabelsItIsGiven) {
    ASSERT_NE(kSession, nullptr);
    struct Case {
        QuestionLabels labels;
        int press;
        std::string yes_text;
        std::string no_text;
        bool answer;
    };
    const Case cases[] = {
        {{}, GTK_RESPONSE_YES, "Yes", "No", true},
        {{}, GTK_RESPONSE_NO, "Yes", "No", false},
        {{"Import", "Cancel"}, GTK_RESPONSE_YES, "Import", "Cancel", true},
        {{"Clear", "Cancel"}, GTK_RESPONSE_NO, "Clear", "Cancel", false},
        {{"Keep_All", std::nullopt}, GTK_RESPONSE_YES, "Keep_All", "No", true},
    };
    GtkDialogs dialogs([]() -> GtkWindow* { return nullptr; });
    for (const Case& c : cases) {
        Presser presser{c.press, {}, {}};
        const guint source = g_idle_add(press_when_shown, &presser);
        const Result<bool> answer =
            dialogs.ask("Import Clipboard History", "Continue?", DialogKind::Warning, c.labels);
        if (!presser.pressed)
            g_source_remove(source);
        ASSERT_TRUE(presser.pressed) << c.yes_text;
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer.value(), c.answer) << c.yes_text;
        EXPECT_EQ(presser.yes_text, c.yes_text);
        EXPECT_EQ(presser.no_text, c.no_text);
    }
}

}  // namespace
}  // namespace tavrinel::platform::linux_host
