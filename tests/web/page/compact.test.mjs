// Page tests of the compact popup: key paths, the preview overlay, the emoji keyboard and its
// search, emoji paste fallbacks, thumbnails and row actions, against the built page in Chromium
// with a fake backend.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DEFAULT_SETTINGS,
  backendReplies,
  callsOf,
  clip,
  runFramesUntil,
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

const PNG_URL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

const THREE = [
  clip(1, { textPreview: 'hello world' }),
  clip(2, { textPreview: 'https://example.com', contentType: 'url' }),
  clip(3, { textPreview: 'third clip' }),
];

/** Opens the page with compact mode saved, a popup-sized viewport and a recording clipboard. */
async function openCompact({ clips = THREE, settings = {}, extraReplies = {} } = {}) {
  const replies = {
    ...backendReplies({ clips, settings: { compactModeEnabled: true, ...settings } }),
    paste_text: 'Text pasted into the previous app.',
    get_clip_image_data_url: PNG_URL,
    ...extraReplies,
  };
  const page = await browser.openPage({
    replies,
    setup: () => {
      window.__copied = [];
      Object.defineProperty(navigator, 'clipboard', {
        configurable: true,
        value: {
          writeText: (text) => {
            if (window.__clipboardFails) return Promise.reject(new Error('Write permission denied.'));
            window.__copied.push(text);
            return Promise.resolve();
          },
        },
      });
      window.__fake.handlers.get_clip_image_data_url = ({ id }) => {
        if ((window.__fake.replies.failingThumbnails ?? []).includes(id)) throw 'Image data is not available.';
        return window.__fake.replies.get_clip_image_data_url;
      };
    },
  });
  await page.setViewportSize({ width: 420, height: 520 });
  await page.waitForSelector('.compact-shell');
  if (clips.length > 0) await page.waitForSelector('[data-clip-row]');
  return page;
}

const selectedRowId = (page) =>
  page.$eval('[data-clip-row][aria-selected="true"]', (row) => Number(row.dataset.clipRow)).catch(() => null);
const blurFocus = (page) => page.evaluate(() => document.activeElement?.blur());
const lastCall = async (page, command) => (await callsOf(page, command)).at(-1);
const emojiCells = (page) => page.$$eval('.emoji-cell', (cells) => cells.map((cell) => cell.textContent));

describe('key paths', () => {
  test('arrows move and wrap, Enter in the search field pastes the selected clip', async () => {
    const page = await openCompact({ settings: { keepWindowOpenAfterPaste: true } });
    assert.equal(await selectedRowId(page), 1);
    assert.equal(
      await page.evaluate(() => document.activeElement?.className),
      'compact-search-input',
      'the search field has the focus',
    );
    await page.keyboard.press('ArrowUp');
    assert.equal(await selectedRowId(page), 3);
    await page.keyboard.press('ArrowDown');
    assert.equal(await selectedRowId(page), 1);
    await page.keyboard.press('ArrowDown');
    assert.equal(await selectedRowId(page), 2);
    await page.keyboard.press('Enter');
    await waitUntil(page, () => window.__fake.callsOf('paste_clip').length === 1, null, 'paste');
    assert.deepEqual((await lastCall(page, 'paste_clip')).args, { id: 2, keepWindowOpen: true, plainTextOnly: false });
    await page.keyboard.press('Shift+Enter');
    await waitUntil(page, () => window.__fake.callsOf('paste_clip').length === 2, null, 'plain paste');
    assert.deepEqual((await lastCall(page, 'paste_clip')).args, { id: 2, keepWindowOpen: true, plainTextOnly: true });
    await page.close();
  });

  test('a newly selected row of a long list is scrolled into view by the least movement', async () => {
    const page = await openCompact({ clips: Array.from({ length: 60 }, (_, index) => clip(index + 1)) });
    const scrollTop = () => page.evaluate(() => document.querySelector('.compact-clip-list').scrollTop);
    const rowVisible = (id) =>
      page.evaluate((row) => {
        const box = document.querySelector(`[data-clip-row="${row}"]`)?.getBoundingClientRect();
        const list = document.querySelector('.compact-clip-list').getBoundingClientRect();
        return box !== undefined && box.top >= list.top - 1 && box.bottom <= list.bottom + 1;
      }, id);
    await page.keyboard.press('ArrowUp');
    await runFramesUntil(page, () => document.querySelector('[data-clip-row="60"]'), null, 'last row drawn');
    assert.ok(await rowVisible(60), 'the last row is inside the list');
    await page.keyboard.press('ArrowDown');
    await runFramesUntil(page, () => document.querySelector('[data-clip-row="1"]'), null, 'first row drawn');
    assert.equal(await scrollTop(), 0);
    // Scrolled by the user, measured or not yet, the row above the view comes in at the top.
    // Row 1 is selected; each press selects the next one.
    for (const [before, measuredFirst] of [
      [1, true],
      [2, false],
    ]) {
      await page.evaluate(() => {
        document.querySelector('.compact-clip-list').scrollTop = 44 * 20;
      });
      // Row 25 is drawn from the top as well; only the scrolled figures leave row 1 out.
      if (measuredFirst) {
        await runFramesUntil(
          page,
          () => document.querySelector('[data-clip-row="25"]') && !document.querySelector('[data-clip-row="1"]'),
          null,
          'the rows of the scrolled list',
        );
      }
      await page.keyboard.press('ArrowDown');
      assert.equal(await scrollTop(), before * 44, `the row selected after ${before} stands at the top`);
    }
    await runFramesUntil(page, () => document.querySelector('[data-clip-row="3"]'), null, 'row 3 drawn');
    assert.equal(await selectedRowId(page), 3);
    await page.close();
  });

  test('Space toggles the preview outside the search field, types a blank inside it; Escape closes it', async () => {
    const page = await openCompact();
    await page.evaluate(() => {
      window.__fake.fullTexts = { 1: 'hello world\nsecond line' };
    });
    await page.keyboard.press('Space');
    await settle(page);
    assert.equal(await page.inputValue('.compact-search-input'), ' ');
    assert.equal(await page.$('.compact-preview-overlay'), null);
    await page.fill('.compact-search-input', '');
    await blurFocus(page);
    await settle(page);
    await page.clock.runFor(120);
    await page.keyboard.press('Space');
    await page.waitForSelector('.compact-preview-overlay');
    assert.equal(await page.textContent('.compact-preview-text'), 'hello world\nsecond line');
    await page.keyboard.press('Escape');
    await waitUntil(page, () => !document.querySelector('.compact-preview-overlay'), null, 'overlay closed');
    await page.keyboard.press('Space');
    await page.waitForSelector('.compact-preview-overlay');
    await page.keyboard.press('Space');
    await waitUntil(page, () => !document.querySelector('.compact-preview-overlay'), null, 'overlay toggled off');
    // A press on the dimmed area outside the panel closes it too.
    await page.keyboard.press('Space');
    await page.waitForSelector('.compact-preview-overlay');
    await page.mouse.click(210, 8);
    await waitUntil(page, () => !document.querySelector('.compact-preview-overlay'), null, 'closed by a press');
    await page.close();
  });

  test('the overlay shows a locked placeholder and cuts a long text preview', async () => {
    const long = 'a'.repeat(20000);
    const page = await openCompact({
      clips: [clip(1, { textPreview: 'Sensitive text hidden', isLocked: true }), clip(2, { textPreview: 'long' })],
    });
    await page.evaluate((text) => {
      window.__fake.fullTexts = { 2: text };
    }, long);
    await blurFocus(page);
    await page.clock.runFor(120);
    await page.keyboard.press('Space');
    await page.waitForSelector('.compact-locked-preview');
    assert.match(await page.textContent('.compact-locked-preview'), /Locked sensitive clip/);
    await page.keyboard.press('ArrowDown');
    await waitUntil(page, () => !document.querySelector('.compact-locked-preview'), null, 'old detail not drawn');
    await settle(page);
    await page.clock.runFor(120);
    await page.waitForSelector('.compact-preview-text');
    const shown = await page.textContent('.compact-preview-text');
    assert.ok(shown.startsWith('a'.repeat(15000) + '\n\n... [Content truncated for preview.'));
    assert.equal(await page.textContent('.compact-preview-body .link-button'), 'Load full preview (19.5 KB)');
    await page.close();
  });

  test('an image previews on a surface that zooms with the wheel and resets on a double click', async () => {
    const page = await openCompact({ clips: [clip(7, { textPreview: 'Image 1 x 1', contentType: 'image' })] });
    await page.evaluate((url) => {
      const made = window.__fake.handlers.get_clip_detail;
      window.__fake.handlers.get_clip_detail = (args) => ({ ...made(args), imageDataUrl: url });
    }, PNG_URL);
    await blurFocus(page);
    await page.keyboard.press('Space');
    await runFramesUntil(page, () => document.querySelector('.compact-preview-image img'), null, 'the image');
    assert.equal(await page.getAttribute('.compact-preview-image img', 'alt'), 'Image 1 x 1');
    const box = await page.$eval('.compact-preview-image', (surface) => {
      const rect = surface.getBoundingClientRect();
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    });
    await page.mouse.move(box.x, box.y);
    await page.mouse.wheel(0, -100);
    const transform = () => page.$eval('.compact-preview-image img', (image) => image.style.transform);
    await waitUntil(page, () => document.querySelector('.compact-preview-image img').style.transform.includes('1.16'));
    assert.match(await transform(), /scale\(1\.16\)/);
    await page.dblclick('.compact-preview-image');
    await waitUntil(page, () =>
      document.querySelector('.compact-preview-image img').style.transform.includes('scale(1)'),
    );
    await page.close();
  });

  test('Escape closes the emoji keyboard before the preview; no key acts on an empty list', async () => {
    const page = await openCompact();
    await page.click('.emoji-button');
    await page.fill('.compact-search-input', 'cat');
    await page.keyboard.press('Escape');
    await waitUntil(page, () => !document.querySelector('.compact-emoji-picker'), null, 'keyboard closed');
    assert.equal(await page.inputValue('.compact-search-input'), '');
    await page.close();

    const empty = await openCompact({ clips: [] });
    await empty.waitForSelector('.compact-clip-list .empty-text');
    assert.equal(await empty.textContent('.compact-clip-list .empty-text'), 'Clipboard history is empty right now.');
    await empty.click('.emoji-button');
    await empty.keyboard.press('Escape');
    await settle(empty);
    assert.ok(await empty.$('.compact-emoji-picker'), 'Escape does nothing with an empty list');
    await empty.click('.emoji-close');
    await waitUntil(empty, () => !document.querySelector('.compact-emoji-picker'), null, 'Close closes it');
    await empty.close();
  });
});

describe('emoji keyboard', () => {
  test('categories, 72 drawn at first and more after a scroll, back to 72 on a change', async () => {
    const page = await openCompact();
    await page.click('.emoji-button');
    assert.equal(await page.getAttribute('.compact-search-input', 'placeholder'), 'Search emojis...');
    assert.equal(await page.$('.date-button'), null, 'no date button while the keyboard is open');
    const titles = await page.$$eval('.emoji-category', (buttons) => buttons.map((button) => button.title));
    assert.deepEqual(titles, [
      'Smileys & People',
      'Animals & Nature',
      'Food & Drink',
      'Travel & Places',
      'Objects & Symbols',
      'Hearts & Couples',
    ]);
    const smileys = await emojiCells(page);
    assert.equal(smileys.length, 69);
    assert.deepEqual(smileys.slice(0, 7), ['😃', '😄', '😁', '😆', '😅', '😂', '🤣']);
    assert.deepEqual(smileys.slice(-4), ['🗣️', '👤', '👥', '🫂']);

    await page.click('.emoji-category[title="Objects & Symbols"]');
    assert.equal((await emojiCells(page)).length, 72);
    await page.$eval('.emoji-grid', (grid) => {
      grid.scrollTop = grid.scrollHeight;
    });
    await waitUntil(page, () => document.querySelectorAll('.emoji-cell').length === 113, null, 'all 113 drawn');
    await page.click('.emoji-category[title="Hearts & Couples"]');
    assert.equal((await emojiCells(page)).length, 27);
    await page.click('.emoji-category[title="Objects & Symbols"]');
    assert.equal((await emojiCells(page)).length, 72);
    await page.close();
  });

  test('search by keyword lists matches across categories in category order; an emoji finds itself', async () => {
    const page = await openCompact();
    await page.click('.emoji-button');
    await page.fill('.compact-search-input', 'HEART ');
    await page.waitForSelector('.emoji-search-label');
    assert.equal(await page.textContent('.emoji-search-label'), '🔍 Search Results');
    const hearts = await emojiCells(page);
    assert.equal(hearts[0], '😍');
    assert.ok(hearts.includes('❤️') && hearts.includes('👩‍❤️‍👨') && hearts.includes('💌'));
    assert.ok(hearts.indexOf('😘') < hearts.indexOf('🌹') || !hearts.includes('🌹'));
    assert.ok(hearts.indexOf('😘') < hearts.indexOf('❤️'));
    assert.equal(new Set(hearts).size, hearts.length, 'each emoji once');
    // The clip list behind the keyboard follows the same text.
    await waitUntil(page, () => window.__fake.callsOf('list_clips').some((call) => call.args.search === 'HEART'));

    await page.fill('.compact-search-input', '🍕');
    await waitUntil(page, () => document.querySelectorAll('.emoji-cell').length === 1, null, 'one match');
    assert.deepEqual(await emojiCells(page), ['🍕']);
    await page.fill('.compact-search-input', 'zzzqx');
    await page.waitForSelector('.emoji-empty');
    assert.equal(await page.textContent('.emoji-empty'), 'No matching emojis found');
    await page.close();
  });

  test('an emoji is pasted with paste_text, then the keyboard closes and the search empties', async () => {
    const page = await openCompact();
    await page.click('.emoji-button');
    await page.fill('.compact-search-input', 'pizza');
    await page.click('.emoji-cell');
    await waitUntil(page, () => !document.querySelector('.compact-emoji-picker'), null, 'keyboard closed');
    assert.deepEqual((await lastCall(page, 'paste_text')).args, { text: '🍕' });
    assert.equal(await page.inputValue('.compact-search-input'), '');
    assert.deepEqual(await page.evaluate(() => window.__copied), []);
    await page.close();
  });

  test('a failed emoji paste falls back to the clipboard without a banner; a failed copy is only logged', async () => {
    const page = await openCompact();
    const logged = [];
    page.on('console', (message) => logged.push(message.text()));
    await page.evaluate(() => {
      window.__fake.errors.paste_text = 'No previous application to paste into.';
    });
    await page.click('.emoji-button');
    await page.click('.emoji-category[title="Animals & Nature"]');
    await page.click('.emoji-cell');
    await waitUntil(page, () => !document.querySelector('.compact-emoji-picker'), null, 'keyboard closed');
    assert.deepEqual(await page.evaluate(() => window.__copied), ['🐱']);
    assert.equal(await page.$('.error-banner'), null);
    assert.ok(logged.some((line) => line.startsWith('Failed to paste emoji:')));

    await page.evaluate(() => {
      window.__clipboardFails = true;
    });
    await page.click('.emoji-button');
    await page.click('.emoji-cell');
    await waitUntil(page, () => !document.querySelector('.compact-emoji-picker'), null, 'closed again');
    await waitUntil(page, () => true);
    assert.ok(logged.some((line) => line.startsWith('Clipboard copy failed:')));
    assert.equal(await page.$('.error-banner'), null);
    await page.close();
  });
});

describe('rows', () => {
  const IMAGES = [
    clip(1, { textPreview: 'Image 640 x 480', contentType: 'image' }),
    clip(2, { textPreview: 'Sensitive image hidden', contentType: 'image', isLocked: true }),
    clip(3, { textPreview: 'Image 20 x 20', contentType: 'image' }),
    clip(4, { textPreview: 'plain', isFavorite: true }),
  ];

  test('unlocked image rows get thumbnails; a locked one never asks; a failure keeps the text', async () => {
    const page = await openCompact({
      clips: IMAGES,
      extraReplies: { failingThumbnails: [3] },
    });
    await page.waitForSelector('[data-clip-row="1"] img.compact-thumbnail');
    assert.equal(await page.getAttribute('[data-clip-row="1"] img.compact-thumbnail', 'alt'), 'Preview');
    const asked = (await callsOf(page, 'get_clip_image_data_url')).map((call) => call.args.id);
    assert.ok(!asked.includes(2) && asked.includes(1) && asked.includes(3));
    assert.equal(await page.textContent('[data-clip-row="2"] .compact-row-content'), 'Sensitive image hidden');
    assert.equal(await page.getAttribute('[data-clip-row="2"]', 'title'), 'Locked clip - click to unlock');
    assert.equal(await page.textContent('[data-clip-row="3"] .compact-row-content'), 'Image 20 x 20');
    assert.equal(await page.getAttribute('[data-clip-row="4"] .compact-star', 'aria-label'), 'Favorite');
    await page.close();
  });

  test('a click pastes, a locked row does not; the trash deletes at once without a success text', async () => {
    const page = await openCompact({ clips: IMAGES });
    await page.click('[data-clip-row="4"]');
    await waitUntil(page, () => window.__fake.callsOf('paste_clip').length === 1, null, 'paste');
    assert.deepEqual((await lastCall(page, 'paste_clip')).args, { id: 4, keepWindowOpen: false, plainTextOnly: false });
    await page.click('[data-clip-row="2"]');
    await settle(page);
    assert.equal((await callsOf(page, 'paste_clip')).length, 1);
    assert.equal(await selectedRowId(page), 2);
    await page.click('.unlock-dialog button:has-text("Cancel")');
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'dialog closed');

    await page.click('[data-clip-row="4"] .compact-more');
    assert.equal(await page.getAttribute('[data-clip-row="4"] .compact-more', 'title'), 'Hide clip actions');
    assert.ok(await page.$('[data-clip-row="4"] .compact-row-actions [title="Paste as plain text"]'));
    await page.click('[data-clip-row="1"] .compact-more');
    assert.equal(await page.$('[data-clip-row="4"] .compact-row-actions'), null, 'one row open at a time');
    assert.equal(await page.$('[data-clip-row="1"] [title="Paste as plain text"]'), null, 'no Text on images');
    await page.evaluate(() => {
      window.__fake.handlers.list_clips = () => window.__fake.replies.list_clips.filter((row) => row.id !== 1);
    });
    await page.click('[data-clip-row="1"] [title="Delete clip"]');
    await waitUntil(page, () => !document.querySelector('[data-clip-row="1"]'), null, 'row gone after refresh');
    assert.deepEqual((await lastCall(page, 'delete_clip')).args, { id: 1 });
    assert.equal(await page.$('.success-banner'), null);
    assert.equal(await page.$('.delete-confirm-popover'), null);
    await page.close();
  });

  test('a locked row opens the unlock dialog with its compact texts; the password unlocks it', async () => {
    const page = await openCompact({ clips: IMAGES });
    await page.click('[data-clip-row="2"]');
    await page.waitForSelector('[role="dialog"][aria-label="Unlock Sensitive Clip"]');
    assert.equal(
      await page.textContent('.unlock-dialog .modal-text'),
      'Enter the master password to unlock this clip.',
    );
    assert.equal(await page.getAttribute('.unlock-password', 'placeholder'), 'Master password');
    assert.equal(await page.$('.unlock-dialog .modal-clip'), null, 'no selected-clip line');
    assert.deepEqual(
      await page.$$eval('.unlock-dialog .modal-actions button', (buttons) => buttons.map((b) => b.textContent)),
      ['Cancel', 'Unlock'],
    );
    await page.keyboard.press('Enter');
    await page.waitForSelector('.error-banner:has-text("Enter the master password to unlock this clip.")');
    await saveScreenshot(page, 'compact-unlock.png');
    assert.equal((await callsOf(page, 'set_clip_lock')).length, 0);

    await page.evaluate(() => {
      window.__fake.replies.set_clip_lock = 'Clip unlocked.';
    });
    await page.fill('.unlock-password', 'right');
    await page.keyboard.press('Enter');
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'closed');
    assert.deepEqual((await lastCall(page, 'set_clip_lock')).args, { id: 2, isLocked: false, password: 'right' });
    assert.equal((await callsOf(page, 'paste_clip')).length, 0);
    await page.close();
  });

  test('a right click opens the transform menu on text rows only; the header hides and expands', async () => {
    const page = await openCompact({
      clips: IMAGES,
      extraReplies: { set_compact_mode: { ...DEFAULT_SETTINGS, compactModeEnabled: false } },
    });
    await page.click('[data-clip-row="1"]', { button: 'right' });
    await settle(page);
    assert.equal(await page.$('.transform-context-menu'), null, 'no menu on an image row');
    await page.click('[data-clip-row="4"]', { button: 'right' });
    await page.waitForSelector('.transform-context-menu');
    assert.equal(await selectedRowId(page), 4);
    await page.keyboard.press('Escape');
    await waitUntil(page, () => !document.querySelector('.transform-context-menu'), null, 'menu closed');

    // The hide goes to the framework; its failure (no such operation in the fake) shows nothing.
    await page.click('.compact-header [aria-label="Close"]');
    await waitUntil(page, () => window.__fake.callsOf('builtin:window.hide').length === 1, null, 'hide');
    await settle(page);
    assert.equal(await page.$('.error-banner'), null);
    await page.click('.compact-header [aria-label="Switch to Standard Mode"]');
    await page.waitForSelector('.app-shell');
    assert.deepEqual((await lastCall(page, 'set_compact_mode')).args, { enabled: false });
    assert.equal(await page.$('.compact-shell'), null);
    await page.close();
  });

  test('footer, header and screenshots in light and dark', async () => {
    for (const dark of [false, true]) {
      const page = await openCompact({
        clips: [...THREE, clip(4, { textPreview: 'Image 640 x 480', contentType: 'image', isFavorite: true })],
        settings: { darkModeEnabled: dark },
      });
      await page.waitForSelector('.compact-thumbnail');
      assert.equal(await page.textContent('.compact-footer-count'), '4 clips');
      assert.equal(await page.textContent('.compact-footer-shortcut'), 'Alt+Shift+V');
      assert.equal(await page.getAttribute('.compact-header', 'data-tavrinel-drag-region'), 'true');
      await saveScreenshot(page, `compact-${dark ? 'dark' : 'light'}.png`);
      await page.click('.emoji-button');
      await saveScreenshot(page, `compact-emoji-${dark ? 'dark' : 'light'}.png`);
      await page.click('.emoji-close');
      await page.evaluate(() => {
        window.__fake.fullTexts = { 1: 'hello world\n\nwith a second paragraph' };
      });
      await blurFocus(page);
      await page.keyboard.press('Space');
      await runFramesUntil(page, () => document.querySelector('.compact-preview-overlay'), null, 'the preview');
      await saveScreenshot(page, `compact-preview-${dark ? 'dark' : 'light'}.png`);
      await page.close();
    }
  });
});

describe('the popup in other languages', () => {
  const CODES = ['en', 'de', 'am', 'fr', 'es', 'pt', 'ru', 'zh', 'ja', 'ko', 'ar', 'hi'];
  const SHOTS = ['de', 'ja', 'ar'];
  const LONG_CLIPS = [
    clip(1, { textPreview: 'Donaudampfschifffahrtsgesellschaftskapitänsmützenhersteller', isFavorite: true }),
    clip(2, { textPreview: 'https://example.com/a/very/long/path/that/keeps/going', contentType: 'url' }),
    clip(3, { textPreview: 'مرحبا بالعالم!' }),
  ];

  /** Texts of the popup's own elements that run wider than their boxes, the search placeholder included. */
  const overflowing = (page) =>
    page.evaluate(() => {
      const found = [];
      const input = document.querySelector('.compact-search-input');
      const style = getComputedStyle(input);
      const probe = document.createElement('span');
      probe.style.cssText = `position:absolute;white-space:pre;font:${getComputedStyle(input, '::placeholder').font}`;
      probe.textContent = input.placeholder;
      document.body.append(probe);
      const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      if (input.value === '' && probe.getBoundingClientRect().width > room)
        found.push(`placeholder "${input.placeholder}"`);
      probe.remove();
      const boxes =
        '.compact-header *, .compact-footer > *, .load-more, .empty-text, .compact-row-actions *, .emoji-close';
      for (const element of document.querySelectorAll(boxes))
        if (element.scrollWidth > element.clientWidth + 1 || element.getBoundingClientRect().right > innerWidth)
          found.push(`${element.className} "${element.textContent}"`);
      return found;
    });

  /** Texts whose first strong letter reads right to left but that are drawn left to right. */
  const misordered = (page) =>
    page.evaluate(() => {
      const found = [];
      const selectors = '.compact-footer > *, .load-more, .empty-text, .compact-row-content';
      for (const element of document.querySelectorAll(selectors)) {
        const text = element.firstChild;
        if (text?.nodeType !== Node.TEXT_NODE || text.length < 2) continue;
        const strong = text.data.match(/[A-Za-z\u00C0-\u024F\u0590-\u08FF]/)?.[0];
        if (!strong || !/[\u0590-\u08FF]/.test(strong)) continue;
        const range = document.createRange();
        const charLeft = (index) => {
          range.setStart(text, index);
          range.setEnd(text, index + 1);
          return range.getBoundingClientRect().left;
        };
        if (charLeft(0) < charLeft(text.length - 1)) found.push(text.data);
      }
      return found;
    });

  for (const code of CODES) {
    test(`${code}: no text overflows its box and right-to-left texts read right to left`, async () => {
      const page = await openCompact({
        clips: LONG_CLIPS,
        settings: { language: code, shortcut: 'Ctrl+Alt+Shift+V' },
        extraReplies: { get_backend_status: { ...backendReplies().get_backend_status, totalClips: 123456 } },
      });
      await page.waitForSelector('.load-more');
      await waitUntil(page, () => /\d/.test(document.querySelector('.compact-footer-count')?.textContent ?? ''));
      const shot = async (name) => SHOTS.includes(code) && saveScreenshot(page, `compact-${code}-${name}.png`);
      await page.click('[data-clip-row="3"] .compact-more');
      // A success text, then a failure above it.
      await page.evaluate(() => {
        window.__fake.replies.paste_clip = 'Copied to the clipboard; press Ctrl+V to paste it.';
      });
      await page.click('[data-clip-row="3"] [title="Paste as plain text"]');
      await page.evaluate(() => {
        window.__fake.errors.paste_clip = 'Failed to paste: the previous window could not be found on this display.';
      });
      await page.click('[data-clip-row="2"]');
      await page.waitForSelector('.error-banner');
      await page.waitForSelector('.success-banner');
      assert.deepEqual(await overflowing(page), []);
      assert.deepEqual(await misordered(page), []);
      await shot('list');

      await page.$eval('.emoji-button', (button) => button.click());
      await page.waitForSelector('.emoji-cell');
      assert.deepEqual(await overflowing(page), []);
      await shot('emoji');
      await page.$eval('.emoji-close', (button) => button.click());

      await page.evaluate(() => {
        window.__fake.fullTexts = {
          1: 'Donaudampfschifffahrtsgesellschaftskapitänsmützenhersteller\n\nمرحبا بالعالم!',
        };
      });
      // The banners cover the first row.
      await page.$eval('[data-clip-row="1"] .compact-more', (button) => button.click());
      await blurFocus(page);
      await page.keyboard.press('Space');
      await runFramesUntil(page, () => document.querySelector('.compact-preview-overlay'), null, 'the preview');
      await shot('preview');

      await page.keyboard.press('Escape');
      await page.evaluate(() => {
        window.__fake.replies.list_clips = [];
      });
      await page.fill('.compact-search-input', 'nichts');
      await runFramesUntil(page, () => document.querySelector('.empty-text'), null, 'the empty text');
      assert.deepEqual(await overflowing(page), []);
      assert.deepEqual(await misordered(page), []);
      await page.close();
    });
  }
});
