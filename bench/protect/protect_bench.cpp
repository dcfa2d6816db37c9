// The master password's cost with the shipped parameters (hashing runs inline on the event
// loop, so it must stay well under 100 ms), and unlocking 1,000 selected clips in one call.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/linux/posix_system_io.h"
#include "protect/master_password.h"
#include "store/clip_database.h"
#include "store/clip_edits.h"
#include "store/save_clip.h"
#include "support/temp_folder.h"

namespace tavrinel::protect {
namespace {

// Each iteration hashes one fixed password. DoNotOptimize keeps the result live, so the call
// cannot be dropped as unused.
void BM_HashMasterPassword(benchmark::State& state) {
    for (auto _ : state) {
        auto hash = hash_master_password("correct horse battery");
        benchmark::DoNotOptimize(hash);
    }
}
// Times are reported in milliseconds, and iterations keep running for at least two seconds of
// samples.
BENCHMARK(BM_HashMasterPassword)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_VerifyMasterPassword(benchmark::State& state) {
    // The hash is made once, outside the loop, so only verification is timed. Dereferencing it
    // assumes hashing succeeded.
    const std::string hash = *hash_master_password("correct horse battery");
    // range(0) comes from the two Arg values at registration: 1 checks the right password and 0
    // checks a wrong one.
    const bool right = state.range(0) != 0;
    for (auto _ : state) {
        const bool ok = verify_master_password(right ? "correct horse battery" : "wrong", hash);
        // A wrong answer marks the run as failed rather than reporting a time for it.
        if (ok != right)
            state.SkipWithError("verification gave the wrong answer");
    }
    state.SetLabel(right ? "right password" : "wrong password");
}
BENCHMARK(BM_VerifyMasterPassword)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

// unlock_clips over 1,000 locked clips, relocked between runs outside the timing.
void BM_UnlockThousandClips(benchmark::State& state) {
    test::TempFolder folder;
    const auto db = folder.path() / store::kClipDatabaseFileName;
    if (!store::init_clip_database(tavrinel::platform::native_system_io(), db).ok()) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 1000; ++i) {
        auto clip =
            store::build_clipboard_text_clip("secret number " + std::to_string(i), std::nullopt);
        clip->is_locked = true;
        // Clips are saved already locked, and their ids are kept in save order for the single
        // unlock_clips call.
        ids.push_back((*store::save_captured_clip(db, *clip, false))->id);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Relocking every clip while timing is paused gives each timed call the same 1,000 locked
        // clips. Without it, runs after the first would have nothing left to unlock.
        for (std::int64_t id : ids)
            (void)store::set_clip_locked(db, id, true);
        state.ResumeTiming();
        auto unlocked = store::unlock_clips(db, ids);
        // The call must report exactly as many unlocked clips as ids were passed.
        if (!unlocked.ok() || *unlocked != ids.size())
            state.SkipWithError("not every clip was unlocked");
    }
}
BENCHMARK(BM_UnlockThousandClips)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavrinel::protect

BENCHMARK_MAIN();
