// Page tests of the Settings view, the sync card and pairing modal, and the Language and About
// views with the support popout, against the built page in Chromium with a fake backend.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { backendReplies, callsOf, clip, settle, startBrowser, waitUntil } from './harness.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

/** The fake's settings update answers like the backend: the arguments become the settings. */
function echoSettingsUpdate() {
  window.__fake.handlers.update_desktop_settings = (args) => {
    if ('update_desktop_settings' in window.__fake.errors) throw window.__fake.errors.update_desktop_settings;
    const previous = window.__fake.replies.get_desktop_settings;
    const rest = { ...args };
    const masterPassword = rest.masterPassword;
    delete rest.masterPassword;
    delete rest.currentMasterPassword;
    const next = { ...previous, ...rest, hasMasterPassword: previous.hasMasterPassword || masterPassword !== null };
    window.__fake.replies.get_desktop_settings = next;
    return next;
  };
}

const RUNNING = {
  running: true,
  address: '192.168.1.20',
  port: 9876,
  qrSvg: '<svg/>',
  connectedClients: 0,
  pairingUri: 'tavrinel://192.168.1.20:9876?token=00112233445566778899aabbccddeeff',
  pendingApprovals: [],
};

/** Opens the page on the Settings tab; `setup` runs in the page after the echoing update. */
async function openSettings({ settings = {}, clips = [clip(1)], sync = null, setup = null, tab = true } = {}) {
  const replies = backendReplies({ clips, settings });
  if (sync) replies.get_sync_server_info = sync;
  replies['builtin:opener.reveal_item_in_dir'] = null;
  const content = `(${echoSettingsUpdate})();${setup ? `(${setup})();` : ''}`;
  const page = await browser.openPage({ replies, setup: { content } });
  await waitUntil(page, () => window.__fake.callsOf('get_desktop_settings').length === 1, null, 'settings load');
  // The second tab, whatever the language of the saved settings calls it.
  if (tab) await page.click('.view-tabs .view-tab >> nth=1');
  await settle(page);
  return page;
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent).catch(() => null);
const lastCall = async (page, command) => (await callsOf(page, command)).at(-1);
const switchOf = (page, title) => page.locator(`.win11-toggle[aria-label="${title}"]`);
const saveBarShown = (page) => page.evaluate(() => document.querySelector('.settings-actions') !== null);

describe('switches and the save bar', () => {
  test('a preset previews at once, shows the save bar, and is saved by a switch', async () => {
    const page = await openSettings();
    assert.equal(await saveBarShown(page), false);
    await page.click('[data-preset-card="ember"]');
    await waitUntil(page, () => document.documentElement.dataset.preset === 'ember', null, 'preview');
    assert.equal(await saveBarShown(page), true);
    assert.equal(await page.getAttribute('[data-preset-card="ember"]', 'aria-selected'), 'true');

    await switchOf(page, 'Use dark mode').click();
    await waitUntil(page, () => window.__fake.callsOf('update_desktop_settings').length === 1, null, 'save');
    const call = await lastCall(page, 'update_desktop_settings');
    assert.deepEqual(
      [call.args.themePreset, call.args.darkModeEnabled, call.args.masterPassword, Object.keys(call.args).length],
      ['ember', true, null, 17],
    );
    await waitUntil(page, () => document.querySelector('.settings-actions') === null, null, 'bar hidden');
    assert.deepEqual(
      await page.evaluate(() => [
        localStorage.getItem('tavrinel.themeMode'),
        localStorage.getItem('tavrinel.themePreset'),
      ]),
      ['dark', 'ember'],
    );
    assert.equal(await page.evaluate(() => document.body.dataset.theme), 'dark');
    await page.close();
  });

  test('a failed switch turns back and shows the failure; a row click works the switch', async () => {
    const page = await openSettings({
      setup: () => {
        window.__fake.errors.update_desktop_settings = 'Failed to write the settings file: disk full';
      },
    });
    await page.click('.toggle-row:has-text("Keep Tavrinel open after paste") .toggle-title');
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'banner');
    assert.equal(await text(page, '.error-banner'), 'Failed to write the settings file: disk full');
    assert.equal(await switchOf(page, 'Keep Tavrinel open after paste').getAttribute('aria-checked'), 'false');
    assert.equal((await lastCall(page, 'update_desktop_settings')).args.keepWindowOpenAfterPaste, true);
    await page.close();
  });

  test('a failed text insertion choice restores the whole form copy', async () => {
    const page = await openSettings({
      setup: () => {
        window.__fake.errors.update_desktop_settings = 'rejected';
      },
    });
    await page.selectOption('#clip-storage-limit', '50');
    await page.selectOption('#text-insertion-mode', 'directTyping');
    await waitUntil(page, () => document.querySelector('.error-banner')?.textContent === 'rejected', null, 'banner');
    const sent = await lastCall(page, 'update_desktop_settings');
    assert.deepEqual([sent.args.textInsertionMode, sent.args.clipStorageLimit], ['directTyping', 50]);
    assert.equal(await page.inputValue('#text-insertion-mode'), 'clipboardPaste');
    assert.equal(await page.inputValue('#clip-storage-limit'), '50');
    assert.equal(await saveBarShown(page), true);
    await page.close();
  });

  test('protection cannot be turned on without a stored master password', async () => {
    const page = await openSettings();
    await page.fill('#master-password-input', 'secret1');
    await switchOf(page, 'Enable sensitive clip protection').click();
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'banner');
    assert.equal(await text(page, '.error-banner'), 'Set a master password before enabling sensitive clip protection.');
    assert.equal(await switchOf(page, 'Enable sensitive clip protection').getAttribute('aria-checked'), 'false');
    assert.equal((await callsOf(page, 'update_desktop_settings')).length, 0);
    assert.equal(await switchOf(page, 'Auto-lock copied passwords and tokens').isDisabled(), true);

    await page.fill('#confirm-master-password-input', 'secret1');
    await page.click('.settings-actions .primary-button');
    await waitUntil(page, () => document.querySelector('.success-banner') !== null, null, 'saved');
    assert.equal(await text(page, '.success-banner'), 'Tavrinel settings saved.');
    assert.equal((await lastCall(page, 'update_desktop_settings')).args.masterPassword, 'secret1');
    assert.equal(await page.inputValue('#master-password-input'), '');
    await switchOf(page, 'Enable sensitive clip protection').click();
    await waitUntil(
      page,
      () => window.__fake.callsOf('update_desktop_settings').at(-1).args.sensitiveClipsEnabled === true,
      null,
      'protection on',
    );
    await page.close();
  });
});

describe('Save Settings', () => {
  test('local checks stop the save with their texts', async () => {
    const page = await openSettings();
    for (const [password, confirmation, expected] of [
      ['abc', 'abc', 'Use a master password with at least 4 characters.'],
      ['', 'abcdef', 'Use a master password with at least 4 characters.'],
      ['abcdef', 'abcdeg', 'The new master password and confirmation do not match.'],
    ]) {
      await page.fill('#master-password-input', password);
      await page.fill('#confirm-master-password-input', confirmation);
      await page.click('.settings-actions .primary-button');
      await waitUntil(
        page,
        (want) => document.querySelector('.error-banner')?.textContent === want,
        expected,
        expected,
      );
    }
    assert.equal((await callsOf(page, 'update_desktop_settings')).length, 0);
    assert.equal(await page.inputValue('#master-password-input'), 'abcdef');
    await page.close();
  });

  test('replacing a stored password sends the current one and the trimmed new one', async () => {
    const page = await openSettings({ settings: { hasMasterPassword: true, sensitiveClipsEnabled: true } });
    assert.equal(
      await page.getAttribute('#master-password-input', 'placeholder'),
      'Leave blank to keep current password',
    );
    await page.fill('#master-password-input', '  newpass ');
    await page.fill('#confirm-master-password-input', 'newpass');
    await page.fill('#current-master-password-input', 'oldpass');
    await page.fill('#shortcut-input', 'Ctrl+Alt+Space ');
    await page.click('.settings-actions .primary-button');
    await waitUntil(page, () => document.querySelector('.success-banner') !== null, null, 'saved');
    const call = await lastCall(page, 'update_desktop_settings');
    assert.deepEqual(
      [call.args.masterPassword, call.args.currentMasterPassword, call.args.shortcut],
      ['newpass', 'oldpass', 'Ctrl+Alt+Space'],
    );
    assert.equal(await saveBarShown(page), false);
    assert.equal(await page.inputValue('#current-master-password-input'), '');
    await page.close();
  });

  test('the current-password field is there before typing while a password is stored; typing moves no field', async () => {
    const blank = await openSettings();
    assert.equal(await blank.$('#current-master-password-input'), null, 'no stored password, nothing to confirm');
    await blank.close();

    const page = await openSettings({ settings: { hasMasterPassword: true } });
    const fields = ['#master-password-input', '#confirm-master-password-input', '#current-master-password-input'];
    assert.notEqual(await page.$('#current-master-password-input'), null, 'asked for before anything is typed');
    const boxes = () => Promise.all(fields.map((field) => page.locator(field).boundingBox()));
    await page.locator('#confirm-master-password-input').scrollIntoViewIfNeeded();
    const before = await boxes();
    assert.equal(await text(page, 'label:has(#current-master-password-input) span'), 'Current master password');
    await page.fill('#master-password-input', 'newpass');
    await settle(page);
    assert.deepEqual(await boxes(), before);
    // A click aimed at Confirm before typing still lands in Confirm.
    const confirm = before[1];
    await page.mouse.click(confirm.x + confirm.width / 2, confirm.y + confirm.height / 2);
    await page.keyboard.type('newpass');
    assert.equal(await page.inputValue('#confirm-master-password-input'), 'newpass');
    await page.close();
  });

  test('a failed save keeps the form and the typed passwords', async () => {
    const page = await openSettings({
      settings: { hasMasterPassword: true },
      setup: () => {
        window.__fake.errors.update_desktop_settings = 'The current master password is incorrect.';
      },
    });
    await page.fill('#master-password-input', 'newpass');
    await page.fill('#confirm-master-password-input', 'newpass');
    await page.fill('#current-master-password-input', 'wrong');
    await page.click('.settings-actions .primary-button');
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'banner');
    assert.equal(await text(page, '.error-banner'), 'The current master password is incorrect.');
    assert.equal(await page.inputValue('#current-master-password-input'), 'wrong');
    assert.equal(await saveBarShown(page), true);
    await page.close();
  });

  test('Reset Default then Save sends the defaults; Revert brings the saved copy back', async () => {
    const saved = {
      language: 'de',
      clipFilter: 'image',
      clipStorageLimit: 500,
      themePreset: 'cedar',
      hasMasterPassword: true,
    };
    const page = await openSettings({ settings: saved });
    // The saved language is German, so the page speaks German until the defaults are saved.
    await page.click('[data-preset-card="aurora"]');
    await page.click('.settings-actions button:text-is("Änderungen verwerfen")');
    await waitUntil(page, () => document.documentElement.dataset.preset === 'cedar', null, 'reverted');
    assert.equal(await saveBarShown(page), false);

    await page.selectOption('#clip-storage-limit', '0');
    await page.click('.settings-actions button:text-is("Standard wiederherstellen")');
    await waitUntil(page, () => document.documentElement.dataset.preset === 'win-slate', null, 'defaults');
    assert.equal(await page.inputValue('#clip-storage-limit'), '200');
    await page.click('.settings-actions .primary-button');
    await waitUntil(page, () => window.__fake.callsOf('update_desktop_settings').length === 1, null, 'save');
    const call = await lastCall(page, 'update_desktop_settings');
    assert.deepEqual(
      [call.args.language, call.args.clipFilter, call.args.clipStorageLimit, call.args.themePreset],
      ['en', 'all', 200, 'win-slate'],
    );
    assert.equal(await page.$eval('.clip-type-filter', (select) => select.value).catch(() => 'not shown'), 'not shown');
    await page.close();
  });
});

describe('backup and clean-up', () => {
  test('export: save dialog, seeded block, progress events, reveal, and removal after 1,400 ms', async () => {
    const page = await openSettings({
      setup: () => {
        window.__fake.replies['builtin:dialog.save'] = '/home/user/backup.json';
        window.__fake.handlers.export_history_archive = () =>
          new Promise((resolve) => (window.__finishExport = resolve));
      },
    });
    await page.click('button:text-is("Export All History")');
    await waitUntil(page, () => document.querySelector('.history-archive-progress') !== null, null, 'block');
    const dialog = await lastCall(page, 'builtin:dialog.save');
    assert.deepEqual(dialog.args, {
      title: 'Export Tavrinel History',
      defaultPath: 'tavrinel-history-backup-2026-03-05-12-00-00.json',
      filters: [{ name: 'Tavrinel Backup', extensions: ['json'] }],
    });
    assert.equal(await text(page, '.progress-line'), 'Exporting...0%');
    assert.equal(await text(page, '.progress-message'), 'Preparing export...');
    assert.equal(await page.isDisabled('button:text-is("Import Backup")'), true);
    assert.equal(await page.getAttribute('.progress-bar', 'aria-label'), 'Export history progress');

    const event = (percent, finished, message) => ({
      operation: 'export',
      phase: finished ? 'complete' : 'writing',
      processed: 1,
      total: 2,
      percent,
      message,
      finished,
    });
    await page.evaluate(
      (payload) => window.__fake.emit('history-archive-progress', payload),
      event(49.5, false, 'Exporting 1 of 2 clips...'),
    );
    await waitUntil(page, () => document.querySelector('.progress-percent')?.textContent === '50%', null, '50 %');
    await page.evaluate(
      (payload) => window.__fake.emit('history-archive-progress', payload),
      event(100, true, 'Exported 2 clips.'),
    );
    await page.evaluate(() =>
      window.__finishExport({
        exportedCount: 2,
        destinationPath: '/home/user/backup.json',
        message: 'Exported 2 clips.',
      }),
    );
    await waitUntil(
      page,
      () => document.querySelector('.success-banner')?.textContent === 'Exported 2 clips.',
      null,
      'banner',
    );
    assert.deepEqual((await lastCall(page, 'builtin:opener.reveal_item_in_dir')).args, {
      path: '/home/user/backup.json',
    });
    assert.equal(await text(page, '.progress-percent'), '100%');
    await page.clock.runFor(1399);
    await settle(page);
    assert.notEqual(await page.$('.history-archive-progress'), null);
    await page.clock.runFor(2);
    await waitUntil(page, () => document.querySelector('.history-archive-progress') === null, null, 'removed');
    await page.close();
  });

  // The window gets the focus back, or the document becomes visible again, as a native dialog
  // closes; the list refresh that this asks for is on its way when the action fails, and its
  // reply must not take the failure away.
  for (const { name, button, dialog, back, fails, failure } of [
    {
      name: 'a failed import',
      button: 'Import Backup',
      dialog: 'builtin:dialog.ask',
      back: 'focus',
      fails: 'import_history_archive',
      failure: 'Invalid Tavrinel backup: EOF while parsing a list at line 1 column 68',
    },
    {
      name: 'an export whose folder cannot be shown',
      button: 'Export All History',
      dialog: 'builtin:dialog.save',
      back: 'visibility',
      fails: 'builtin:opener.reveal_item_in_dir',
      failure: 'Failed to open file:///home/user: No application is registered as handling this file',
    },
  ]) {
    test(`${name} stays in the error banner after the refresh that the ${back} asked for`, async () => {
      const page = await openSettings({
        setup: () => {
          const fake = window.__fake;
          fake.replies['builtin:dialog.open'] = '/home/user/broken.json';
          fake.replies['builtin:dialog.ask'] = true;
          fake.replies['builtin:dialog.save'] = '/home/user/backup.json';
          fake.replies.export_history_archive = {
            exportedCount: 1,
            destinationPath: '/home/user/backup.json',
            message: 'Exported 1 clip(s) to a backup file.',
          };
          fake.held = {};
          fake.hold = (command) => {
            fake.handlers[command] = () => new Promise((resolve, reject) => (fake.held[command] = { resolve, reject }));
          };
        },
      });
      await page.evaluate(
        ({ dialog, back, fails }) => {
          const fake = window.__fake;
          // The last dialog's answer comes with the window back.
          fake.handlers[dialog] = () => {
            if (back === 'focus') fake.emit('builtin:window-focused', null);
            else document.dispatchEvent(new Event('visibilitychange'));
            return fake.replies[dialog];
          };
          fake.hold('list_clips');
          fake.hold(fails);
        },
        { dialog, back, fails },
      );
      await page.click(`button:text-is("${button}")`);
      await waitUntil(
        page,
        (command) => 'list_clips' in window.__fake.held && command in window.__fake.held,
        fails,
        'the refresh and the failing step under way',
      );
      await page.evaluate(({ command, text }) => window.__fake.held[command].reject(text), {
        command: fails,
        text: failure,
      });
      await waitUntil(page, (want) => document.querySelector('.error-banner')?.textContent === want, failure, failure);
      await page.evaluate(() => window.__fake.held.list_clips.resolve(window.__fake.replies.list_clips));
      await settle(page);
      assert.equal(await text(page, '.error-banner'), failure);
      assert.equal(await page.$('.success-banner'), null);
      assert.equal(await page.$('.history-archive-progress'), null);

      // A refresh asked for after the failure clears it.
      await page.evaluate(() => {
        delete window.__fake.handlers.list_clips;
        window.__fake.emit('builtin:window-focused', null);
      });
      await waitUntil(page, () => document.querySelector('.error-banner') === null, null, 'cleared by a later refresh');
      await page.close();
    });
  }

  test('a cancelled export sends nothing; a failed import removes the block at once', async () => {
    const page = await openSettings({
      clips: [],
      setup: () => {
        window.__fake.replies['builtin:dialog.save'] = null;
        window.__fake.replies['builtin:dialog.open'] = '/home/user/old.json';
        window.__fake.replies['builtin:dialog.ask'] = true;
        window.__fake.errors.import_history_archive = 'The backup file is not valid JSON.';
      },
    });
    await page.click('button:text-is("Export All History")');
    await waitUntil(page, () => window.__fake.callsOf('builtin:dialog.save').length === 1, null, 'dialog');
    await settle(page);
    assert.equal((await callsOf(page, 'export_history_archive')).length, 0);
    assert.equal(await page.$('.history-archive-progress'), null);

    await page.evaluate(() =>
      window.__fake.emit('history-archive-progress', {
        operation: 'import',
        phase: 'reading',
        processed: 0,
        total: 0,
        percent: 10,
        message: 'old',
        finished: true,
      }),
    );
    await page.click('button:text-is("Import Backup")');
    await waitUntil(page, () => document.querySelector('.error-banner') !== null, null, 'banner');
    assert.equal(await text(page, '.error-banner'), 'The backup file is not valid JSON.');
    assert.equal(await page.$('.history-archive-progress'), null);
    const ask = await lastCall(page, 'builtin:dialog.ask');
    assert.equal(ask.args.message, 'Import this Tavrinel backup file into the current app?');
    assert.deepEqual([ask.args.title, ask.args.kind], ['Import Clipboard History', 'warning']);
    assert.deepEqual((await lastCall(page, 'builtin:dialog.open')).args, {
      title: 'Import Tavrinel History',
      multiple: false,
      directory: false,
      filters: [{ name: 'Tavrinel Backup', extensions: ['json'] }],
    });
    await page.close();
  });

  test('import and clear report the reply, empty the search and refresh the list', async () => {
    const page = await openSettings({
      clips: [clip(1), clip(2)],
      setup: () => {
        window.__fake.replies['builtin:dialog.open'] = '/home/user/old.json';
        window.__fake.replies['builtin:dialog.ask'] = true;
        window.__fake.replies.import_history_archive = {
          importedCount: 3,
          totalClips: 5,
          message: 'Imported 3 clips.',
        };
        window.__fake.replies.clear_clip_history = 'Tavrinel history cleared.';
      },
    });
    await page.click('.view-tab:text-is("History")');
    await page.fill('.search-input', 'needle');
    await page.click('.view-tab:text-is("Settings")');
    const listed = (await callsOf(page, 'list_clips')).length;
    await page.click('button:text-is("Import Backup")');
    await waitUntil(
      page,
      () => document.querySelector('.success-banner')?.textContent === 'Imported 3 clips.',
      null,
      'imported',
    );
    assert.equal(
      (await lastCall(page, 'builtin:dialog.ask')).args.message,
      'Importing a backup keeps your current clips and merges the backup into the top of history. Continue?',
    );
    await waitUntil(page, (count) => window.__fake.callsOf('list_clips').length > count, listed, 'refresh');
    assert.equal((await lastCall(page, 'list_clips')).args.search, null);

    await page.evaluate(() => (window.__fake.replies['builtin:dialog.ask'] = false));
    await page.click('button:text-is("Clear Clipboard History")');
    await waitUntil(page, () => window.__fake.callsOf('builtin:dialog.ask').length === 2, null, 'asked');
    await settle(page);
    assert.equal((await callsOf(page, 'clear_clip_history')).length, 0);
    await page.evaluate(() => (window.__fake.replies['builtin:dialog.ask'] = true));
    await page.click('button:text-is("Clear Clipboard History")');
    await waitUntil(
      page,
      () => document.querySelector('.success-banner')?.textContent === 'Tavrinel history cleared.',
      null,
      'cleared',
    );
    assert.equal((await lastCall(page, 'builtin:dialog.ask')).args.title, 'Clear Clipboard History');
    await page.close();
  });
});

describe('sync card and pairing', () => {
  test('start shows the QR code, address, phones and link; the poll follows the server', async () => {
    const page = await openSettings({
      setup: () => {
        window.__fake.handlers.start_mobile_sync_server = () => new Promise((resolve) => (window.__started = resolve));
      },
    });
    await waitUntil(
      page,
      () => document.querySelector('.sync-card')?.textContent.includes('Server offline'),
      null,
      'offline',
    );
    await page.click('button:text-is("Start Sync Server")');
    await waitUntil(
      page,
      () =>
        document.querySelector('.sync-card button')?.textContent !== null &&
        [...document.querySelectorAll('.sync-card button')].some((b) => b.textContent === 'Starting…'),
      null,
      'starting',
    );
    await page.evaluate((info) => {
      window.__fake.replies.get_sync_server_info = info;
      window.__started(info);
    }, RUNNING);
    await waitUntil(page, () => document.querySelector('.qr-image') !== null, null, 'QR code');
    assert.equal(await text(page, '.success-banner'), 'Mobile sync server started.');
    const facts = await page.$$eval('.sync-facts > *', (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(facts, [
      'Status',
      'Running',
      'Address',
      '192.168.1.20:9876',
      'Phones',
      '0',
      'Pairing link',
      RUNNING.pairingUri,
    ]);
    assert.deepEqual(
      await page.$eval('.qr-image', (svg) => [
        svg.getAttribute('width'),
        svg.getAttribute('height'),
        svg.getAttribute('viewBox'),
      ]),
      ['126', '126', '0 0 33 33'],
    );
    assert.equal(await page.getAttribute('.sync-dot', 'title'), 'Waiting for connection');

    const polls = (await callsOf(page, 'get_sync_server_info')).length;
    await page.clock.runFor(2200);
    await waitUntil(page, (count) => window.__fake.callsOf('get_sync_server_info').length === count + 1, polls, 'poll');
    await page.evaluate(
      () =>
        (window.__fake.replies.get_sync_server_info = {
          ...window.__fake.replies.get_sync_server_info,
          connectedClients: 1,
        }),
    );
    await page.clock.runFor(2200);
    await waitUntil(
      page,
      () => document.querySelector('.sync-visual.connected')?.textContent.includes('Connected'),
      null,
      'connected',
    );
    assert.equal(await page.$('.qr-image'), null);
    assert.equal(await page.getAttribute('.sync-dot', 'title'), 'Phone connected');

    await page.evaluate(
      () =>
        (window.__fake.replies.get_sync_server_info = {
          ...window.__fake.replies.get_sync_server_info,
          running: false,
        }),
    );
    await page.clock.runFor(2200);
    await waitUntil(
      page,
      () => document.querySelector('.sync-card')?.textContent.includes('Server offline'),
      null,
      'stopped',
    );
    const stopped = (await callsOf(page, 'get_sync_server_info')).length;
    await page.clock.runFor(6600);
    await settle(page);
    assert.equal((await callsOf(page, 'get_sync_server_info')).length, stopped);
    await page.close();
  });

  test('the pairing modal covers any tab, one card per phone, and goes with a stopped server', async () => {
    const pending = [
      { deviceId: 'phone-a', deviceName: 'Pixel 8', peerAddress: '192.168.1.44' },
      { deviceId: 'phone-b', deviceName: 'Galaxy', peerAddress: '192.168.1.45' },
    ];
    const page = await openSettings({
      sync: { ...RUNNING, pendingApprovals: pending },
      tab: false,
      setup: () => {
        window.__fake.handlers.approve_mobile_sync_request = () =>
          new Promise((resolve) => (window.__approved = resolve));
      },
    });
    await waitUntil(page, () => document.querySelectorAll('.pairing-request').length === 2, null, 'two cards');
    assert.equal(await text(page, '.pairing-modal h2'), 'Phone Pairing Request');
    await page.keyboard.press('Escape');
    await page.mouse.click(5, 5);
    await settle(page);
    assert.notEqual(await page.$('.pairing-modal'), null);

    await page.click('[data-device-id="phone-a"] button:text-is("Approve")');
    await waitUntil(
      page,
      () =>
        document.querySelector('[data-device-id="phone-a"] button').textContent === 'Working...' ||
        document.querySelector('[data-device-id="phone-a"] button').disabled,
      null,
      'working',
    );
    assert.deepEqual(
      await page.$$eval('.pairing-request button', (buttons) => buttons.map((button) => button.disabled)),
      [true, true, false, false],
    );
    assert.deepEqual((await lastCall(page, 'approve_mobile_sync_request')).args, { deviceId: 'phone-a' });
    await page.evaluate((info) => window.__approved(info), {
      ...RUNNING,
      connectedClients: 1,
      pendingApprovals: [pending[1]],
    });
    await waitUntil(page, () => document.querySelectorAll('.pairing-request').length === 1, null, 'one card');
    assert.equal(await text(page, '.success-banner'), 'Phone approved for this sync session.');

    await page.evaluate((info) => (window.__fake.replies.get_sync_server_info = info), {
      ...RUNNING,
      running: false,
      pendingApprovals: [pending[1]],
    });
    await page.clock.runFor(2200);
    await waitUntil(page, () => document.querySelector('.pairing-modal') === null, null, 'modal gone');
    await page.close();
  });

  test('a start that cannot listen shows its failure and the card stays offline', async () => {
    const page = await openSettings();
    await waitUntil(
      page,
      () => document.querySelector('.sync-card')?.textContent.includes('Server offline'),
      null,
      'offline',
    );
    await page.evaluate(
      () => (window.__fake.errors.start_mobile_sync_server = 'Failed to bind 0.0.0.0:9876: Address already in use'),
    );
    await page.click('button:text-is("Start Sync Server")');
    await waitUntil(
      page,
      () =>
        document.querySelector('.error-banner')?.textContent === 'Failed to bind 0.0.0.0:9876: Address already in use',
      null,
      'banner',
    );
    assert.ok((await text(page, '.sync-card')).includes('Server offline'));
    assert.equal(await page.$('.qr-image'), null);
    assert.equal(await page.isEnabled('button:text-is("Start Sync Server")'), true);
    await page.close();
  });

  test('a failed refresh keeps the card and shows the failure', async () => {
    const page = await openSettings({ sync: RUNNING });
    await waitUntil(page, () => document.querySelector('.qr-image') !== null, null, 'QR code');
    await page.evaluate(() => (window.__fake.errors.get_sync_server_info = 'Sync server lock poisoned'));
    await page.click('.sync-card button:text-is("Refresh")');
    await waitUntil(
      page,
      () => document.querySelector('.error-banner')?.textContent === 'Sync server lock poisoned',
      null,
      'banner',
    );
    assert.notEqual(await page.$('.qr-image'), null);
    await page.close();
  });
});

describe('language, about and support', () => {
  // What About, the support popout and the current-password field show in a language.
  const SHOWN = {
    en: {
      links: ['Email', 'Website', 'Marrowdyne Notes', 'Marrowdyne Shots'],
      blurbs: ['support@marrowdyne.com', 'marrowdyne.com', 'Quick notes that stay on top.', 'Screenshots with markup.'],
      donate: 'Donate at marrowdyne.com',
      current: ['Current master password', 'Enter the master password in use'],
    },
    de: {
      links: ['E-Mail', 'Website', 'Marrowdyne Notes', 'Marrowdyne Shots'],
      blurbs: [
        'support@marrowdyne.com',
        'marrowdyne.com',
        'Schnelle Notizen, die immer im Vordergrund bleiben.',
        'Bildschirmfotos mit Anmerkungen.',
      ],
      donate: 'Auf marrowdyne.com spenden',
      current: ['Aktuelles Master-Passwort', 'Bisheriges Master-Passwort eingeben'],
    },
    ja: {
      links: ['メール', 'Web サイト', 'Marrowdyne Notes', 'Marrowdyne Shots'],
      blurbs: [
        'support@marrowdyne.com',
        'marrowdyne.com',
        '常に最前面に表示されるクイック メモ。',
        '注釈を書き込めるスクリーンショット。',
      ],
      donate: 'marrowdyne.com で寄付する',
      current: ['現在のマスター パスワード', '現在使用中のマスター パスワードを入力'],
    },
  };
  for (const [code, shown] of Object.entries(SHOWN)) {
    test(`${code}: About has no title heading, its links, the donation service and the current password speak it`, async () => {
      const page = await openSettings({ settings: { language: code, hasMasterPassword: true } });
      await page.fill('#master-password-input', 'new secret');
      const label = await page.$eval('#current-master-password-input', (input) => [
        input.closest('label').querySelector('span').textContent,
        input.placeholder,
      ]);
      assert.deepEqual(label, shown.current);
      await page.click('.view-tab >> nth=2');
      await page.waitForSelector('.about-view');
      assert.deepEqual(await page.$$eval('.about-view h2', (heads) => heads.map((head) => head.textContent)), []);
      assert.deepEqual(
        await page.$$eval('.about-links .link-button', (links) => links.map((l) => l.textContent)),
        shown.links,
      );
      assert.deepEqual(
        await page.$$eval('.about-links .settings-hint', (hints) => hints.map((hint) => hint.textContent)),
        shown.blurbs,
      );
      await page.click('.support-tab');
      assert.equal(await text(page, '#donate-popout .primary-button'), shown.donate);
      await page.close();
    });
  }

  test('a language card switches the page, is stored and saved with pending edits', async () => {
    const page = await openSettings();
    await page.click('[data-preset-card="cedar"]');
    await page.click('.view-tab:has-text("Language")');
    await page.click('[data-language="de"]');
    await waitUntil(page, () => window.__fake.callsOf('update_desktop_settings').length === 1, null, 'save');
    const call = await lastCall(page, 'update_desktop_settings');
    assert.deepEqual([call.args.language, call.args.themePreset], ['de', 'cedar']);
    assert.equal(await page.evaluate(() => localStorage.getItem('tavrinel.language')), 'de');
    assert.equal(await page.getAttribute('[data-language="de"]', 'aria-pressed'), 'true');
    assert.equal(await page.getAttribute('[data-language="en"]', 'aria-pressed'), 'false');
    assert.match(await text(page, '.view-tab:has(svg)'), /\(de\)/);
    await page.click('.view-tab >> nth=1');
    assert.notEqual(await page.$('button:text-is("Start Sync Server")'), null);
    await page.close();
  });

  test('About shows the saved settings; the support popout closes by backdrop and rates', async () => {
    const page = await openSettings();
    await page.click('.view-tab:text-is("About")');
    const facts = await page.$$eval('.about-fact', (rows) => rows.map((row) => row.textContent));
    assert.deepEqual(facts, [
      'DeveloperMarrowdyne',
      'ThemeWin Slate / Light',
      'ShortcutAlt+Shift+V',
      'BackgroundEnabled',
      'StartupEnabled',
    ]);
    assert.match(await text(page, '.about-badges'), /Version 0\.1\.21/);

    await page.click('.support-tab');
    assert.equal(await page.getAttribute('#donate-popout', 'aria-label'), 'Support Tavrinel');
    await page.mouse.click(10, 600);
    await waitUntil(page, () => document.querySelector('#donate-popout') === null, null, 'closed');
    await page.click('.support-tab');
    await page.click('#donate-popout button:has-text("Rate on Microsoft Store")');
    await waitUntil(page, () => window.__fake.callsOf('open_store_rating').length === 1, null, 'rating');
    assert.equal(await page.$('#donate-popout'), null);
    assert.equal(await page.$('.error-banner'), null);
    await page.close();
  });
});
