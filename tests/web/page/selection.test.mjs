// Page tests of selection mode: the long press, clicks and check buttons, the bulk action bar
// and each bulk action, the bulk unlock dialog and the ways the mode ends, against the built
// page in Chromium with a fake backend.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  backendReplies,
  callsOf,
  clip,
  pressRow,
  saveScreenshot,
  settle,
  startBrowser,
  waitUntil,
} from './harness.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const ROWS = [
  clip(5, { textPreview: 'first text', isFavorite: true }),
  clip(4, { contentType: 'image', textPreview: 'Image 640 x 480' }),
  clip(3, { textPreview: 'Sensitive text hidden', isLocked: true }),
  clip(2, { contentType: 'url', textPreview: 'https://example.com' }),
  clip(1, { textPreview: 'last text' }),
];

async function openList({ clips = ROWS, settings = {}, storage = {} } = {}) {
  const page = await browser.openPage({ replies: backendReplies({ clips, settings }), storage });
  await waitUntil(page, (n) => document.querySelectorAll('[data-clip-row]').length === n, clips.length, 'rows');
  await page.evaluate(() => {
    Object.assign(window.__fake.replies, {
      set_clip_lock: 'Clip locked.',
      unlock_clips_biometric: '2 clips unlocked with Windows Hello.',
      paste_multiple_clips: 'Merged 2 clips and pasted them into the previous app.',
    });
  });
  return page;
}

const inMode = (page) => page.$('.bulk-action-bar').then((bar) => bar !== null);
const count = (page) => page.textContent('.bulk-count');
const chosenIds = (page) =>
  page.$$eval('[data-clip-row].chosen', (rows) => rows.map((row) => Number(row.dataset.clipRow)));
/** A button of the bar by its accessible name: its label, or the name of an icon button. */
const bar = (label) => `.bulk-action-bar >> role=button[name="${label}"s]`;
const lastCall = async (page, command) => (await callsOf(page, command)).at(-1);
const success = (page, expected) =>
  waitUntil(page, (want) => document.querySelector('.success-banner')?.textContent === want, expected, expected);
const errorBanner = (page, expected) =>
  waitUntil(page, (want) => document.querySelector('.error-banner')?.textContent === want, expected, expected);

async function startWith(page, ...ids) {
  await pressRow(page, ids[0], 520);
  for (const id of ids.slice(1)) await page.click(`[data-clip-row="${id}"] .preview-cell`);
  await settle(page);
}

describe('long press and clicks', () => {
  test('519 ms selects the row only; 520 ms starts the mode and the release keeps the row chosen', async () => {
    const page = await openList();
    await pressRow(page, 3, 519);
    assert.equal(await inMode(page), false);
    assert.equal(await page.getAttribute('[data-clip-row="3"]', 'aria-selected'), 'true');
    await pressRow(page, 2, 520);
    assert.equal(await inMode(page), true);
    assert.deepEqual(await chosenIds(page), [2]);
    assert.equal(await count(page), '1 selected');
    assert.equal(await page.textContent('.mark-head'), 'Select');
    assert.equal(await page.getAttribute('[data-clip-row="2"] .mark-button.check', 'aria-label'), 'Unselect clip');
    assert.equal(await page.getAttribute('[data-clip-row="1"] .mark-button.check', 'aria-label'), 'Select clip');
    assert.equal(await page.$('[data-clip-row="1"] .mark-button.star'), null, 'no star and eye in the mode');
    await page.click('[data-clip-row="5"] .preview-cell');
    await page.click('[data-clip-row="1"] .mark-button.check');
    assert.deepEqual(await chosenIds(page), [5, 2, 1]);
    await page.click('[data-clip-row="5"] .preview-cell');
    assert.deepEqual(await chosenIds(page), [2, 1]);
    assert.equal(await page.getAttribute('[data-clip-row="5"]', 'aria-selected'), 'true');
    assert.equal(await page.isDisabled('.history-toolbar button:has-text("Paste Selected")'), true);
    await page.dblclick('[data-clip-row="1"] .preview-cell');
    await settle(page);
    assert.equal((await callsOf(page, 'paste_clip')).length, 0, 'double clicks do nothing');
    await page.close();
  });

  test('a long press on the star or eye never starts the mode', async () => {
    const page = await openList();
    const star = await page.$eval('[data-clip-row="1"] .mark-button.star', (button) => {
      const rect = button.getBoundingClientRect();
      return { x: rect.left + 4, y: rect.top + 4 };
    });
    await page.mouse.move(star.x, star.y);
    await page.mouse.down();
    await page.clock.runFor(600);
    await page.mouse.up();
    await settle(page);
    assert.equal(await inMode(page), false);
    await page.close();
  });
});

describe('bulk action bar', () => {
  test('Select All, favourite labels, and star / unstar for every chosen row', async () => {
    const page = await openList();
    await startWith(page, 5, 1);
    assert.equal(await page.getAttribute(bar('Favorite'), 'title'), 'Favorite');
    await page.click(bar('Favorite'));
    await success(page, '2 clips starred.');
    const calls = (await callsOf(page, 'set_favorite')).map((call) => call.args);
    assert.deepEqual(calls, [
      { id: 5, isFavorite: true },
      { id: 1, isFavorite: true },
    ]);
    await page.click('[data-clip-row="1"] .preview-cell');
    assert.equal(await page.$(bar('Favorite')), null);
    await page.click(bar('Unfavorite'));
    assert.deepEqual((await lastCall(page, 'set_favorite')).args, { id: 5, isFavorite: false });
    await success(page, '1 clips unstarred.');
    await page.click(bar('Select All'));
    assert.equal(await count(page), '5 selected');
    assert.ok(await page.$(bar('Lock Unlocked')));
    assert.ok(await page.$(bar('Unlock Locked')));
    await page.close();
  });

  test('lock sends every chosen unlocked row; a failure keeps the mode and asks for no refresh', async () => {
    const page = await openList();
    await startWith(page, 5, 1);
    await page.click(bar('Lock'));
    await success(page, '2 clips locked.');
    assert.deepEqual(
      (await callsOf(page, 'set_clip_lock')).map((call) => call.args),
      [
        { id: 5, isLocked: true, password: null },
        { id: 1, isLocked: true, password: null },
      ],
    );
    const lists = (await callsOf(page, 'list_clips')).length;
    await page.evaluate(() => {
      window.__fake.errors.set_clip_lock = 'Set a master password in Settings before locking clips.';
      delete window.__fake.replies.set_clip_lock;
    });
    await page.click(bar('Lock'));
    await errorBanner(page, 'Set a master password in Settings before locking clips.');
    await settle(page);
    assert.equal(await inMode(page), true);
    assert.equal((await callsOf(page, 'list_clips')).length, lists);
    await page.close();
  });

  test('Merge & Paste sends the non-image rows in list order and ends the mode', async () => {
    const page = await openList({ settings: { keepWindowOpenAfterPaste: true } });
    await startWith(page, 4);
    assert.equal(await page.isDisabled(bar('Merge & Paste')), true, 'images alone cannot be merged');
    await page.click('[data-clip-row="1"] .preview-cell');
    await page.click('[data-clip-row="5"] .preview-cell');
    await page.click(bar('Merge & Paste'));
    await waitUntil(page, () => document.querySelector('.bulk-action-bar') === null, null, 'mode ended');
    assert.deepEqual((await lastCall(page, 'paste_multiple_clips')).args, { ids: [5, 1], keepWindowOpen: true });
    assert.equal(await page.$('.success-banner'), null, 'a "pasted" reply is not shown');
    await page.close();
  });

  test('bulk delete asks first, deletes every chosen row and ends the mode', async () => {
    const page = await openList();
    await startWith(page, 2, 1);
    await page.click('[aria-label="Delete selected clips"]');
    await page.waitForSelector('.delete-confirm-popover');
    assert.equal(await page.textContent('.popover-title'), 'Delete Selected Clips');
    assert.equal(await page.textContent('.popover-message'), 'Delete 2 selected clips?');
    await page.click('.delete-confirm-popover button:has-text("Delete")');
    await success(page, '2 clips deleted.');
    assert.deepEqual(
      (await callsOf(page, 'delete_clip')).map((call) => call.args.id),
      [2, 1],
    );
    assert.equal(await inMode(page), false);
    await page.close();
  });
});

describe('bulk unlock', () => {
  const locked = [
    clip(3, { isLocked: true, textPreview: 'Sensitive text hidden' }),
    clip(2, { isLocked: true, textPreview: 'Sensitive link hidden', contentType: 'url' }),
    clip(1),
  ];

  test('blank, wrong and right passwords; Escape closes only the dialog, a second Escape ends the mode', async () => {
    const page = await openList({ clips: locked });
    await startWith(page, 3, 2);
    await page.click(bar('Unlock'));
    await page.waitForSelector('[role="dialog"][aria-label="Unlock Selected Clips"]');
    assert.equal(
      await page.textContent('.unlock-dialog .modal-text'),
      'Enter the master password to unlock 2 selected locked clips.',
    );
    await page.keyboard.press('Enter');
    await errorBanner(page, 'Enter the master password to unlock the selected clips.');
    await page.evaluate(() => {
      window.__fake.errors.set_clip_lock = 'The master password is incorrect.';
    });
    await page.fill('.unlock-password', 'wrong');
    await page.keyboard.press('Enter');
    await errorBanner(page, 'The master password is incorrect.');
    assert.ok(await page.$('.unlock-dialog'));
    assert.equal(await page.inputValue('.unlock-password'), 'wrong', 'the password stays for a correction');
    await page.evaluate(() => {
      delete window.__fake.errors.set_clip_lock;
      window.__fake.replies.set_clip_lock = 'Clip unlocked.';
    });
    await page.fill('.unlock-password', ' right ');
    await page.click('.unlock-dialog button:has-text("Unlock Clips")');
    await success(page, '2 clips unlocked.');
    const last = (await callsOf(page, 'set_clip_lock')).slice(-2).map((call) => call.args);
    assert.deepEqual(last, [
      { id: 3, isLocked: false, password: ' right ' },
      { id: 2, isLocked: false, password: ' right ' },
    ]);
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'closed');

    await page.click(bar('Unlock'));
    await page.waitForSelector('.unlock-dialog');
    await page.keyboard.press('Escape');
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'dialog closed');
    assert.equal(await inMode(page), true);
    await page.keyboard.press('Escape');
    await waitUntil(page, () => document.querySelector('.bulk-action-bar') === null, null, 'mode ended');
    await page.close();
  });

  test('with Windows Hello enabled, Unlock calls the bulk biometric unlock at once', async () => {
    const page = await openList({ clips: locked, settings: { windowsBiometricEnabled: true } });
    await startWith(page, 3, 1, 2);
    await page.click(bar('Unlock Locked'));
    await success(page, '2 clips unlocked with Windows Hello.');
    assert.deepEqual((await lastCall(page, 'unlock_clips_biometric')).args, { ids: [3, 2] });
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'closed');
    await page.close();
  });
});

describe('ending the mode and following the list', () => {
  test('typing in the search box ends the mode; so does a type filter change', async () => {
    const page = await openList();
    await startWith(page, 5, 2);
    await page.fill('.search-input', 'f');
    await waitUntil(page, () => document.querySelector('.bulk-action-bar') === null, null, 'search ends it');
    await page.fill('.search-input', '');
    await settle(page);
    await startWith(page, 5, 2, 1);
    await page.selectOption('.clip-type-filter', 'image');
    await waitUntil(page, () => document.querySelector('.bulk-action-bar') === null, null, 'filter ends it');
    await page.close();
  });

  test('a refresh that narrows the list drops the rows that left it from the count', async () => {
    const page = await openList();
    await startWith(page, 5, 2, 1);
    assert.equal(await count(page), '3 selected');
    await page.evaluate(() => {
      window.__fake.replies.list_clips = window.__fake.replies.list_clips.filter((row) => row.id !== 2);
      window.__fake.emit('builtin:window-focused', null);
    });
    await waitUntil(page, () => document.querySelector('.bulk-count')?.textContent === '2 selected', null, 'count');
    assert.equal(await inMode(page), true);
    await page.close();
  });
});

describe('screenshots', () => {
  for (const mode of ['light', 'dark']) {
    test(`selection mode in ${mode} mode`, async () => {
      const page = await openList({
        settings: { darkModeEnabled: mode === 'dark' },
        storage: { 'tavrinel.themeMode': mode },
      });
      await startWith(page, 5, 3);
      await saveScreenshot(page, `selection-${mode}.png`);
      await page.close();
    });
  }
});
