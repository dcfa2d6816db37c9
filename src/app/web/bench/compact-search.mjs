// Measures the compact popup with 5,000 clips in Chromium: opening it, then typing a four-letter
// search one key at a time. From a trace of the renderer's main thread it reports, for each
// keystroke until the list shows that search's reply, the longest task (its CPU time and its
// wall time) and the CPU time of all tasks together.
// Run by hand after a build: node bench/compact-search.mjs (from src/app/web); it serves the page
// from TAVRINEL_WEB_DIST_DIR, by default the default build folder's copy.
import { median, startBench, twoFrames } from './pageBench.mjs';

const CLIP_COUNT = Number(process.env.CLIP_COUNT ?? 5000);

/** Run in the page: the clips the fake store searches, as the reply to list_clips. */
function installBench(count) {
  const WORDS = ['alpha', 'bravo', 'charlie', 'delta', 'echo', 'foxtrot', 'golf', 'hotel', 'india', 'juliet'];
  const base = Array.from({ length: count }, (_, index) => ({
    id: count - index,
    contentType: index % 7 === 0 ? 'url' : index % 11 === 0 ? 'image' : 'text',
    textPreview: `Clip ${count - index} ${WORDS[index % 10]} ${WORDS[(index * 3) % 7]}: the quick brown fox`,
    isFavorite: index % 13 === 0,
    isLocked: index % 17 === 0,
    createdAt: '2026-03-05 15:07:09',
    copiedFromApp: null,
    copiedFromAppIcon: null,
  }));
  window.__benchHandlers = {
    list_clips(args) {
      const search = (args.search ?? '').toLowerCase();
      // Like the store, at most `limit` rows come back (unless the run asks for every row).
      const matching = base.filter((clip) => clip.textPreview.toLowerCase().includes(search));
      const listed = JSON.parse(JSON.stringify(window.__allRows ? matching : matching.slice(0, args.limit ?? 200)));
      // Marked after the reply has been handed to the page's own handlers.
      setTimeout(() => {
        window.__lastListSearch = args.search ?? '';
        window.__lastListFirstId = listed[0]?.id ?? null;
      }, 0);
      return listed;
    },
  };
}

const bench = await startBench();
const ROUNDS = Number(process.env.ROUNDS ?? 5);
const QUERY = process.env.QUERY ?? 'delt';
// ALL_ROWS=1 lists every matching clip in one reply, as after many "Load more" presses.
const ALL_ROWS = process.env.ALL_ROWS === '1';

/** Collects a trace of the renderer's main-thread tasks and the page's marks while `work` runs. */
async function traced(cdp, work) {
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    categories: 'toplevel,blink.user_timing,__metadata',
    transferMode: 'ReportEvents',
  });
  await work();
  await cdp.send('Tracing.end');
  await done;
  return events;
}

/** Per keystroke, the longest main-thread task and all tasks' time between its two marks. */
function tasksPerKeystroke(events, count) {
  const mainThread = events.find((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
  const tasks = events.filter(
    (event) =>
      event.ph === 'X' &&
      event.name === 'ThreadControllerImpl::RunTask' &&
      mainThread &&
      event.pid === mainThread.pid &&
      event.tid === mainThread.tid,
  );
  const mark = (name) => events.find((event) => event.name === name)?.ts;
  return Array.from({ length: count }, (_, index) => {
    const from = mark(`key-${index}`);
    const to = mark(`settled-${index}`);
    const inside = tasks.filter((task) => task.ts + task.dur >= from && task.ts <= to);
    // Thread time (tdur) is the task's own CPU time; wall time (dur) also counts the time the
    // thread waited for a core, which a busy machine adds.
    const cpu = (task) => (task.tdur ?? task.dur) / 1000;
    return {
      longestMs: Math.max(0, ...inside.map(cpu)),
      longestWallMs: Math.max(0, ...inside.map((task) => task.dur / 1000)),
      totalMs: inside.reduce((sum, task) => sum + cpu(task), 0),
      over16: inside.filter((task) => cpu(task) > 16).length,
    };
  });
}

async function measureRound() {
  const { context, page, cdp } = await bench.newPage({
    viewport: { width: 420, height: 520 },
    totalClips: CLIP_COUNT,
    settings: { compactModeEnabled: true },
    install: installBench,
  });
  await page.addInitScript((allRows) => {
    window.__allRows = allRows;
  }, ALL_ROWS);
  const opened = Date.now();
  await page.goto(bench.pageUrl);
  await page.waitForSelector('.compact-shell [data-clip-row]', { timeout: 60000 });
  await page.waitForFunction(() => window.__lastListSearch === '', null, { timeout: 60000, polling: 50 });
  await page.evaluate(twoFrames);
  const opening = { ms: Date.now() - opened, longTasks: await page.evaluate(() => window.__longTasks.length) };

  await page.focus('.compact-search-input');
  const events = await traced(cdp, async () => {
    for (let index = 0; index < QUERY.length; index += 1) {
      const typed = QUERY.slice(0, index + 1);
      await page.evaluate((name) => performance.mark(name), `key-${index}`);
      await page.keyboard.type(QUERY[index]);
      // Polled from node, so that the wait itself adds no work to the page's frames.
      for (;;) {
        const shown = await page.evaluate(
          (text) =>
            window.__lastListSearch === text &&
            (window.__lastListFirstId === null ||
              document.querySelector('[data-clip-row]')?.getAttribute('data-clip-row') ===
                String(window.__lastListFirstId)),
          typed,
        );
        if (shown) break;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      await page.evaluate(twoFrames);
      await page.evaluate((name) => performance.mark(name), `settled-${index}`);
    }
  });
  const keystrokes = tasksPerKeystroke(events, QUERY.length).map((entry, index) => ({
    typed: QUERY.slice(0, index + 1),
    ...entry,
  }));
  const rows = await page.$$eval('[data-clip-row]', (found) => found.length);
  await context.close();
  return { opening, keystrokes, rows };
}

try {
  const rounds = [];
  for (let round = 0; round < ROUNDS; round += 1) rounds.push(await measureRound());
  console.log(
    `${CLIP_COUNT} clips, ${ALL_ROWS ? 'every match' : 'at most 200 rows'} per reply, ${ROUNDS} page loads, ` +
      `search typed "${QUERY}"; drawn rows at the end: ${rounds[0].rows}`,
  );
  console.log(
    `opening the popup until its list is drawn: median ${Math.round(median(rounds.map((r) => r.opening.ms)))} ms ` +
      `wall time, long tasks (all rounds) ${rounds.reduce((sum, r) => sum + r.opening.longTasks, 0)}`,
  );
  console.log('Per keystroke, renderer main-thread tasks from the key press until the list shows the reply');
  console.table(
    rounds[0].keystrokes.map((row, index) => ({
      typed: row.typed,
      'longest task CPU, median ms': Number(median(rounds.map((r) => r.keystrokes[index].longestMs)).toFixed(1)),
      'longest task CPU, max ms': Number(Math.max(...rounds.map((r) => r.keystrokes[index].longestMs)).toFixed(1)),
      'longest task wall, median ms': Number(median(rounds.map((r) => r.keystrokes[index].longestWallMs)).toFixed(1)),
      'all tasks CPU, median ms': Number(median(rounds.map((r) => r.keystrokes[index].totalMs)).toFixed(1)),
      'tasks over 16 ms CPU (all rounds)': rounds.reduce((sum, r) => sum + r.keystrokes[index].over16, 0),
    })),
  );
} finally {
  await bench.close();
}
