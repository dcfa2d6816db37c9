// Page tests of the detail panel: its states, actions, facts, previews, the image viewer with
// text recognition, the unlock dialog, and hostile rich text that must stay inert, against the
// built page in Chromium with a fake backend.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { rgbPngDataUrl } from '../../../src/app/web/bench/png.mjs';
import {
  backendReplies,
  callsOf,
  clip,
  drawnLuminance,
  runFramesUntil,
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

/** Mean luminance bounds of a part drawn in dark and in light mode, and the least spread of a part with text. */
const DARK_MAX_MEAN = 0.2;
const LIGHT_MIN_MEAN = 0.6;
const TEXT_MIN_SPREAD = 0.4;
/** The relative luminance of pure red, the colour of PNG. */
const RED_LUMINANCE = 0.2126;
/** How far a drawn colour may stray from its own luminance (rounding of the drawn pixels). */
const COLOUR_TOLERANCE = 0.01;

/** A 2x2 red PNG. */
const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVQI12P8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==';

/** A noisy RGB PNG of this size as a data URL, stored without compression so that it is large. */
function noisyPng(width, height) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let seed = 7;
  for (let at = 0; at < raw.length; at += 1) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    raw[at] = at % (width * 3 + 1) === 0 ? 0 : seed >> 16;
  }
  return rgbPngDataUrl(width, height, raw, 0);
}

/** Details by id, merged over the detail the fake makes from the list row. */
function installDetails(details) {
  const made = window.__fake.handlers.get_clip_detail;
  window.__fake.handlers.get_clip_detail = (args) => ({ ...made(args), ...(details[args.id] ?? {}) });
}

async function openDetail({ clips, details = {}, settings = {}, storage = {}, select = clips[0].id } = {}) {
  const page = await browser.openPage({ replies: backendReplies({ clips, settings }), storage });
  await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length > 0, null, 'rows');
  await page.evaluate(installDetails, details);
  await page.evaluate(() => window.__fake.emit('builtin:window-focused', null));
  await settle(page);
  if (select !== clips[0].id) await page.click(`[data-clip-row="${select}"]`);
  await showDetailOf(page, select);
  return page;
}

async function showDetailOf(page, id) {
  await settle(page);
  await page.clock.runFor(120);
  await waitUntil(
    page,
    (wanted) => window.__fake.callsOf('get_clip_detail').some((call) => call.args.id === wanted),
    id,
    'detail asked',
  );
  await settle(page);
  await waitUntil(page, () => document.querySelector('.detail-actions') !== null, null, 'detail drawn');
}

const text = (page, selector) => page.textContent(selector);
const lastCall = async (page, command) => (await callsOf(page, command)).at(-1);
const success = (page, expected) =>
  waitUntil(page, (want) => document.querySelector('.success-banner')?.textContent === want, expected, expected);
const errorBanner = (page, expected) =>
  waitUntil(page, (want) => document.querySelector('.error-banner')?.textContent === want, expected, expected);

describe('states', () => {
  test('empty texts without a detail', async () => {
    const page = await browser.openPage({ replies: backendReplies({ clips: [] }) });
    await waitUntil(
      page,
      () =>
        document.querySelector('.detail-panel .empty-text')?.textContent === 'Clipboard history is empty right now.',
      null,
      'empty history',
    );
    await page.close();
  });

  test('facts block: toggled, stored, and its values', async () => {
    const icon = PNG;
    const page = await openDetail({
      clips: [clip(7, { copiedFromApp: 'Editor', copiedFromAppIcon: icon })],
      details: { 7: { byteSize: 1048576, sourceId: 'hist-1' } },
    });
    assert.equal(await page.$('.detail-meta'), null, 'hidden unless stored as shown');
    const toggle = '.detail-panel .info-toggle';
    assert.equal(await page.getAttribute(toggle, 'aria-label'), 'Show preview details');
    assert.equal(await page.getAttribute(toggle, 'title'), 'Show saved/source/size details');
    await page.click(toggle);
    await page.waitForSelector('.detail-meta');
    assert.equal(await page.evaluate(() => localStorage.getItem('tavrinel.previewMetaVisible')), 'true');
    assert.equal(await page.getAttribute(toggle, 'aria-pressed'), 'true');
    const facts = await page.$$eval('.detail-meta .detail-fact', (rows) =>
      rows.map((row) => [row.querySelector('dt').textContent, row.querySelector('dd').textContent]),
    );
    assert.deepEqual(facts, [
      ['Saved', 'Mar 5, 10:07 AM'],
      ['Size', '1.0 MB'],
      ['Source', 'Windows clipboard history'],
      ['App Origin', 'Editor'],
    ]);
    await page.click(toggle);
    await waitUntil(page, () => document.querySelector('.detail-meta') === null, null, 'hidden');
    assert.equal(await page.evaluate(() => localStorage.getItem('tavrinel.previewMetaVisible')), 'false');
    await page.close();
  });

  test('an image shows its dimensions and opens the viewer; wheel zooms, Escape closes', async () => {
    const page = await openDetail({
      clips: [clip(3, { contentType: 'image', textPreview: 'Image 2 x 2' })],
      details: { 3: { imageDataUrl: PNG, imageWidth: 2, imageHeight: 2, fullText: null } },
      storage: { 'tavrinel.previewMetaVisible': 'true' },
    });
    assert.match(await text(page, '.detail-meta'), /Dimensions2 x 2/);
    assert.equal(await page.getAttribute('.image-preview-button', 'title'), 'Open image preview');
    assert.equal(await page.getAttribute('.image-preview-button img', 'alt'), 'Image 2 x 2');
    await page.click('.image-preview-button');
    await page.waitForSelector('[role="dialog"][aria-label="Expanded image preview"]');
    const transform = () => page.$eval('.zoom-image', (image) => image.style.transform);
    assert.equal(await transform(), 'translate(0px, 0px) scale(1)');
    const box = await page.$eval('.zoom-surface', (surface) => {
      const rect = surface.getBoundingClientRect();
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    });
    await page.mouse.move(box.x, box.y);
    await page.mouse.wheel(0, -100);
    await waitUntil(
      page,
      () => document.querySelector('.zoom-image').style.transform.includes('scale(1.16)'),
      null,
      'zoom',
    );
    await page.keyboard.press('Escape');
    await waitUntil(page, () => document.querySelector('.image-modal-panel') === null, null, 'closed');
    await page.click('.image-preview-button');
    assert.equal(await transform(), 'translate(0px, 0px) scale(1)', 'a new opening starts at scale 1');
    await page.close();
  });

  test('a large image is drawn once decoded, in the preview and the viewer', async () => {
    const padding = `<!--${'x'.repeat(300000)}-->`;
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30">${padding}<rect width="40" height="30" fill="red"/></svg>`;
    const cases = [
      { kind: 'Base64 PNG, bytes decoded by a worker', url: noisyPng(500, 400), scheme: 'blob:', width: 500 },
      {
        kind: 'data URL that is not Base64, drawn as it is',
        url: `data:image/svg+xml,${encodeURIComponent(svg)}`,
        scheme: 'data:',
        width: 40,
      },
    ];
    for (const { kind, url, scheme, width } of cases) {
      const page = await openDetail({
        clips: [clip(3, { contentType: 'image', textPreview: 'Large image' })],
        details: { 3: { imageDataUrl: url, imageWidth: width, imageHeight: 1, fullText: null } },
      });
      const drawn = (selector) =>
        waitUntil(
          page,
          ([query, wanted]) => {
            const image = document.querySelector(query);
            return image?.naturalWidth === wanted ? image.getAttribute('src') : null;
          },
          [selector, width],
          `${kind}: ${selector} drawn`,
        );
      const previewSource = await drawn('.image-preview-button img');
      assert.ok(previewSource.startsWith(scheme), kind);
      assert.equal(await page.getAttribute('.image-preview-button img', 'alt'), 'Large image');
      await page.click('.image-preview-button');
      assert.equal(await drawn('.zoom-image'), previewSource, kind);
      await page.close();
    }
  });

  test('text recognition: the result, Copy for 2,000 ms, Dismiss, and a failure in the result area', async () => {
    const page = await openDetail({
      clips: [clip(3, { contentType: 'image' })],
      details: { 3: { imageDataUrl: PNG, imageWidth: 2, imageHeight: 2, fullText: null } },
    });
    await page.evaluate(() => {
      window.__fake.replies.extract_text_from_image = 'INVOICE 42';
    });
    await page.click('.image-preview-button');
    await page.click('[aria-label="Extract text from image"]');
    await waitUntil(page, () => document.querySelector('.ocr-text')?.value === 'INVOICE 42', null, 'result');
    assert.deepEqual((await lastCall(page, 'extract_text_from_image')).args, { id: 3 });
    assert.equal(await text(page, '.ocr-head strong'), 'Extracted Text');
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.click('.ocr-head button:has-text("Copy")');
    await page.waitForSelector('.ocr-head button:has-text("✓ Copied")');
    await page.clock.runFor(1999);
    await settle(page);
    assert.ok(await page.$('.ocr-head button:has-text("✓ Copied")'));
    await page.clock.runFor(1);
    await page.waitForSelector('.ocr-head button:has-text("Copy")');
    await page.click('.ocr-head button:has-text("Dismiss")');
    await waitUntil(page, () => document.querySelector('.ocr-result') === null, null, 'dismissed');

    await page.evaluate(() => {
      window.__fake.errors.extract_text_from_image = 'No text found.';
      delete window.__fake.replies.extract_text_from_image;
    });
    await page.click('[aria-label="Extract text from image"]');
    await waitUntil(
      page,
      () => document.querySelector('.ocr-text')?.value === 'OCR Error: No text found.',
      null,
      'err',
    );
    assert.equal(await page.$('.error-banner'), null, 'no banner for a recognition failure');
    await page.click('[aria-label="Close image preview"]');
    await page.click('.image-preview-button');
    assert.equal(await page.$('.ocr-result'), null, 'the result goes with the viewer');
    await page.close();
  });

  test('a link with its rich preview, and a long text cut at 15,000 characters', async () => {
    const long = `${'y'.repeat(15000)}z`;
    const page = await openDetail({
      clips: [clip(2, { contentType: 'url', textPreview: 'https://example.com/a' }), clip(1)],
      details: {
        2: { fullText: 'https://example.com/a', richTextHtml: '<p>See <a href="https://example.com/a">this</a></p>' },
        1: { fullText: long },
      },
      select: 2,
    });
    const link = await page.$eval('.detail-link', (a) => [a.getAttribute('href'), a.target, a.rel, a.textContent]);
    assert.deepEqual(link, ['https://example.com/a', '_blank', 'noreferrer', 'https://example.com/a']);
    assert.equal(
      await page.$eval('.rich-preview', (box) => box.innerHTML),
      '<p>See <a href="https://example.com/a" target="_blank" rel="noreferrer noopener">this</a></p>',
    );
    await page.click('[data-clip-row="1"]');
    await showDetailOf(page, 1);
    await waitUntil(page, () => document.querySelector('.long-text')?.textContent.length > 15000, null, 'long text');
    const cut = await text(page, '.long-text');
    assert.ok(cut.startsWith('y'.repeat(15000)) && cut.endsWith('view entire text] ...'));
    assert.ok(!cut.includes('z'));
    assert.equal(await text(page, '.load-full'), 'Load full preview (14.6 KB)');
    await page.click('.load-full');
    await waitUntil(page, () => document.querySelector('.long-text').textContent.endsWith('z'), null, 'expanded');
    assert.equal(await text(page, '.load-full'), 'Show less');
    await page.close();
  });

  test('a text that the backend cut loads whole through "Load full preview", once', async () => {
    const page = await openDetail({ clips: [clip(2), clip(1)], select: 2 });
    await page.evaluate(() => {
      const made = window.__fake.handlers.get_clip_detail;
      window.__fake.handlers.get_clip_detail = (args) =>
        args.wholeText
          ? { ...made(args), fullText: `${'y'.repeat(29999)}z` }
          : { ...made(args), fullText: 'y'.repeat(20000), fullTextLength: 30000 };
    });
    await page.click('[data-clip-row="1"]');
    await showDetailOf(page, 1);
    await waitUntil(page, () => document.querySelector('.load-full') !== null, null, 'cut text');
    assert.equal(await text(page, '.load-full'), 'Load full preview (29.3 KB)');
    const asked = async () => (await callsOf(page, 'get_clip_detail')).filter((call) => call.args.wholeText === true);
    assert.equal((await asked()).length, 0, 'the start comes first');
    await page.click('.load-full');
    await waitUntil(page, () => document.querySelector('.long-text').textContent.endsWith('z'), null, 'whole text');
    assert.equal(await text(page, '.load-full'), 'Show less');
    assert.deepEqual((await asked()).at(-1).args, { id: 1, wholeText: true });
    await page.click('.load-full');
    await waitUntil(page, () => !document.querySelector('.long-text').textContent.endsWith('z'), null, 'folded');
    await page.click('.load-full');
    await waitUntil(page, () => document.querySelector('.long-text').textContent.endsWith('z'), null, 'again');
    assert.equal((await asked()).length, 1, 'the whole text is asked for once');
    await page.close();
  });

  test('a link whose text has another scheme is shown without an address', async () => {
    const page = await openDetail({
      clips: [clip(2, { contentType: 'url', textPreview: 'javascript:alert(1)' })],
      details: { 2: { fullText: 'javascript:alert(1)' } },
    });
    assert.equal(await page.$eval('.detail-link', (a) => a.hasAttribute('href')), false);
    await page.close();
  });
});

describe('actions', () => {
  test('save through the dialog, export and reveal; a cancelled dialog does nothing', async () => {
    const page = await openDetail({ clips: [clip(4, { createdAt: '2026-03-05 15:07:09' })] });
    await page.evaluate(() => {
      Object.assign(window.__fake.replies, {
        'builtin:dialog.save': null,
        export_clip: '/home/user/tavrinel-text.txt',
        'builtin:opener.reveal_item_in_dir': null,
      });
    });
    assert.equal(
      await page.getAttribute('.detail-actions button:has-text("Save")', 'title'),
      'Save clip and reveal it in Explorer',
    );
    await page.click('.detail-actions button:has-text("Save")');
    await waitUntil(page, () => window.__fake.callsOf('builtin:dialog.save').length === 1, null, 'dialog');
    assert.deepEqual((await lastCall(page, 'builtin:dialog.save')).args, {
      title: 'Save Clip',
      defaultPath: 'tavrinel-text-2026-03-05-15-07-09.txt',
      filters: [{ name: 'Text File', extensions: ['txt'] }],
    });
    await settle(page);
    assert.equal((await callsOf(page, 'export_clip')).length, 0);

    await page.evaluate(() => {
      window.__fake.replies['builtin:dialog.save'] = '/home/user/chosen.txt';
    });
    await page.click('.detail-actions button:has-text("Save")');
    await success(page, 'Clip saved and shown in Explorer.');
    assert.deepEqual((await lastCall(page, 'export_clip')).args, { id: 4, destinationPath: '/home/user/chosen.txt' });
    assert.deepEqual((await lastCall(page, 'builtin:opener.reveal_item_in_dir')).args, {
      path: '/home/user/tavrinel-text.txt',
    });

    await page.evaluate(() => {
      window.__fake.errors['builtin:opener.reveal_item_in_dir'] = 'No file manager.';
      delete window.__fake.replies['builtin:opener.reveal_item_in_dir'];
    });
    await page.click('.detail-actions button:has-text("Save")');
    await errorBanner(page, 'No file manager.');
    await page.close();
  });

  test('star and lock call their commands and refresh the list', async () => {
    const page = await openDetail({ clips: [clip(5)] });
    await page.evaluate(() => {
      window.__fake.replies.set_clip_lock = 'Clip locked.';
    });
    const lists = (await callsOf(page, 'list_clips')).length;
    await page.click('.detail-actions button:has-text("Star")');
    await success(page, 'Clip starred.');
    assert.deepEqual((await lastCall(page, 'set_favorite')).args, { id: 5, isFavorite: true });
    await page.click('.detail-actions button:has-text("Lock")');
    await success(page, 'Clip locked.');
    assert.deepEqual((await lastCall(page, 'set_clip_lock')).args, { id: 5, isLocked: true, password: null });
    await waitUntil(page, (n) => window.__fake.callsOf('list_clips').length >= n + 2, lists, 'refreshes');
    await page.close();
  });
});

describe('preview scroll', () => {
  test('a new selection puts the preview back at its top without reading its scroll position', async () => {
    const clips = [clip(1, { textPreview: 'alpha' }), clip(2, { textPreview: 'beta' })];
    const page = await openDetail({ clips, details: { 1: { fullText: 'a line\n'.repeat(400) } } });
    await page.evaluate(() => {
      document.querySelector('.detail-preview').scrollTop = 600;
    });
    await settle(page);
    await page.clock.runFor(32);
    await settle(page);
    // From here on every read of the area's scroll position is counted.
    await page.evaluate(() => {
      const area = document.querySelector('.detail-preview');
      const own = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTop');
      window.__scrollReads = 0;
      Object.defineProperty(area, 'scrollTop', {
        configurable: true,
        get() {
          window.__scrollReads += 1;
          return own.get.call(this);
        },
        set(value) {
          own.set.call(this, value);
        },
      });
      window.__previewTop = () => own.get.call(area);
      window.__fake.handlers.list_clips = ({ search }) =>
        window.__fake.replies.list_clips.filter((item) => !search || item.textPreview.includes(search));
    });
    assert.ok((await page.evaluate(() => window.__previewTop())) > 0, 'the preview is scrolled');
    // A new result without the selected clip selects the first row in the same commit.
    await page.fill('.search-input', 'beta');
    await waitUntil(page, () => document.querySelector('[data-clip-row="1"]') === null, null, 'new result');
    await runFramesUntil(page, () => window.__previewTop() === 0, null, 'preview at its top');
    assert.equal(await page.evaluate(() => window.__scrollReads), 0);
    await page.close();
  });
});

describe('unlock dialog', () => {
  const locked = [clip(9, { isLocked: true, textPreview: 'Sensitive text hidden' })];

  test('locked state, blank and wrong passwords, then the right one', async () => {
    const page = await openDetail({ clips: locked });
    assert.equal(await text(page, '.locked-title'), 'Locked sensitive clip');
    assert.equal(await page.isDisabled('.detail-actions button:has-text("Save")'), true);
    assert.equal(
      await page.getAttribute('.detail-actions button:has-text("Save")', 'title'),
      'Unlock this sensitive clip before saving it',
    );
    await page.click('.locked-state button');
    await page.waitForSelector('[role="dialog"][aria-label="Unlock Sensitive Clip"]');
    assert.equal(
      await text(page, '.unlock-dialog .modal-text'),
      'Enter the Tavrinel master password to reveal and use this clip.',
    );
    assert.equal(await page.evaluate(() => document.activeElement?.className), 'unlock-password');
    assert.equal(await page.$('.unlock-dialog button:has-text("Windows Hello")'), null);
    await page.fill('.unlock-password', '   ');
    await page.keyboard.press('Enter');
    await errorBanner(page, 'Enter the master password to unlock this clip.');
    assert.equal((await callsOf(page, 'set_clip_lock')).length, 0);

    await page.evaluate(() => {
      window.__fake.errors.set_clip_lock = 'The master password is incorrect.';
    });
    await page.fill('.unlock-password', ' wrong ');
    await page.click('.unlock-dialog button:has-text("Unlock Clip")');
    await errorBanner(page, 'The master password is incorrect.');
    assert.deepEqual((await lastCall(page, 'set_clip_lock')).args, { id: 9, isLocked: false, password: ' wrong ' });
    assert.ok(await page.$('.unlock-dialog'), 'the dialog stays open');

    await page.evaluate(() => {
      delete window.__fake.errors.set_clip_lock;
      window.__fake.replies.set_clip_lock = 'Clip unlocked.';
    });
    await page.fill('.unlock-password', 'right');
    await page.keyboard.press('Enter');
    await success(page, 'Clip unlocked.');
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'closed');
    await settle(page);
    assert.equal(await page.$('.unlock-dialog'), null, 'the Enter that unlocked does not open it again');
    await page.close();
  });

  test('Tab and Shift+Tab go round inside the dialog and never reach the page behind it', async () => {
    const page = await openDetail({ clips: locked, settings: { windowsBiometricEnabled: true } });
    await page.evaluate(() => {
      window.__fake.handlers.unlock_clip_biometric = () => Promise.reject('Not verified.');
    });
    await page.click('.locked-state button');
    await errorBanner(page, 'Not verified.');
    const inside = () =>
      page.evaluate(() => {
        const active = document.activeElement;
        return active?.closest('[role="dialog"]') ? active.textContent || active.className : null;
      });
    await page.focus('.unlock-password');
    const forward = [];
    for (let step = 0; step < 5; step += 1) {
      await page.keyboard.press('Tab');
      forward.push(await inside());
    }
    assert.deepEqual(forward, ['Cancel', 'Windows Hello', 'Unlock Clip', 'unlock-password', 'Cancel']);
    const backward = [];
    for (let step = 0; step < 5; step += 1) {
      await page.keyboard.press('Shift+Tab');
      backward.push(await inside());
    }
    assert.deepEqual(backward, ['unlock-password', 'Unlock Clip', 'Windows Hello', 'Cancel', 'unlock-password']);
    await page.close();
  });

  test('with Windows Hello enabled the dialog verifies at once; a failure keeps it open', async () => {
    const page = await openDetail({ clips: locked, settings: { windowsBiometricEnabled: true } });
    await page.evaluate(() => {
      window.__fake.errors.unlock_clip_biometric = 'Windows Hello is not available on this device.';
    });
    await page.click('.locked-state button');
    await waitUntil(page, () => window.__fake.callsOf('unlock_clip_biometric').length === 1, null, 'at once');
    assert.deepEqual((await lastCall(page, 'unlock_clip_biometric')).args, { id: 9 });
    await errorBanner(page, 'Windows Hello is not available on this device.');
    assert.ok(await page.$('.unlock-dialog button:has-text("Windows Hello")'));
    await page.keyboard.press('Escape');
    await waitUntil(page, () => document.querySelector('.unlock-dialog') === null, null, 'Escape closes');
    await page.keyboard.press('Enter');
    await waitUntil(page, () => window.__fake.callsOf('unlock_clip_biometric').length === 2, null, 'Enter opens it');
    await page.close();
  });
});

/** Hostile rich texts; each is the HTML of one clip. */
const HOSTILE = [
  '<script>window.__ran=1</script><p>x</p>',
  '<img src="http://127.0.0.1:9/i.png" onerror="window.__ran=1"><p>x</p>',
  '<p><a href="javascript:window.__ran=1">js</a></p>',
  '<p><a href=" &#106;avascript:window.__ran=1">js</a></p>',
  '<p><a href="data:text/html,&lt;script&gt;parent.__ran=1&lt;/script&gt;">data</a></p>',
  '<iframe srcdoc="<script>parent.__ran=1</script>"></iframe><p>x</p>',
  '<iframe src="http://127.0.0.1:9/frame"></iframe><p>x</p>',
  '<svg><script>window.__ran=1</script><image href="http://127.0.0.1:9/s.png"/></svg><p>x</p>',
  '<svg onload="window.__ran=1"><animate onbegin="window.__ran=1" attributeName="x" dur="1s"/></svg><p>x</p>',
  '<svg><a xlink:href="javascript:window.__ran=1"><text>t</text></a></svg><p>x</p>',
  '<math><mtext><table><mglyph><style><img src=x onerror="window.__ran=1">',
  '<form action="http://127.0.0.1:9/form"><input autofocus onfocus="window.__ran=1"><button>go</button></form>',
  '<p style="background:url(http://127.0.0.1:9/bg.png)">css</p>',
  '<div style="position:fixed;inset:0;z-index:99;background:red">cover</div>',
  '<style>@import url(http://127.0.0.1:9/a.css); body{background:url(http://127.0.0.1:9/b.png)}</style><p>x</p>',
  '<p>x</p><meta http-equiv="refresh" content="0;url=http://127.0.0.1:9/away">',
  '<p>x</p><link rel="stylesheet" href="http://127.0.0.1:9/l.css"><link rel="prefetch" href="http://127.0.0.1:9/p">',
  '<object data="http://127.0.0.1:9/o"></object><embed src="http://127.0.0.1:9/e"><p>x</p>',
  '<video poster="http://127.0.0.1:9/v.png"><source src="x" onerror="window.__ran=1"></video><p>x</p>',
  '<noscript><p title="</noscript><img src=x onerror=window.__ran=1>"></noscript>',
  '<details open ontoggle="window.__ran=1"><summary>s</summary></details>',
  '<table background="http://127.0.0.1:9/t.png"><tr><td background="http://127.0.0.1:9/d.png">c</td></tr></table>',
  '<base href="http://127.0.0.1:9/"><p><a href="rel">r</a></p>',
  '<p><a href="http://127.0.0.1:9/ok" ping="http://127.0.0.1:9/ping">ok</a></p>',
];

describe('hostile rich text', () => {
  test('nothing runs, no request leaves the page and nothing escapes the preview box', async () => {
    const clips = HOSTILE.map((_, index) => clip(index + 1, { textPreview: `hostile ${index + 1}` }));
    const details = Object.fromEntries(HOSTILE.map((html, index) => [index + 1, { richTextHtml: html }]));
    const page = await browser.openPage({ replies: backendReplies({ clips }) });
    const requests = [];
    const origin = browser.origin;
    page.on('request', (request) => {
      if (!request.url().startsWith(`${origin}/`)) requests.push(request.url());
    });
    await waitUntil(page, () => document.querySelectorAll('[data-clip-row]').length > 0, null, 'rows');
    await page.evaluate(installDetails, details);
    for (let id = 1; id <= HOSTILE.length; id += 1) {
      await page.click(`[data-clip-row="${id}"]`);
      await showDetailOf(page, id);
      await waitUntil(
        page,
        (wanted) => window.__fake.callsOf('get_clip_detail').at(-1)?.args.id === wanted,
        id,
        'this clip',
      );
      await settle(page);
      const escaped = await page.evaluate(() => {
        const box = document.querySelector('.detail-preview');
        const outer = box.getBoundingClientRect();
        const found = [];
        for (const element of box.querySelectorAll('*')) {
          const rect = element.getBoundingClientRect();
          const style = getComputedStyle(element);
          if (style.position === 'fixed' || style.position === 'absolute') found.push(`${element.tagName} positioned`);
          if (rect.width > 0 && (rect.left < outer.left - 1 || rect.right > outer.right + 1))
            found.push(element.tagName);
          for (const attribute of element.attributes) {
            if (!['href', 'target', 'rel', 'colspan', 'rowspan', 'class'].includes(attribute.name))
              found.push(`${element.tagName}[${attribute.name}]`);
          }
        }
        return found;
      });
      assert.deepEqual(escaped, [], `fragment ${id}: ${HOSTILE[id - 1]}`);
    }
    // Give anything that might load or fire a chance to do so.
    await page.clock.runFor(2000);
    await settle(page);
    assert.equal(await page.evaluate(() => window.__ran), undefined);
    assert.ok(page.url().startsWith(`${origin}/index.html`), 'the page was not navigated away');
    assert.deepEqual(requests, []);
    await page.close();
  });
});

// What a look at each state would check: drawn in the theme's brightness with its text standing
// out, the image in its own colour, the dialog above the page.
describe('how the detail states are drawn', () => {
  for (const mode of ['light', 'dark']) {
    test(`the detail panel, image viewer, locked state and unlock dialog in ${mode} mode`, async () => {
      const settings = { darkModeEnabled: mode === 'dark' };
      const storage = { 'tavrinel.themeMode': mode, 'tavrinel.previewMetaVisible': 'true' };
      const clips = [
        clip(1, { textPreview: 'Meeting notes', copiedFromApp: 'Editor', copiedFromAppIcon: PNG }),
        clip(2, { contentType: 'image', textPreview: 'Image 2 x 2' }),
        clip(3, { isLocked: true, textPreview: 'Sensitive text hidden' }),
      ];
      const details = {
        1: {
          fullText: 'Meeting notes',
          richTextHtml:
            '<h3>Meeting notes</h3><ul><li><b>Budget</b> approved</li><li>See <a href="https://example.com">the plan</a></li></ul><table><tr><th>Item</th><th>Owner</th></tr><tr><td>Design</td><td>Ana</td></tr></table>',
          byteSize: 2048,
        },
        2: { imageDataUrl: PNG, imageWidth: 2, imageHeight: 2, fullText: null },
      };
      const page = await openDetail({ clips, details, settings, storage });
      const drawnInMode = async (selector, { text = true } = {}) => {
        const { mean, spread } = await drawnLuminance(page, selector);
        if (mode === 'dark') assert.ok(mean < DARK_MAX_MEAN, `${selector} is drawn dark (mean luminance ${mean})`);
        else assert.ok(mean > LIGHT_MIN_MEAN, `${selector} is drawn light (mean luminance ${mean})`);
        if (text) assert.ok(spread > TEXT_MIN_SPREAD, `what ${selector} shows stands out (spread ${spread})`);
      };
      await drawnInMode('.detail-panel');
      assert.deepEqual(
        await page.$$eval('.rich-preview :is(h3, li, th, td)', (cells) => cells.map((cell) => cell.textContent)),
        ['Meeting notes', 'Budget approved', 'See the plan', 'Item', 'Owner', 'Design', 'Ana'],
      );
      await page.click('[data-clip-row="2"]');
      await showDetailOf(page, 2);
      await page.evaluate(() => {
        window.__fake.replies.extract_text_from_image = 'Recognised text';
      });
      await page.click('.image-preview-button');
      await page.click('[aria-label="Extract text from image"]');
      await page.waitForSelector('.ocr-text');
      await drawnInMode('.image-modal-panel', { text: false });
      const image = await drawnLuminance(page, '.image-modal-panel img');
      assert.ok(
        Math.abs(image.mean - RED_LUMINANCE) < COLOUR_TOLERANCE,
        `the image is drawn in its own red (${image.mean})`,
      );
      assert.equal(await page.inputValue('.ocr-text'), 'Recognised text');
      await page.keyboard.press('Escape');
      await page.click('[data-clip-row="3"]');
      await showDetailOf(page, 3);
      await drawnInMode('.locked-state');
      await page.click('.locked-state button');
      await page.waitForSelector('.unlock-dialog');
      await drawnInMode('.unlock-dialog');
      assert.ok(
        await page.$eval('.unlock-dialog', (dialog) => {
          const rect = dialog.getBoundingClientRect();
          return dialog.contains(document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2));
        }),
        'the unlock dialog is drawn above the page',
      );
      await page.close();
    });
  }
});
