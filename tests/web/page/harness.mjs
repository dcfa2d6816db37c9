// Page-test harness: serves the built page on 127.0.0.1, starts Debian's headless Chromium shell
// with a fresh profile, and replaces the bridge with a scripted fake backend that logs every call.
// The page benchmarks use its server, its Chromium launch, the default settings and replies.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.resolve(here, '../../../src/app/web');
const repoDir = path.resolve(here, '../../..');
/** The built page: the build's own folder under ctest, else that of the default build folder. */
export const distDir = path.resolve(process.env.TAVRINEL_WEB_DIST_DIR ?? path.join(repoDir, 'build/src/app/web/dist'));
const requireFromWeb = createRequire(path.join(webDir, 'package.json'));
const { chromium } = requireFromWeb('playwright-core');

/** Every wait's bound: far above any real wait, it only keeps a broken run from hanging. */
const WAIT_MS = 60000;

/** The time the page's clock is held at, noon in the context's time zone (New York). */
const PAGE_TIME = new Date('2026-03-05T12:00:00-05:00');

export const artifactsDir = process.env.TAVRINEL_TEST_ARTIFACTS ?? path.join(repoDir, 'build/test-artifacts');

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

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
};

/**
 * Serves dist/ like the asset protocol: an unknown path is answered with the HTML shell.
 * `routes` maps a path to a fixed reply (`{ type, body }`) served before dist/ is looked at.
 */
export async function startStaticServer({ routes = {} } = {}) {
  if (!existsSync(path.join(distDir, 'index.html'))) throw new Error(`The page is not built: ${distDir}`);
  const server = createServer(async (request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (Object.hasOwn(routes, urlPath)) {
      response.writeHead(200, { 'content-type': routes[urlPath].type });
      response.end(routes[urlPath].body);
      return;
    }
    const candidate = path.normalize(path.join(distDir, urlPath));
    const inside = candidate.startsWith(distDir + path.sep);
    const file =
      inside && existsSync(candidate) && statSync(candidate).isFile() ? candidate : path.join(distDir, 'index.html');
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(500);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

/** Debian's headless Chromium shell; Playwright gives it a fresh profile folder. */
export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium-headless-shell', headless: true, args: CHROMIUM_FLAGS });
}

/** Installed in the page before its scripts: the fake bridge and the backend it answers for. */
function installFakeBackend(seed) {
  if (!sessionStorage.getItem('fake-seeded')) {
    for (const [key, value] of Object.entries(seed.storage)) localStorage.setItem(key, value);
    sessionStorage.setItem('fake-seeded', '1');
  }
  const fake = {
    calls: [],
    replies: { ...seed.replies },
    errors: {},
    handlers: {},
    listeners: new Map(),
    nextListener: 1,
    callsOf(command) {
      return this.calls.filter((call) => call.command === command);
    },
    emit(event, payload) {
      for (const listener of this.listeners.values()) if (listener.event === event) listener.handler(payload);
    },
    listenedEvents() {
      return [...this.listeners.values()].map((listener) => listener.event);
    },
  };
  const copy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
  // Without a scripted detail, the detail of a listed clip is made from its list row.
  fake.handlers.get_clip_detail = ({ id }) => {
    if ('get_clip_detail' in fake.errors) throw fake.errors.get_clip_detail;
    const row = (fake.replies.list_clips ?? []).find((item) => item.id === id);
    if (!row) throw 'Query returned no rows';
    const hidden = row.contentType === 'image' || row.isLocked;
    return {
      id: row.id,
      sourceId: null,
      contentType: row.contentType,
      textPreview: row.textPreview,
      fullText: hidden ? null : (fake.fullTexts?.[id] ?? row.textPreview),
      richTextHtml: null,
      imageDataUrl: null,
      imageWidth: null,
      imageHeight: null,
      isFavorite: row.isFavorite,
      isLocked: row.isLocked,
      createdAt: row.createdAt,
      byteSize: row.textPreview.length,
      copiedFromApp: row.copiedFromApp,
      copiedFromAppIcon: row.copiedFromAppIcon,
    };
  };
  window.__fake = fake;
  window.__tavrinelBridge = {
    windowLabel: 'main',
    invoke(command, args = {}) {
      fake.calls.push({ command, args: copy(args) });
      if (fake.handlers[command]) {
        try {
          return Promise.resolve(fake.handlers[command](copy(args)));
        } catch (error) {
          return Promise.reject(error);
        }
      }
      if (command in fake.errors) return Promise.reject(fake.errors[command]);
      if (command in fake.replies) return Promise.resolve(copy(fake.replies[command]));
      return Promise.reject(`Command ${command} not found`);
    },
    listen(event, handler) {
      const id = fake.nextListener++;
      fake.calls.push({ command: 'builtin:event.listen', args: { event } });
      fake.listeners.set(id, { event, handler });
      return Promise.resolve(id);
    },
    unlisten(event, id) {
      fake.calls.push({ command: 'builtin:event.unlisten', args: { event, id } });
      fake.listeners.delete(id);
      return Promise.resolve();
    },
  };
}

export function clip(id, fields = {}) {
  return {
    id,
    contentType: 'text',
    textPreview: `Clip number ${id}`,
    isFavorite: false,
    isLocked: false,
    createdAt: '2026-03-05 15:07:09',
    copiedFromApp: null,
    copiedFromAppIcon: null,
    ...fields,
  };
}

/** The settings the fake backend replies with, unless a test or a bench changes some. */
export const DEFAULT_SETTINGS = {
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

/** The fake backend's replies for a store of `clips` (`totalClips` in all), `settings` over the defaults. */
export function backendReplies({ clips = [], totalClips = clips.length, settings = {} } = {}) {
  return {
    get_backend_status: {
      databasePath: '/home/user/.local/share/com.marrowdyne.tavrinel/tavrinel.db',
      totalClips,
      listenerMode: 'Live clipboard monitor',
      pollIntervalMs: 450,
      historyStatus: 'Windows clipboard history is not available.',
      importedHistoryItems: 0,
    },
    list_clips: clips,
    get_desktop_settings: { ...DEFAULT_SETTINGS, ...settings },
    check_biometric_availability: { available: false, reason: 'Windows Hello is not available on this device.' },
    get_sync_server_info: {
      running: false,
      address: '127.0.0.1',
      port: 9876,
      qrSvg: '',
      connectedClients: 0,
      pairingUri: '',
      pendingApprovals: [],
    },
    preview_desktop_theme: null,
    'builtin:app.version': '0.1.21',
    'builtin:window.is_visible': true,
    set_favorite: null,
    update_desktop_settings: { ...DEFAULT_SETTINGS, ...settings },
    copy_text_value: 'Path copied to the clipboard and saved in Tavrinel.',
    paste_clip: 'Clip pasted into the previous app.',
    delete_clip: 'Clip deleted from Tavrinel history.',
  };
}

/**
 * One browser with one server for a test file. Every page gets a context of its own, so its
 * storage and its fake clock start fresh; Playwright gives the browser a fresh profile folder.
 */
export async function startBrowser() {
  const server = await startStaticServer();
  const browser = await launchChromium();
  const origin = `http://127.0.0.1:${server.address().port}`;

  /** A page in a new context; closing the page closes its context. */
  async function newPage() {
    const context = await browser.newContext({
      viewport: { width: 1020, height: 680 },
      locale: 'en-US',
      timezoneId: 'America/New_York',
    });
    context.setDefaultTimeout(WAIT_MS);
    const page = await context.newPage();
    page.once('close', () => void context.close().catch(() => undefined));
    return page;
  }

  return {
    origin,
    newPage,
    /**
     * Opens the page with the fake backend and the browser's fake clock held at PAGE_TIME: the
     * page sees that time from its first script on, and none of its timers fire until the test
     * moves the clock (`page.clock.runFor`). `setup` runs in the page after the fake is in place,
     * before the page's own scripts.
     */
    async openPage({ replies, storage = {}, setup = null } = {}) {
      const page = await newPage();
      // pauseAt installs the clock and, in every document loaded later, starts it paused at
      // exactly that time. An install followed by pauseAt would race real time in the blank page.
      await page.clock.pauseAt(PAGE_TIME);
      await page.addInitScript(installFakeBackend, { replies: replies ?? backendReplies(), storage });
      if (setup) await page.addInitScript(setup);
      await page.goto(`${origin}/index.html`);
      return page;
    },
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

async function pollUntil(page, condition, arg, what, betweenTries) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const value = await page.evaluate(condition, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await betweenTries();
  }
}

const pause = () => new Promise((resolve) => setTimeout(resolve, 20));

/**
 * Waits until the condition gives a truthy value in the page and returns that value; polls from
 * node so the paused page clock can't stall it.
 */
export async function waitUntil(page, condition, arg, what = 'condition') {
  return pollUntil(page, condition, arg, what, pause);
}

/**
 * Waits like waitUntil for work the page does in animation frames: between tries the paused
 * clock moves on by one frame.
 */
export async function runFramesUntil(page, condition, arg, what = 'condition') {
  return pollUntil(page, condition, arg, what, async () => {
    await page.clock.runFor(16);
    await pause();
  });
}

/** Lets the page finish the work it has queued: renders, effects and settled promises. */
export async function settle(page) {
  for (let round = 0; round < 5; round += 1) {
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve();
          channel.port2.postMessage(null);
        }),
    );
  }
}

/** Holds the primary button on a row's preview cell for `ms` of the page's clock, then releases it. */
export async function pressRow(page, id, ms) {
  const box = await page.$eval(`[data-clip-row="${id}"] .preview-cell`, (cell) => {
    const rect = cell.getBoundingClientRect();
    return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
  });
  await page.mouse.move(box.x, box.y);
  await page.mouse.down();
  await settle(page);
  await page.clock.runFor(ms);
  await settle(page);
  await page.mouse.up();
  await settle(page);
}

export async function callsOf(page, command) {
  return page.evaluate((name) => window.__fake.callsOf(name), command);
}

/**
 * The element as drawn on screen, in relative luminance from 0 to 1: its mean, and the spread
 * between its darkest and its lightest hundredth (how strongly what is drawn on it stands out).
 */
export async function drawnLuminance(page, selector) {
  const box = await page.locator(selector).boundingBox();
  if (!box) throw new Error(`${selector} is not drawn`);
  const png = await page.screenshot({ clip: box });
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    const linear = (channel) => {
      const value = channel / 255;
      return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
    };
    const values = [];
    for (let at = 0; at < data.length; at += 4) {
      values.push(0.2126 * linear(data[at]) + 0.7152 * linear(data[at + 1]) + 0.0722 * linear(data[at + 2]));
    }
    values.sort((a, b) => a - b);
    const share = (part) => values[Math.floor(part * (values.length - 1))];
    return { mean: values.reduce((sum, value) => sum + value, 0) / values.length, spread: share(0.99) - share(0.01) };
  }, png.toString('base64'));
}

export async function saveScreenshot(page, name) {
  await mkdir(artifactsDir, { recursive: true });
  const file = path.join(artifactsDir, name);
  await page.screenshot({ path: file });
  return file;
}
