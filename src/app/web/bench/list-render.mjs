// Measures the History list with 5,000 clips in Chromium: long tasks (over 50 ms) while the
// list loads and draws, while it scrolls, while the selection moves and while it refreshes, and
// the renderer main thread's CPU time in each phase (steadier than long tasks on a busy machine).
// Run by hand after a build: node bench/list-render.mjs (from src/app/web); it serves the page
// from TAVRINEL_WEB_DIST_DIR, by default the default build folder's copy.
import { mainThreadCpuClock, median, startBench, twoFrames } from './pageBench.mjs';

const CLIP_COUNT = Number(process.env.CLIP_COUNT ?? 5000);

/** Run in the page: list_clips replies with new row objects each time, first marking its time. */
function installBench(count) {
  let generation = 0;
  const clips = () => {
    generation += 1;
    return Array.from({ length: count }, (_, index) => ({
      id: count - index,
      contentType: index % 7 === 0 ? 'url' : index % 11 === 0 ? 'image' : 'text',
      textPreview: `Clip ${count - index} (refresh ${generation}): the quick brown fox jumps over the lazy dog`,
      isFavorite: index % 13 === 0,
      isLocked: index % 17 === 0,
      createdAt: '2026-03-05 15:07:09',
      copiedFromApp: null,
      copiedFromAppIcon: null,
    }));
  };
  window.__benchHandlers = {
    list_clips() {
      window.__listRepliedAt ??= performance.now();
      return clips();
    },
  };
}

const bench = await startBench();
const ROUNDS = Number(process.env.ROUNDS ?? 5);

async function measureRound() {
  const { context, page, cdp } = await bench.newPage({
    viewport: { width: 1020, height: 680 },
    totalClips: CLIP_COUNT,
    install: installBench,
  });
  const cpuSeconds = await mainThreadCpuClock(cdp);
  await page.goto(bench.pageUrl);
  await page.waitForFunction(
    (count) => document.querySelector('.list-count')?.textContent === `${count} of ${count} shown`,
    CLIP_COUNT,
    { timeout: 60000 },
  );
  await page.waitForSelector('[data-clip-row]');
  await page.evaluate(twoFrames);
  const cpu = [{ phase: `load the page and draw the list of ${CLIP_COUNT} clips`, ms: (await cpuSeconds()) * 1000 }];

  const summary = (label, tasks) => ({
    phase: label,
    longTasks: tasks.length,
    maxMs: Math.round(Math.max(0, ...tasks.map((task) => task.duration))),
  });
  const [startup, listDraw] = await page.evaluate(() => [
    window.__longTasks.filter((task) => task.start < window.__listRepliedAt),
    window.__longTasks.filter((task) => task.start >= window.__listRepliedAt),
  ]);
  const results = [
    summary('page start-up before the first list reply (script, first mount)', startup),
    summary(`draw the list of ${CLIP_COUNT} clips`, listDraw),
  ];
  const phase = async (label, action) => {
    await page.evaluate(() => {
      window.__phaseStart = performance.now();
    });
    const cpuBefore = await cpuSeconds();
    await action();
    await page.evaluate(twoFrames);
    cpu.push({ phase: label, ms: ((await cpuSeconds()) - cpuBefore) * 1000 });
    results.push(
      summary(label, await page.evaluate(() => window.__longTasks.filter((task) => task.start >= window.__phaseStart))),
    );
  };
  await phase('scroll to the bottom and back in 80 steps', () =>
    page.evaluate(async () => {
      const scroller = document.querySelector('.table-scroll');
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      for (let step = 0; step <= 40; step += 1) {
        scroller.scrollTop = (scroller.scrollHeight * step) / 40;
        await frame();
      }
      for (let step = 40; step >= 0; step -= 1) {
        scroller.scrollTop = (scroller.scrollHeight * step) / 40;
        await frame();
      }
    }),
  );
  await phase('30 ArrowDown presses', async () => {
    for (let press = 0; press < 30; press += 1) await page.keyboard.press('ArrowDown');
  });
  await phase(`refresh with ${CLIP_COUNT} new row objects`, async () => {
    await page.evaluate(() => window.__emit('builtin:window-focused', null));
    await page.waitForFunction(() => document.querySelector('[data-clip-row]')?.textContent?.includes('refresh 2'));
  });
  await context.close();
  return { results, cpu };
}

try {
  const rounds = [];
  for (let round = 0; round < ROUNDS; round += 1) rounds.push(await measureRound());
  console.log(`${CLIP_COUNT} clips, ${ROUNDS} page loads; long tasks are tasks over 50 ms`);
  console.table(
    rounds[0].results.map((row, index) => ({
      phase: row.phase,
      'long tasks (all rounds)': rounds.reduce((sum, round) => sum + round.results[index].longTasks, 0),
      'longest ms': Math.max(...rounds.map((round) => round.results[index].maxMs)),
    })),
  );
  console.log('Main-thread CPU time per phase (thread time, not wall time)');
  console.table(
    rounds[0].cpu.map((row, index) => ({
      phase: row.phase,
      'median ms': Math.round(median(rounds.map((round) => round.cpu[index].ms))),
      'least ms': Math.round(Math.min(...rounds.map((round) => round.cpu[index].ms))),
    })),
  );
} finally {
  await bench.close();
}
