// Page tests of the History view: counts, empty texts, keys, star, delete popover, transforms,
// type filter and screenshots, against the built page in Chromium with a fake backend.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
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

const THREE = [
  clip(1, { textPreview: 'hello world' }),
  clip(2, { textPreview: 'https://example.com', contentType: 'url' }),
  clip(3, { textPreview: 'Image 640 x 480', contentType: 'image' }),
];

async function openHistory(options = {}) {
  const clips = options.clips ?? THREE;
  const page = await browser.openPage({
    replies: backendReplies({ clips, totalClips: options.totalClips ?? clips.length, settings: options.settings }),
    storage: options.storage,
  });
  await waitUntil(
    page,
    (count) => document.querySelector('.list-count')?.textContent?.startsWith(`${count} `),
    options.shown ?? clips.length,
    'listed rows',
  );
  return page;
}

/** The selected clip's detail is fetched 120 ms after the selection: the page's clock moves on. */
async function letDetailLoad(page) {
  await settle(page);
  await page.clock.runFor(120);
}

const selectedRowId = (page) =>
  page.$eval('[data-clip-row][aria-selected="true"]', (row) => Number(row.dataset.clipRow)).catch(() => null);
const text = (page, selector) => page.textContent(selector);
const lastCall = async (page, command) => (await callsOf(page, command)).at(-1);

describe('list counts and empty texts', () => {
  test('"N of M shown" without search, "N shown" with search or a type filter', async () => {
    const page = await openHistory({ totalClips: 12 });
    assert.equal(await text(page, '.list-count'), '3 of 12 shown');
    await page.evaluate(() => {
      window.__fake.handlers.list_clips = ({ search }) =>
        window.__fake.replies.list_clips.filter((item) => !search || item.textPreview.includes(search));
    });
    await page.fill('.search-input', 'example');
    await waitUntil(page, () => document.querySelector('.list-count')?.textContent === '1 shown', null, 'search count');
    assert.equal((await lastCall(page, 'list_clips')).args.search, 'example');
    await page.fill('.search-input', '');
    await waitUntil(page, () => document.querySelector('.list-count')?.textContent === '3 of 12 shown', null, 'count');
    await page.selectOption('.clip-type-filter', 'url');
    await waitUntil(page, () => document.querySelector('.list-count')?.textContent === '1 shown', null, 'filter count');
    await page.close();
  });

  test('the three empty-list texts', async () => {
    const page = await openHistory({ clips: [] });
    await page.waitForSelector('.empty-text');
    assert.equal(
      await text(page, '.list-panel .empty-text'),
      'Copy some text, a link, or an image in Windows. Tavrinel will keep it here and also pull older native clipboard history when available.',
    );
    await page.fill('.search-input', 'nothing like it');
    await waitUntil(
      page,
      () => document.querySelector('.list-panel .empty-text')?.textContent === 'No clips match the current search.',
      null,
      'search text',
    );
    await page.fill('.search-input', '');
    await page.evaluate(() => {
      window.__fake.replies.list_clips = [
        {
          id: 1,
          contentType: 'text',
          textPreview: 'only text',
          isFavorite: false,
          isLocked: false,
          createdAt: '2026-03-05 15:07:09',
          copiedFromApp: null,
          copiedFromAppIcon: null,
        },
      ];
      window.__fake.emit('builtin:window-focused', null);
    });
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length === 1, null, 'one row');
    await page.selectOption('.clip-type-filter', 'image');
    await waitUntil(
      page,
      () =>
        document.querySelector('.list-panel .empty-text')?.textContent === 'No clips match the current type filter.',
      null,
      'filter text',
    );
    await page.close();
  });

  test('a type filter is stored and saved with the settings form copy', async () => {
    const page = await openHistory();
    await waitUntil(page, () => window.__fake.callsOf('get_desktop_settings').length === 1, null, 'settings');
    await page.selectOption('.clip-type-filter', 'favorites');
    await waitUntil(page, () => window.__fake.callsOf('update_desktop_settings').length === 1, null, 'save');
    const call = await lastCall(page, 'update_desktop_settings');
    assert.equal(call.args.clipFilter, 'favorites');
    assert.equal(call.args.masterPassword, null);
    assert.equal(Object.keys(call.args).length, 17);
    assert.equal(await page.evaluate(() => localStorage.getItem('tavrinel.clipFilter')), 'favorites');
    await page.close();
  });

  test('"Load more" raises the limit by 200', async () => {
    const many = Array.from({ length: 200 }, (_, index) => clip(index + 1));
    const page = await openHistory({ clips: many, totalClips: 450 });
    await page.click('.load-more');
    await waitUntil(page, () => window.__fake.callsOf('list_clips').at(-1).args.limit === 400, null, 'limit 400');
    await page.close();
  });
});

describe('search results', () => {
  test('a row stays the same element through new results that still list its clip', async () => {
    const many = Array.from({ length: 60 }, (_, index) => clip(index + 1, { textPreview: `entry ${index + 1}` }));
    const page = await openHistory({ clips: many, totalClips: 60 });
    // Every reply brings new objects; "e" lists the same clips, "en" drops the first two.
    await page.evaluate(() => {
      window.__fake.handlers.list_clips = ({ search }) =>
        window.__fake.replies.list_clips.filter((item) => search !== 'en' || item.id > 2).map((item) => ({ ...item }));
      for (const id of [3, 4, 10]) document.querySelector(`[data-clip-row="${id}"]`).dataset.seen = 'yes';
    });
    const survivors = () =>
      page.evaluate(() => [3, 4, 10].filter((id) => document.querySelector(`[data-clip-row="${id}"]`)?.dataset.seen));
    await page.fill('.search-input', 'e');
    await waitUntil(
      page,
      () => document.querySelector('.list-count')?.textContent === '60 shown',
      null,
      'first result',
    );
    assert.deepEqual(await survivors(), [3, 4, 10]);
    await page.fill('.search-input', 'en');
    await waitUntil(
      page,
      () => document.querySelector('.list-count')?.textContent === '58 shown',
      null,
      'second result',
    );
    assert.deepEqual(await survivors(), [3, 4, 10]);
    await page.close();
  });
});

describe('keyboard', () => {
  test('arrow keys wrap around the shown list', async () => {
    const page = await openHistory();
    assert.equal(await selectedRowId(page), 1);
    await page.keyboard.press('ArrowUp');
    await waitUntil(
      page,
      () => document.querySelector('[data-clip-row][aria-selected="true"]')?.dataset.clipRow === '3',
      null,
      'last',
    );
    await page.keyboard.press('ArrowDown');
    await waitUntil(
      page,
      () => document.querySelector('[data-clip-row][aria-selected="true"]')?.dataset.clipRow === '1',
      null,
      'first',
    );
    await page.keyboard.press('ArrowDown');
    await waitUntil(
      page,
      () => document.querySelector('[data-clip-row][aria-selected="true"]')?.dataset.clipRow === '2',
      null,
      'second',
    );
    assert.equal(await text(page, '.footer-left'), 'Selected 2 of 3');
    await page.close();
  });

  test('the newly selected row of a long list is scrolled into view', async () => {
    const many = Array.from({ length: 300 }, (_, index) => clip(index + 1));
    const page = await openHistory({ clips: many, totalClips: 300 });
    await page.keyboard.press('ArrowUp');
    await runFramesUntil(page, () => document.querySelector('[data-clip-row="300"]') !== null, null, 'last row drawn');
    const visible = () =>
      page.evaluate((id) => {
        const row = document.querySelector(`[data-clip-row="${id}"]`).getBoundingClientRect();
        const scroller = document.querySelector('.table-scroll').getBoundingClientRect();
        const header = document.querySelector('.clip-table thead').getBoundingClientRect().height;
        return row.top >= scroller.top + header - 1 && row.bottom <= scroller.bottom + 1;
      }, 300);
    assert.ok(await visible(), 'the last row is inside the scroller');
    assert.equal(await selectedRowId(page), 300);
    await page.keyboard.press('ArrowDown');
    await runFramesUntil(
      page,
      () => document.querySelector('[data-clip-row][aria-selected="true"]')?.dataset.clipRow === '1',
      null,
      'first row drawn and selected',
    );
    assert.equal(await page.evaluate(() => document.querySelector('.table-scroll').scrollTop), 0);
    await page.close();
  });

  test('Enter pastes, Shift+Enter pastes plain text, and neither does anything odd on an image', async () => {
    const page = await openHistory();
    await page.keyboard.press('Enter');
    await waitUntil(page, () => window.__fake.callsOf('paste_clip').length === 1, null, 'paste');
    assert.deepEqual((await lastCall(page, 'paste_clip')).args, { id: 1, keepWindowOpen: false, plainTextOnly: false });

    await page.keyboard.press('Shift+Enter');
    await waitUntil(page, () => window.__fake.callsOf('paste_clip').length === 2, null, 'plain paste');
    assert.deepEqual((await lastCall(page, 'paste_clip')).args, { id: 1, keepWindowOpen: false, plainTextOnly: true });

    await page.click('[data-clip-row="3"]');
    await page.keyboard.press('Shift+Enter');
    await settle(page);
    assert.equal((await callsOf(page, 'paste_clip')).length, 2, 'Shift+Enter on an image pastes nothing');
    await page.keyboard.press('Enter');
    await waitUntil(page, () => window.__fake.callsOf('paste_clip').length === 3, null, 'image paste');
    assert.deepEqual((await lastCall(page, 'paste_clip')).args, { id: 3, keepWindowOpen: false, plainTextOnly: false });
    await page.close();
  });

  const focusCases = [
    { focus: 'the search box', leaveSearch: false, keyBeforeEvent: true },
    { focus: 'the search box', leaveSearch: false, keyBeforeEvent: false },
    { focus: 'a clicked row', leaveSearch: true, keyBeforeEvent: true },
    { focus: 'a clicked row', leaveSearch: true, keyBeforeEvent: false },
  ];
  for (const { focus, leaveSearch, keyBeforeEvent } of focusCases) {
    const order = keyBeforeEvent ? 'before' : 'after';
    test(`hidden and shown again from ${focus}, every key typed ${order} the show event reaches the search box`, async () => {
      const page = await openHistory();
      if (leaveSearch) {
        await page.click('[data-clip-row="2"] .preview-cell');
        assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
      }
      await page.evaluate(() => window.__fake.emit('window-visibility-changed', false));
      await settle(page);
      if (keyBeforeEvent) await page.keyboard.type('f');
      await page.evaluate(() => window.__fake.emit('window-visibility-changed', true));
      await settle(page);
      await page.keyboard.type(keyBeforeEvent ? 'ocus' : 'focus');
      await settle(page);
      assert.equal(await page.inputValue('.search-input'), 'focus');
      assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('search-input')), true);
      await page.close();
    });
  }

  const focusedButtons = [
    {
      name: 'Refresh History reached by Tab',
      reach: async (page) => {
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
      },
      label: 'Refresh History',
      command: 'refresh_windows_history',
    },
    {
      name: "a row's star",
      reach: (page) => page.focus('[data-clip-row="2"] .star'),
      label: '☆',
      command: 'set_favorite',
    },
  ];
  for (const { name, reach, label, command } of focusedButtons) {
    test(`Enter and Shift+Enter on ${name} do only what the button does`, async () => {
      const page = await openHistory();
      await page.evaluate(() => {
        window.__fake.replies.refresh_windows_history = {
          importedCount: 0,
          historyStatus: 'Nothing to import.',
          totalClips: 3,
        };
      });
      await reach(page);
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), label);
      await page.keyboard.press('Enter');
      await waitUntil(page, (name) => window.__fake.callsOf(name).length === 1, command, command);
      await page.keyboard.press('Shift+Enter');
      await settle(page);
      assert.equal((await callsOf(page, 'paste_clip')).length, 0, 'nothing is pasted');
      await page.close();
    });
  }

  // Each command is held unanswered: while it runs the button shows its busy label.
  const busyButtons = [
    {
      name: 'Refresh History',
      reach: async (page) => {
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
      },
      command: 'refresh_windows_history',
      reply: { importedCount: 0, historyStatus: 'Nothing to import.', totalClips: 3 },
    },
    {
      name: 'Copy Selected',
      reach: (page) => page.focus('.history-toolbar button:text-is("Copy Selected")'),
      command: 'activate_clip',
      reply: 'Clip copied back to the clipboard.',
    },
    { name: "a row's star", reach: (page) => page.focus('[data-clip-row="2"] .star'), command: 'set_favorite' },
  ];
  for (const { name, reach, command, reply = null } of busyButtons) {
    test(`Enter again on ${name} while its command runs pastes nothing and keeps the focus there`, async () => {
      const page = await openHistory();
      await page.evaluate((name) => {
        window.__fake.handlers[name] = () => new Promise((resolve) => (window.__fake.answer = resolve));
      }, command);
      await reach(page);
      const focused = await page.evaluateHandle(() => document.activeElement);
      await page.keyboard.press('Enter');
      await waitUntil(page, (name) => window.__fake.callsOf(name).length === 1, command, command);
      await settle(page);
      assert.equal(await page.evaluate((element) => document.activeElement === element, focused), true, 'focus kept');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Shift+Enter');
      await settle(page);
      assert.equal((await callsOf(page, 'paste_clip')).length, 0, 'nothing is pasted while it runs');
      assert.equal((await callsOf(page, command)).length, 1, 'the running command is not started again');
      await page.evaluate((value) => window.__fake.answer(value), reply);
      await settle(page);
      assert.equal(await page.evaluate((element) => document.activeElement === element, focused), true, 'focus kept');
      await page.keyboard.press('Enter');
      await waitUntil(page, (name) => window.__fake.callsOf(name).length === 2, command, 'the button again');
      assert.equal((await callsOf(page, 'paste_clip')).length, 0, 'nothing is pasted after it ran');
      await page.close();
    });
  }

  test('a paste reply is shown unless it says "pasted"', async () => {
    const page = await openHistory();
    await page.evaluate(() => {
      window.__fake.replies.paste_clip = 'Typed 11 characters into the previous app.';
    });
    await page.dblclick('[data-clip-row="1"] .preview-cell');
    await waitUntil(page, () => document.querySelector('.success-banner') !== null, null, 'banner');
    assert.equal(await text(page, '.success-banner'), 'Typed 11 characters into the previous app.');
    await page.close();
  });
});

describe('row actions', () => {
  test('star shows "Clip starred." for 3.2 seconds', async () => {
    const page = await openHistory();
    await page.click('[data-clip-row="2"] .star');
    await waitUntil(
      page,
      () => document.querySelector('.success-banner')?.textContent === 'Clip starred.',
      null,
      'banner',
    );
    assert.deepEqual((await lastCall(page, 'set_favorite')).args, { id: 2, isFavorite: true });
    assert.equal(await selectedRowId(page), 1, 'the star does not select the row');
    await settle(page);
    await page.clock.runFor(3199);
    await settle(page);
    assert.equal(await text(page, '.success-banner'), 'Clip starred.');
    await page.clock.runFor(1);
    await waitUntil(page, () => document.querySelector('.success-banner') === null, null, 'banner gone');
    await page.close();
  });

  test('the delete popover opens beside the row, cancels and deletes', async () => {
    const page = await openHistory();
    await page.click('[data-clip-row="2"]');
    await letDetailLoad(page);
    await page.waitForSelector('.detail-panel [title="Delete this clip from Tavrinel history"]');
    const openPopover = async () => {
      await page.click('.detail-panel [title="Delete this clip from Tavrinel history"]');
      await page.waitForSelector('.delete-confirm-popover');
    };
    await openPopover();
    assert.equal(await text(page, '.delete-confirm-popover .popover-title'), 'Delete Clip');
    assert.equal(
      await text(page, '.delete-confirm-popover .popover-message'),
      'Delete this clip from Tavrinel history?',
    );
    const [row, popover] = await page.evaluate(() =>
      ['[data-clip-row="2"]', '.delete-confirm-popover'].map((selector) => {
        const box = document.querySelector(selector).getBoundingClientRect();
        return { left: box.left, top: box.top, right: box.right, height: box.height };
      }),
    );
    assert.equal(popover.left, row.right + 10);
    assert.equal(popover.top, row.top + row.height / 2 - 66);

    await page.click('.delete-confirm-popover button:text-is("Cancel")');
    await page.waitForSelector('.delete-confirm-popover', { state: 'detached' });
    await openPopover();
    await page.keyboard.press('Escape');
    await page.waitForSelector('.delete-confirm-popover', { state: 'detached' });
    await openPopover();
    await page.mouse.click(5, 5);
    await page.waitForSelector('.delete-confirm-popover', { state: 'detached' });
    assert.equal((await callsOf(page, 'delete_clip')).length, 0);

    await openPopover();
    const lists = (await callsOf(page, 'list_clips')).length;
    await page.click('.delete-confirm-popover button:text-is("Delete")');
    await waitUntil(page, () => document.querySelector('.success-banner') !== null, null, 'banner');
    assert.deepEqual((await lastCall(page, 'delete_clip')).args, { id: 2 });
    assert.equal(await text(page, '.success-banner'), 'Clip deleted from Tavrinel history.');
    await waitUntil(page, (count) => window.__fake.callsOf('list_clips').length > count, lists, 'list refresh');
    await page.close();
  });

  test('a transform copies the transformed full text with its banner', async () => {
    const page = await openHistory();
    await page.evaluate(() => {
      window.__fake.fullTexts = { 1: "hello world, don't stop" };
    });
    await letDetailLoad(page);
    await waitUntil(page, () => window.__fake.callsOf('get_clip_detail').length >= 1, null, 'detail');
    await page.click('[data-clip-row="1"]', { button: 'right' });
    await page.waitForSelector('.transform-context-menu');
    assert.equal(await text(page, '.transform-context-menu .menu-title'), 'Transform & Copy');
    await page.click('.transform-context-menu >> text=Title Case');
    await waitUntil(page, () => document.querySelector('.success-banner') !== null, null, 'banner');
    assert.equal(await page.$('.transform-context-menu'), null);
    assert.deepEqual((await lastCall(page, 'copy_text_value')).args, { text: "Hello World, Don'T Stop" });
    assert.equal(await text(page, '.success-banner'), 'Text transformed (Title Case) and copied to clipboard.');
    await page.close();
  });

  test('a transform with no text shows its error, and images get no menu', async () => {
    const page = await openHistory({ clips: [clip(1, { textPreview: '' }), ...THREE.slice(2)] });
    await page.click('[data-clip-row="3"]', { button: 'right' });
    await settle(page);
    assert.equal(await page.$('.transform-context-menu'), null);
    await page.click('[data-clip-row="1"]', { button: 'right' });
    await page.click('.transform-context-menu >> text=UPPERCASE');
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'error');
    assert.equal(await text(page, '.error-banner'), 'No text content found to transform.');
    assert.equal((await callsOf(page, 'copy_text_value')).length, 0);
    await page.close();
  });

  test('the database path is copied from the footer', async () => {
    const page = await openHistory();
    await page.click('.footer-bar [aria-label="Copy database path"]');
    await waitUntil(page, () => window.__fake.callsOf('copy_text_value').length === 1, null, 'copy');
    assert.deepEqual((await lastCall(page, 'copy_text_value')).args, {
      text: '/home/user/.local/share/com.marrowdyne.tavrinel/tavrinel.db',
    });
    await page.close();
  });
});

describe('toolbar and tab bar commands', () => {
  const cases = [
    {
      name: 'Refresh History shows the import status alone',
      command: 'refresh_windows_history',
      reply: { importedCount: 0, historyStatus: 'Windows clipboard history is turned off.', totalClips: 3 },
      act: (page) => page.click('.history-toolbar button:text-is("Refresh History")'),
      args: {},
      banner: 'Windows clipboard history is turned off.',
    },
    {
      name: 'Copy Selected puts the selected clip back',
      command: 'activate_clip',
      reply: 'Clip copied back to the clipboard.',
      act: (page) => page.click('.history-toolbar button:text-is("Copy Selected")'),
      args: { id: 1 },
      banner: 'Clip copied back to the clipboard.',
    },
    {
      name: 'Paste as Plain Text from the "More paste options" popover',
      command: 'paste_clip',
      reply: 'Typed 11 characters into the previous app.',
      act: async (page) => {
        await page.click('[aria-label="More paste options"]');
        await page.click('.paste-options-popover >> text="Paste as Plain Text"');
      },
      args: { id: 1, keepWindowOpen: false, plainTextOnly: true },
      banner: 'Typed 11 characters into the previous app.',
    },
    {
      name: 'the eye locks an unlocked row',
      command: 'set_clip_lock',
      reply: 'Clip locked.',
      act: (page) => page.click('[data-clip-row="2"] .eye'),
      args: { id: 2, isLocked: true, password: null },
      banner: 'Clip locked.',
    },
  ];
  for (const { name, command, reply, act, args, banner } of cases) {
    test(name, async () => {
      const page = await openHistory();
      await page.evaluate(
        ([key, value]) => {
          window.__fake.replies[key] = value;
        },
        [command, reply],
      );
      const lists = (await callsOf(page, 'list_clips')).length;
      await act(page);
      await waitUntil(page, () => document.querySelector('.success-banner') !== null, null, 'banner');
      assert.deepEqual((await lastCall(page, command)).args, args);
      assert.equal(await text(page, '.success-banner'), banner);
      await waitUntil(page, (count) => window.__fake.callsOf('list_clips').length > count, lists, 'list refresh');
      await page.close();
    });
  }

  test('Copy and Paste are disabled on a locked row, plain paste also on an image', async () => {
    const page = await openHistory({ clips: [clip(1, { isLocked: true }), clip(2, { contentType: 'image' })] });
    const disabled = () =>
      page.evaluate(() =>
        ['Copy Selected', 'Paste Selected', '...'].map(
          (label) =>
            [...document.querySelectorAll('.history-toolbar button')].find((b) => b.textContent === label).disabled,
        ),
      );
    assert.deepEqual(await disabled(), [true, true, true]);
    await page.click('[data-clip-row="2"]');
    await waitUntil(
      page,
      () => document.querySelector('.footer-left').textContent === 'Selected 2 of 2',
      null,
      'selection',
    );
    assert.deepEqual(await disabled(), [false, false, true]);
    await page.close();
  });

  test('the Standard/Compact switch sends the opposite mode and takes the reply', async () => {
    const page = await openHistory();
    await page.evaluate(() => {
      window.__fake.replies.set_compact_mode = {
        ...window.__fake.replies.get_desktop_settings,
        compactModeEnabled: true,
      };
    });
    await page.click('.mode-switch');
    await page.waitForSelector('.compact-shell');
    assert.deepEqual((await lastCall(page, 'set_compact_mode')).args, { enabled: true });
    await page.close();
  });

  test('the filter and language of the settings reply are applied but not stored', async () => {
    const page = await openHistory({ settings: { clipFilter: 'url', language: 'de' }, shown: 1 });
    await waitUntil(page, () => document.querySelector('.clip-type-filter').value === 'url', null, 'filter');
    await waitUntil(page, () => document.querySelector('.list-count').textContent === '1 angezeigt', null, 'count');
    assert.equal(await page.evaluate(() => document.querySelector('.view-tabs').textContent.includes('(de)')), true);
    assert.deepEqual(
      await page.evaluate(() => [
        localStorage.getItem('tavrinel.clipFilter'),
        localStorage.getItem('tavrinel.language'),
      ]),
      [null, null],
    );
    await page.close();
  });
});

describe('screenshots', () => {
  const icon =
    'data:image/svg+xml;base64,' +
    Buffer.from(
      '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16" rx="3" fill="#3b82f6"/><path d="M4 8h8" stroke="#fff" stroke-width="2"/></svg>',
    ).toString('base64');
  const sample = [
    clip(7, {
      textPreview: 'Meeting notes: ship the page tests before Friday',
      isFavorite: true,
      copiedFromApp: 'Notes',
      copiedFromAppIcon: icon,
    }),
    clip(6, {
      textPreview: 'https://example.com/docs/clipboard',
      contentType: 'url',
      createdAt: '2026-03-05 14:55:02',
      copiedFromApp: 'Browser',
      copiedFromAppIcon: icon,
    }),
    clip(5, { textPreview: 'Image 1280 x 720', contentType: 'image', createdAt: '2026-03-05 13:40:10' }),
    clip(4, { textPreview: 'Sensitive text hidden', isLocked: true, createdAt: '2026-03-04 09:12:44' }),
    clip(3, {
      textPreview: 'const answer = 42;',
      createdAt: '2026-03-03 18:01:00',
      copiedFromApp: 'Editor',
      copiedFromAppIcon: icon,
    }),
  ];
  for (const mode of ['light', 'dark']) {
    test(`the History view in ${mode} mode`, async () => {
      const page = await openHistory({
        clips: sample,
        totalClips: 42,
        settings: { darkModeEnabled: mode === 'dark' },
        storage: { 'tavrinel.themeMode': mode },
      });
      await letDetailLoad(page);
      await waitUntil(page, () => document.querySelector('.detail-panel .detail-preview') !== null, null, 'detail');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), mode);
      await saveScreenshot(page, `history-${mode}.png`);
      await page.close();
    });
  }
});
