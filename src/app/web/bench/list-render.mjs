// Measures the History list with 5,000 clips in Chromium: long tasks (over 50 ms) while the
// list loads and draws, while it scrolls, while the selection moves and while it refreshes, and
// the renderer main thread's CPU time in each phase (steadier than long tasks on a busy machine).
// Run by hand after a build: node bench/list-render.mjs (from src/app/web); it serves the page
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
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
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
      compactModeEnabled: false,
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
          window.__listRepliedAt ??= performance.now();
          return clips();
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

async function measureRound() {
  const context = await browser.newContext({ viewport: { width: 1020, height: 680 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  // Seconds of main-thread CPU time spent in tasks since the renderer started.
  const cpuSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'TaskDuration')?.value ?? 0;
  await page.addInitScript(installBench, CLIP_COUNT);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(
    (count) => document.querySelector('.list-count')?.textContent === `${count} of ${count} shown`,
    CLIP_COUNT,
    { timeout: 60000 },
  );
  await page.waitForSelector('[data-clip-row]');
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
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
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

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
  await browser.close();
  server.close();
}
