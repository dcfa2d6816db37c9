// Measures the compact popup with 5,000 clips in Chromium: opening it, then typing a four-letter
// search one key at a time. From a trace of the renderer's main thread it reports, for each
// keystroke until the list shows that search's reply, the longest task (its CPU time and its
// wall time) and the CPU time of all tasks together.
// Run by hand after a build: node bench/compact-search.mjs (from src/app/web); it serves the page
// from TAVRINEL_WEB_DIST_DIR, by default the default build folder's copy.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const distDir = path.resolve(process.env.TAVRINEL_WEB_DIST_DIR ?? path.join(webDir, '../../../build/src/app/web/dist'));
const { chromium } = createRequire(path.join(webDir, 'package.json'))('playwright-core');
const CLIP_COUNT = Number(process.env.CLIP_COUNT ?? 5000);

const server = createServer(async (request, response) => {
  const candidate = path.normalize(path.join(distDir, new URL(request.url, 'http://x').pathname));
  const file =
    candidate.startsWith(distDir + path.sep) && existsSync(candidate) && statSync(candidate).isFile()
      ? candidate
      : path.join(distDir, 'index.html');
  const types = { '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };
  response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'text/html' });
  response.end(await readFile(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

function installBench(count) {
  const WORDS = ['alpha', 'bravo', 'charlie', 'delta', 'echo', 'foxtrot', 'golf', 'hotel', 'india', 'juliet'];
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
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
  const replies = {
    get_backend_status: {
      databasePath: '/tmp/tavrinel.db',
      totalClips: count,
      listenerMode: '',
      pollIntervalMs: 450,
      historyStatus: '',
      importedHistoryItems: 0,
    },
    get_desktop_settings: {
      backgroundModeEnabled: true,
      shortcut: 'Alt+Shift+V',
      darkModeEnabled: false,
      themePreset: 'win-slate',
      launchOnStartupEnabled: true,
      sensitiveClipsEnabled: false,
      autoLockSensitiveClips: true,
      hasMasterPassword: false,
      windowsBiometricEnabled: false,
      clipExpiryEnabled: false,
      clipExpiryDays: 7,
      clipStorageLimit: 200,
      compactModeEnabled: true,
      keepWindowOpenAfterPaste: false,
      textInsertionMode: 'clipboardPaste',
      appOriginTrackingEnabled: true,
      language: 'en',
      clipFilter: 'all',
    },
    check_biometric_availability: { available: false, reason: '' },
    get_sync_server_info: {
      running: false,
      address: '',
      port: 9876,
      qrSvg: '',
      connectedClients: 0,
      pairingUri: '',
      pendingApprovals: [],
    },
    preview_desktop_theme: null,
    'builtin:app.version': '0.1.21',
    'builtin:window.is_visible': true,
  };
  const listeners = new Map();
  window.__emit = (event, payload) => listeners.forEach((entry) => entry.event === event && entry.handler(payload));
  // Like the host, the fake answers each call in a later task of its own.
  const later = (make) => new Promise((resolve) => setTimeout(() => resolve(make()), 0));
  window.__tavrinelBridge = {
    windowLabel: 'main',
    invoke(command, args = {}) {
      if (command === 'list_clips') {
        return later(() => {
          const search = (args.search ?? '').toLowerCase();
          // Like the store, at most `limit` rows come back (unless the run asks for every row).
          const matching = base.filter((clip) => clip.textPreview.toLowerCase().includes(search));
          const listed = JSON.parse(JSON.stringify(window.__allRows ? matching : matching.slice(0, args.limit ?? 200)));
          // Marked after the reply has been handed to the page's own handlers.
          setTimeout(() => {
            window.__lastListSearch = args.search ?? '';
          }, 0);
          return listed;
        });
      }
      if (command === 'get_clip_detail')
        return later(() => ({
          id: args.id,
          sourceId: null,
          contentType: 'text',
          textPreview: 'x',
          fullText: 'x',
          richTextHtml: null,
          imageDataUrl: null,
          imageWidth: null,
          imageHeight: null,
          isFavorite: false,
          isLocked: false,
          createdAt: '2026-03-05 15:07:09',
          byteSize: 1,
          copiedFromApp: null,
          copiedFromAppIcon: null,
        }));
      if (command in replies) return later(() => JSON.parse(JSON.stringify(replies[command])));
      return later(() => null);
    },
    listen(event, handler) {
      const id = listeners.size + 1;
      listeners.set(id, { event, handler });
      return Promise.resolve(id);
    },
    unlisten(_event, id) {
      listeners.delete(id);
      return Promise.resolve();
    },
  };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});
const ROUNDS = Number(process.env.ROUNDS ?? 5);
const QUERY = process.env.QUERY ?? 'delt';
// ALL_ROWS=1 lists every matching clip in one reply, as after many "Load more" presses.
const ALL_ROWS = process.env.ALL_ROWS === '1';

const twoFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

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
  const context = await browser.newContext({ viewport: { width: 420, height: 520 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.addInitScript(installBench, CLIP_COUNT);
  await page.addInitScript((allRows) => {
    window.__allRows = allRows;
  }, ALL_ROWS);
  const opened = Date.now();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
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
        if (await page.evaluate((text) => window.__lastListSearch === text, typed)) break;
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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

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
  await browser.close();
  server.close();
}
