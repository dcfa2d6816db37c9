// Deleting, starring and clearing on real database files, and what removed content leaves in
// them: with a connection held open as the program holds one, the database file and its log are
// searched byte by byte for words of the removed clips.
#include "store/clip_edits.h"

#include <gtest/gtest.h>

#include "store/clip_database_keeper.h"
#include "store/clip_queries.h"
#include "store/save_clip.h"
#include "store_test_support.h"

namespace tavrinel::store {
namespace {

using test::query_one;
using test::read_file;
using test::run_sql;
using test::StoreTest;
using test::text_clip;

class ClipEdits : public StoreTest {
  protected:
    // Returns 0 either when the save fails or when it reports no row, after recording a test
    // failure, so later steps see an id that matches no clip.
    std::int64_t save(CapturedClip clip) {
        auto saved = save_captured_clip(db_, std::move(clip), false);
        EXPECT_TRUE(saved.ok() && saved->has_value());
        return saved.ok() && saved->has_value() ? (*saved)->id : 0;
    }
    // A text whose last word lies beyond the preview, with rich HTML of its own.
    CapturedClip marked_clip(const std::string& preview_word, const std::string& tail_word,
                             const std::string& html_word) {
        // Each " filler" adds 7 bytes, so the text passes 300 bytes before the tail word is added.
        // The HTML holds a third word that appears nowhere in the text.
        std::string text = preview_word;
        while (text.size() < 300)
            text += " filler";
        text += " " + tail_word;
        auto clip = build_clipboard_text_clip(text, "<b>" + html_word + "</b>");
        EXPECT_TRUE(clip.has_value());
        return *clip;
    }
    // Searches the raw bytes of both the main file and its -wal log, so content still waiting in
    // the log or left on freed pages counts as present.
    bool files_contain(const std::string& word) {
        std::filesystem::path wal = db_;
        wal += "-wal";
        return read_file(db_).find(word) != std::string::npos ||
               read_file(wal).find(word) != std::string::npos;
    }
    std::string count() { return query_one(db_, "SELECT COUNT(*) FROM clips"); }
    std::size_t search(const std::string& word) {
        // Uses list_clips with only a search text set, so the count reflects what the search index
        // finds.
        auto found =
            list_clips(db_, ListClipsOptions{word, std::nullopt, std::nullopt, std::nullopt});
        EXPECT_TRUE(found.ok());
        return found.ok() ? found->size() : 0;
    }
};

// Deleting returns true only the first time: a second delete of the same id and an unknown id both
// return false. Locked rows can be deleted like any other.
TEST_F(ClipEdits, DeleteRemovesTheRowAndItsIndexEntryOnce) {
    const std::int64_t kept = save(text_clip("kept words"));
    auto locked = text_clip("locked words");
    locked.is_locked = true;
    const std::int64_t gone = save(locked);
    const std::int64_t searched = save(text_clip("findable words"));

    EXPECT_EQ(*delete_clip(db_, gone), true);
    EXPECT_EQ(*delete_clip(db_, gone), false);
    EXPECT_EQ(*delete_clip(db_, 999), false);
    EXPECT_EQ(*delete_clip(db_, searched), true);
    EXPECT_EQ(search("findable"), 0u);
    EXPECT_EQ(count(), "1");
    EXPECT_EQ(query_one(db_, "SELECT id FROM clips"), std::to_string(kept));
}

// Setting the flag twice keeps it set, and an unknown id returns success while changing nothing.
TEST_F(ClipEdits, FavoriteFlagIsSetAndClearedAndUnknownIdsChangeNothing) {
    const std::int64_t id = save(text_clip("star me"));
    ASSERT_TRUE(set_clip_favorite(db_, id, true).ok());
    EXPECT_EQ(query_one(db_, "SELECT is_favorite FROM clips"), "1");
    ASSERT_TRUE(set_clip_favorite(db_, id, true).ok());
    EXPECT_EQ(query_one(db_, "SELECT is_favorite FROM clips"), "1");
    ASSERT_TRUE(set_clip_favorite(db_, id + 7, false).ok());
    EXPECT_EQ(query_one(db_, "SELECT is_favorite FROM clips"), "1");
    ASSERT_TRUE(set_clip_favorite(db_, id, false).ok());
    EXPECT_EQ(query_one(db_, "SELECT is_favorite FROM clips"), "0");
}

// Clearing also empties clips_fts_docsize and resets the id sequence, so the next save is given id
// 1 and is the only one found by search.
TEST_F(ClipEdits, ClearEmptiesTheStoreAndTheNextClipGetsIdOne) {
    for (const char* text : {"one", "two", "three"})
        save(text_clip(text));
    ASSERT_TRUE(clear_clip_history(db_).ok());
    EXPECT_EQ(count(), "0");
    EXPECT_EQ(search("two"), 0u);
    EXPECT_EQ(query_one(db_, "SELECT COUNT(*) FROM clips_fts_docsize"), "0");
    EXPECT_EQ(save(text_clip("after the clear")), 1);
    EXPECT_EQ(search("after"), 1u);
}

// The trigger aborts the first delete, so the whole clear is undone: both rows, the sequence value
// 2 and both index entries remain.
TEST_F(ClipEdits, FailedClearRollsEverythingBack) {
    save(text_clip("stays"));
    save(text_clip("stays too"));
    run_sql(db_,
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON clips BEGIN "
            "SELECT RAISE(ABORT, 'deleting is refused'); END");
    Status cleared = clear_clip_history(db_);
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error(), "deleting is refused");
    EXPECT_EQ(count(), "2");
    EXPECT_EQ(query_one(db_, "SELECT seq FROM sqlite_sequence WHERE name = 'clips'"), "2");
    EXPECT_EQ(search("stays"), 2u);
}

// The keeper holds a connection open as the program does, so the log is not removed when the other
// connections close. The tail word lies past the preview and the HTML word appears only in the
// HTML, so their absence shows that raw data and HTML were also erased.
TEST_F(ClipEdits, ADeletedClipLeavesNoContentInTheFiles) {
    auto keeper = ClipDatabaseKeeper::open(db_);
    ASSERT_TRUE(keeper.ok());
    save(text_clip("neighbour"));
    const std::int64_t id = save(marked_clip("qzpreviewword", "qztailword", "qzhtmlword"));
    ASSERT_TRUE(files_contain("qztailword"));
    ASSERT_TRUE(files_contain("qzhtmlword"));

    ASSERT_EQ(*delete_clip(db_, id), true);
    // After the delete the words can still sit in the log, and truncating it must leave a log of
    // zero bytes.
    Status truncated = truncate_clip_database_log(db_);
    ASSERT_TRUE(truncated.ok()) << truncated.error();
    EXPECT_FALSE(files_contain("qztailword"));
    EXPECT_FALSE(files_contain("qzhtmlword"));
    std::filesystem::path wal = db_;
    wal += "-wal";
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    EXPECT_EQ(count(), "1");
}

TEST_F(ClipEdits, AClearedHistoryLeavesNoContentInTheFiles) {
    auto keeper = ClipDatabaseKeeper::open(db_);
    ASSERT_TRUE(keeper.ok());
    for (int i = 0; i < 40; ++i) {
        // Every word carries its index, so the check afterwards can say which clip's content
        // survived in the files.
        save(marked_clip("qzpreview" + std::to_string(i), "qztail" + std::to_string(i),
                         "qzhtml" + std::to_string(i)));
    }
    ASSERT_TRUE(files_contain("qzpreview7"));
    ASSERT_TRUE(clear_clip_history(db_).ok());
    ASSERT_TRUE(truncate_clip_database_log(db_).ok());
    for (int i = 0; i < 40; ++i) {
        // Each loop iteration copies the word into a string so that it can be joined with the
        // number.
        for (const std::string word : {"qzpreview", "qztail", "qzhtml"})
            EXPECT_FALSE(files_contain(word + std::to_string(i))) << word << i;
    }
}

TEST_F(ClipEdits, EveryConnectionRunsWithSecureDelete) {
    auto connection = open_clip_database(db_);
    ASSERT_TRUE(connection.ok());
    auto pragma = connection->prepare("PRAGMA secure_delete");
    ASSERT_TRUE(pragma.ok());
    ASSERT_TRUE(*pragma->step());
    EXPECT_EQ(*pragma->read_int64("secure_delete"), 1);
}

}  // namespace
}  // namespace tavrinel::store
