// What the page benchmarks share: a server for the built page (from TAVRINEL_WEB_DIST_DIR, by
// default the default build folder's copy), Chromium, the record of long tasks, a fake bridge
// with the backend's default replies, the renderer main thread's CPU clock and median().
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const distDir = path.resolve(process.env.TAVRINEL_WEB_DIST_DIR ?? path.join(webDir, '../../../build/src/app/web/dist'));
const { chromium } = createRequire(path.join(webDir, 'package.json'))('playwright-core');

const CONTENT_TYPES = { '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };

const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Starts the page's server and Chromium; `close` stops both. `routes` maps a path to a fixed
 * reply (`{ type, body }`); any other path that is not a file of dist/ gets index.html.
 */
export async function startBench({ routes = {} } = {}) {
  const server = createServer(async (request, response) => {
    const urlPath = new URL(request.url, 'http://x').pathname;
    if (Object.hasOwn(routes, urlPath)) {
      response.writeHead(200, { 'content-type': routes[urlPath].type });
      response.end(routes[urlPath].body);
      return;
    }
    const candidate = path.normalize(path.join(distDir, urlPath));
    const file =
      candidate.startsWith(distDir + path.sep) && existsSync(candidate) && statSync(candidate).isFile()
        ? candidate
        : path.join(distDir, 'index.html');
    response.writeHead(200, { 'content-type': CONTENT_TYPES[path.extname(file)] ?? 'text/html' });
    response.end(await readFile(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium-headless-shell',
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  return {
    pageUrl: `http://127.0.0.1:${server.address().port}/index.html`,
    /**
     * A page in a context of its own, not yet loaded, with its CDP session: before its first
     * script come the long-task record, the fake bridge for `totalClips` clips (`settings` over
     * the default settings), then `install(totalClips)`, which sets the bench's own handlers in
     * window.__benchHandlers.
     */
    async newPage({ viewport, totalClips, settings = {}, install }) {
      const context = await browser.newContext({ viewport });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await page.addInitScript(observeLongTasks);
      await page.addInitScript(installFakeBridge, defaultReplies(totalClips, settings));
      await page.addInitScript(install, totalClips);
      return { context, page, cdp };
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

/** The settings the fake backend replies with, unless a bench changes some. */
const DEFAULT_SETTINGS = {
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
};

/** The fixed replies of the fake backend for a store of `totalClips` clips. */
function defaultReplies(totalClips, settings) {
  return {
    get_backend_status: {
      databasePath: '/tmp/tavrinel.db',
      totalClips,
      listenerMode: '',
      pollIntervalMs: 450,
      historyStatus: '',
      importedHistoryItems: 0,
    },
    get_desktop_settings: { ...DEFAULT_SETTINGS, ...settings },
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
}

/** Run in the page: records every long task (over 50 ms) in window.__longTasks. */
function observeLongTasks() {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
}

/**
 * Run in the page: the fake bridge. A call goes to the bench's own handler in
 * window.__benchHandlers if there is one, else it gets its fixed reply, else null;
 * window.__emit sends an event to the page's listeners.
 */
function installFakeBridge(replies) {
  const listeners = new Map();
  window.__emit = (event, payload) => listeners.forEach((entry) => entry.event === event && entry.handler(payload));
  // Like the host, the fake answers each call in a later task of its own.
  const later = (make) => new Promise((resolve) => setTimeout(() => resolve(make()), 0));
  window.__tavrinelBridge = {
    windowLabel: 'main',
    invoke(command, args = {}) {
      const handler = window.__benchHandlers?.[command];
      if (handler) return later(() => handler(args));
      // Without the bench's own, every clip's detail is the same short text.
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

/** Starts the renderer main thread's CPU clock; the function returned reads it in seconds. */
export async function mainThreadCpuClock(cdp) {
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  // Seconds of main-thread CPU time spent in tasks since the renderer started.
  return async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'TaskDuration')?.value ?? 0;
}

/** Run in the page: resolves after two animation frames, once what was changed is drawn. */
export const twoFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
