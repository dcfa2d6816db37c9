// What the page benchmarks share: the page-test harness's server for the built page (from
// TAVRINEL_WEB_DIST_DIR, by default the default build folder's copy), its Chromium and its fake
// backend's default replies; here the record of long tasks, a fake bridge that answers each call
// in a later task, the renderer main thread's CPU clock and median().
import { backendReplies, launchChromium, startStaticServer } from '../../../../tests/web/page/harness.mjs';

/**
 * Starts the page's server and Chromium; `close` stops both. `routes` maps a path to a fixed
 * reply (`{ type, body }`); any other path that is not a file of dist/ gets index.html.
 */
export async function startBench({ routes = {} } = {}) {
  const server = await startStaticServer({ routes });
  const browser = await launchChromium();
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
      await page.addInitScript(installFakeBridge, backendReplies({ totalClips, settings }));
      await page.addInitScript(install, totalClips);
      return { context, page, cdp };
    },
    async close() {
      await browser.close();
      server.close();
    },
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
