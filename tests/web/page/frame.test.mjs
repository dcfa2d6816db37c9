// Page tests of the frame: boot theme, status pills, banners, refresh cycle, events, hidden
// window and the date bounds, against the built page in Chromium with a fake backend.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { DEFAULT_SETTINGS, backendReplies, callsOf, clip, settle, startBrowser, waitUntil } from './harness.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const rowIds = (page) => page.$$eval('[data-clip-row]', (rows) => rows.map((row) => Number(row.dataset.clipRow)));
const selectedRowId = (page) =>
  page.$eval('[data-clip-row][aria-selected="true"]', (row) => Number(row.dataset.clipRow)).catch(() => null);

describe('boot script', () => {
  test('themes the document from storage before the page script runs', async () => {
    const page = await browser.newPage();
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.addInitScript(() => {
      localStorage.setItem('tavrinel.themeMode', 'dark');
      localStorage.setItem('tavrinel.themePreset', 'not-a-preset');
    });
    await page.goto(`${browser.origin}/index.html`);
    const attributes = await page.evaluate(() =>
      [document.documentElement, document.body].map((element) => [
        element.dataset.theme,
        element.dataset.preset,
        element.dataset.windowMode,
        element.style.colorScheme,
      ]),
    );
    assert.deepEqual(attributes, [
      ['dark', 'not-a-preset', 'full', 'dark'],
      ['dark', 'not-a-preset', 'full', 'dark'],
    ]);
    assert.equal(await page.title(), 'Tavrinel');
    await page.close();
  });

  test('the page replaces a stored preset that is not one of the six', async () => {
    const page = await browser.openPage({
      replies: backendReplies({ clips: [clip(1)] }),
      storage: { 'tavrinel.themePreset': 'neon', 'tavrinel.themeMode': 'dark' },
      setup: () => {
        window.__fake.handlers.get_desktop_settings = () => new Promise(() => {});
      },
    });
    await waitUntil(page, () => document.documentElement.dataset.preset === 'win-slate', null, 'preset');
    assert.equal(await page.evaluate(() => document.body.dataset.theme), 'dark');
    assert.equal(await page.evaluate(() => document.body.dataset.preset), 'win-slate');
    await page.close();
  });
});

describe('status and banners', () => {
  test('pills show placeholders until the status and settings arrive', async () => {
    const replies = backendReplies({
      clips: [clip(1), clip(2), clip(3)],
      totalClips: 3,
      settings: { shortcut: 'Ctrl+Alt+V' },
    });
    replies.get_backend_status.importedHistoryItems = 7;
    const heldPage = await browser.openPage({
      replies,
      setup: () => {
        window.__held = [];
        for (const command of ['get_backend_status', 'get_desktop_settings']) {
          window.__fake.handlers[command] = () =>
            new Promise((resolve) => window.__held.push(resolve)).then(() => window.__fake.replies[command]);
        }
      },
    });
    await waitUntil(heldPage, () => window.__held.length >= 2, null, 'held replies');
    assert.deepEqual(await heldPage.$$eval('.headline-stats .pill', (pills) => pills.map((pill) => pill.textContent)), [
      'Loading...',
      'Waiting...',
      'Shortcut...',
    ]);
    await heldPage.evaluate(() => {
      delete window.__fake.handlers.get_backend_status;
      delete window.__fake.handlers.get_desktop_settings;
      window.__held.forEach((release) => release());
    });
    await waitUntil(
      heldPage,
      () => document.querySelector('.headline-stats .pill')?.textContent === '3 clips',
      null,
      'pills',
    );
    assert.deepEqual(await heldPage.$$eval('.headline-stats .pill', (pills) => pills.map((pill) => pill.textContent)), [
      '3 clips',
      '7 imported',
      'Ctrl+Alt+V',
    ]);
    await heldPage.close();
  });

  test('a backend failure appears verbatim in the error banner', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length === 1, null, 'rows');
    await page.evaluate(() => {
      window.__fake.errors.list_clips = 'fts5: syntax error near "+"';
      window.__fake.emit('builtin:window-focused', null);
    });
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'error banner');
    assert.equal(await page.textContent('.error-banner'), 'fts5: syntax error near "+"');
    assert.equal(await page.getAttribute('.error-banner', 'role'), 'alert');
    assert.equal(await page.locator('[data-clip-row]').count(), 1, 'the last list stays on screen');
    await page.close();
  });

  test('a reply of the wrong shape fails its call into the error banner', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length === 1, null, 'rows');
    await page.evaluate(() => {
      window.__fake.replies.list_clips = [{ ...window.__fake.replies.list_clips[0] }, { id: 2, textPreview: 7 }];
      window.__fake.emit('builtin:window-focused', null);
    });
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'error banner');
    assert.equal(
      await page.textContent('.error-banner'),
      "The backend's reply to list_clips has the wrong shape: reply[1].contentType should be one of " +
        '"text", "url", "image", not no value.',
    );
    assert.equal(await page.locator('[data-clip-row]').count(), 1, 'the last list stays on screen');
    await page.close();
  });

  test('a later successful refresh clears the error banner', async () => {
    const replies = backendReplies({ clips: [clip(1)] });
    const page = await browser.openPage({ replies });
    await page.evaluate(() => {
      window.__fake.errors.get_backend_status = 'database is locked';
    });
    await page.evaluate(() => window.__fake.emit('builtin:window-focused', null));
    await waitUntil(
      page,
      () => document.querySelector('.error-banner')?.textContent === 'database is locked',
      null,
      'error',
    );
    await page.evaluate(() => {
      delete window.__fake.errors.get_backend_status;
      window.__fake.emit('builtin:window-focused', null);
    });
    await waitUntil(page, () => document.querySelector('.error-banner') === null, null, 'cleared banner');
    await page.close();
  });

  test('the footer shows the version on the About tab', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await page.click('.view-tabs >> text=About');
    await waitUntil(
      page,
      () => document.querySelector('.footer-left')?.textContent === 'Tavrinel v0.1.21',
      null,
      'version',
    );
    await page.close();
  });
});

describe('refresh cycle and events', () => {
  test('"clip-added" refreshes the list 120 ms later and keeps the selection', async () => {
    const first = [clip(1), clip(2), clip(3)];
    const page = await browser.openPage({ replies: backendReplies({ clips: first }) });
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length === 3, null, 'rows');
    await page.click('[data-clip-row="2"]');
    const before = (await callsOf(page, 'list_clips')).length;
    await page.evaluate(() => {
      window.__fake.replies.list_clips = [
        { ...window.__fake.replies.list_clips[0], id: 4, textPreview: 'Newest clip' },
        ...window.__fake.replies.list_clips,
      ];
      window.__fake.emit('clip-added', window.__fake.replies.list_clips[0]);
    });
    await page.clock.runFor(119);
    await settle(page);
    assert.equal((await callsOf(page, 'list_clips')).length, before);
    await page.clock.runFor(1);
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length === 4, null, 'new row');
    assert.equal((await callsOf(page, 'list_clips')).length, before + 1);
    assert.deepEqual(await rowIds(page), [4, 1, 2, 3]);
    assert.equal(await selectedRowId(page), 2);
    await page.close();
  });

  test('the list is fetched again every 15 seconds', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await waitUntil(page, () => window.__fake.callsOf('list_clips').length === 1, null, 'first list');
    await page.clock.runFor(15000);
    await waitUntil(page, () => window.__fake.callsOf('list_clips').length === 2, null, 'second list');
    assert.equal((await callsOf(page, 'get_backend_status')).length, 2);
    await page.close();
  });

  test('a hidden window makes no refresh calls until it is shown again', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1), clip(2)] }) });
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length === 2, null, 'rows');
    await page.fill('.search-input', 'needle');
    await page.evaluate(() => window.__fake.emit('window-visibility-changed', false));
    await settle(page);
    const counts = async () =>
      page.evaluate(() =>
        ['list_clips', 'get_backend_status', 'get_clip_detail'].map((name) => window.__fake.callsOf(name).length),
      );
    const hidden = await counts();
    await page.evaluate(() => {
      window.__fake.emit('builtin:window-focused', null);
      window.__fake.emit('clip-added', window.__fake.replies.list_clips[0]);
    });
    await page.clock.runFor(16000);
    await settle(page);
    assert.deepEqual(await counts(), hidden);
    assert.equal(await page.inputValue('.search-input'), '');

    await page.evaluate(() => window.__fake.emit('window-visibility-changed', true));
    await waitUntil(page, (count) => window.__fake.callsOf('list_clips').length > count, hidden[0], 'refresh on show');
    const last = (await callsOf(page, 'list_clips')).at(-1);
    assert.deepEqual(last.args, { search: null, limit: 200, startDate: null, endDate: null });
    await page.close();
  });

  test('a window that is hidden at mount lists nothing', async () => {
    const replies = backendReplies({ clips: [clip(1)] });
    replies['builtin:window.is_visible'] = false;
    const page = await browser.openPage({ replies });
    await waitUntil(page, () => window.__fake.callsOf('builtin:window.is_visible').length === 1, null, 'visibility');
    await settle(page);
    const listed = (await callsOf(page, 'list_clips')).length;
    await page.evaluate(() => window.__fake.emit('builtin:window-focused', null));
    await settle(page);
    assert.equal((await callsOf(page, 'list_clips')).length, listed);
    assert.ok(listed <= 1, 'at most the fetch that started before the answer');
    await page.close();
  });

  test('"compact-mode-changed" switches the root to the compact popup', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await page.waitForSelector('.app-shell');
    await page.evaluate(() => window.__fake.emit('compact-mode-changed', true));
    await page.waitForSelector('.compact-shell');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.windowMode), 'compact');
    await page.close();
  });

  test('subscribes to the four backend events and the window focus', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await waitUntil(page, () => window.__fake.listenedEvents().length === 5, null, 'subscriptions');
    assert.deepEqual((await page.evaluate(() => window.__fake.listenedEvents())).sort(), [
      'builtin:window-focused',
      'clip-added',
      'compact-mode-changed',
      'history-archive-progress',
      'window-visibility-changed',
    ]);
    await page.close();
  });
});

describe('date filter', () => {
  const cases = [
    { preset: 'Today', startDate: '2026-03-05 05:00:00', endDate: '2026-03-06 04:59:59' },
    { preset: 'Yesterday', startDate: '2026-03-04 05:00:00', endDate: '2026-03-05 04:59:59' },
    { preset: 'Last 7 Days', startDate: '2026-02-26 05:00:00', endDate: '2026-03-06 04:59:59' },
    { preset: 'Last 30 Days', startDate: '2026-02-03 05:00:00', endDate: '2026-03-06 04:59:59' },
  ];
  for (const { preset, startDate, endDate } of cases) {
    test(`"${preset}" sends the local days as UTC bounds`, async () => {
      const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
      await waitUntil(page, () => window.__fake.callsOf('list_clips').length === 1, null, 'first list');
      await page.click('.date-button');
      await page.click(`.date-filter-dropdown >> text="${preset}"`);
      await waitUntil(
        page,
        (start) => window.__fake.callsOf('list_clips').some((call) => call.args.startDate === start),
        startDate,
        'bounded list',
      );
      const call = (await callsOf(page, 'list_clips')).at(-1);
      assert.deepEqual(call.args, { search: null, limit: 200, startDate, endDate });
      assert.equal(await page.getAttribute('.date-button', 'class'), 'date-button active');
      await page.close();
    });
  }

  test('"Clear All" removes both bounds and closes the dropdown', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    await page.click('.date-button');
    await page.click('.date-filter-dropdown >> text="Today"');
    await page.click('.date-filter-dropdown >> text="Clear All"');
    await page.waitForSelector('.date-filter-dropdown', { state: 'detached' });
    await waitUntil(
      page,
      () => window.__fake.callsOf('list_clips').at(-1).args.startDate === null,
      null,
      'unbounded list',
    );
    await page.close();
  });
});

describe('fake backend', () => {
  const fixtureDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../data/page_records');
  const fixture = (name) => JSON.parse(readFileSync(path.join(fixtureDir, name), 'utf8'));
  const keys = (record) => Object.keys(record).sort();

  test("answers with the keys of the backend's own replies", async () => {
    assert.deepEqual(keys(clip(1)), keys(fixture('list_clips.json')[0]));
    assert.deepEqual(keys(DEFAULT_SETTINGS), keys(fixture('desktop_settings.json')));
    assert.deepEqual(keys(backendReplies().get_backend_status), keys(fixture('backend_status.json')));
    const page = await browser.openPage({ replies: backendReplies({ clips: [clip(1)] }) });
    const detail = await page.evaluate(() => window.__fake.handlers.get_clip_detail({ id: 1 }));
    assert.deepEqual(keys(detail), keys(fixture('clip_detail_text.json')));
    await page.close();
  });
});
