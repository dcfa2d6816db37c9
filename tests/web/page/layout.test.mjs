// Page test of the layout at the window's minimum size, in every language: each control of each
// view lies inside the boxes that frame or clip it and inside the window, is the topmost element
// at its centre (after scrolling its own scroller), and shows its whole label; the bulk action bar
// keeps one row and the search box shows its whole placeholder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { backendReplies, clip, pressRow, settle, startBrowser, waitUntil } from './harness.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

/** The minimum sizes of the window "main": its full layout and its compact popup. */
const FULL_MIN_SIZE = { width: 900, height: 620 };
const COMPACT_MIN_SIZE = { width: 340, height: 380 };

/** The narrowest search fields that still leave room to type into: full window, compact popup. */
const SEARCH_MIN_WIDTH = 200;
const COMPACT_SEARCH_MIN_WIDTH = 160;

// Each language with a fact of its table that shows the table is in force.
const LANGUAGES = [
  ['en', 'History'],
  ['de', 'Verlauf'],
  ['am', 'ታሪክ'],
  ['fr', 'Historique'],
  ['es', 'Historial'],
  ['pt', 'Histórico'],
  ['ru', 'Журнал'],
  ['zh', '历史记录'],
  ['ja', '履歴'],
  ['ko', '기록'],
  ['ar', 'السجل'],
  ['hi', 'इतिहास'],
];

const ICON =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVQI12P8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==';

const CLIPS = [
  clip(4, {
    textPreview: 'Meeting notes: quarterly planning, budget review and the hiring plan for next year',
    copiedFromApp: 'Text Editor',
    copiedFromAppIcon: ICON,
  }),
  clip(3, { textPreview: 'Sensitive text hidden', isLocked: true, isFavorite: true }),
  clip(2, { contentType: 'url', textPreview: 'https://example.com/a/rather/long/path?with=query' }),
  clip(1, { contentType: 'image', textPreview: 'Image 640 x 480' }),
];

const SYNC_WAITING = {
  running: true,
  address: '192.168.1.20',
  port: 9876,
  qrSvg: '',
  connectedClients: 0,
  pairingUri: 'tavrinel://192.168.1.20:9876?token=00112233445566778899aabbccddeeff',
  pendingApprovals: [],
};

const PENDING_PHONES = [
  { deviceId: 'phone-1', deviceName: 'The phone of someone with a long name', peerAddress: '192.168.1.31' },
  { deviceId: 'phone-2', deviceName: 'Tablet', peerAddress: '192.168.1.32' },
];

/**
 * Run in the page: what is wrong with the controls under `rootSelector`, as one line each.
 * A control's boxes are every ancestor that clips (overflow other than visible) or draws a
 * border; a control in a vertical scroller is first scrolled to the middle of it.
 */
function layoutFaults(rootSelector) {
  const faults = [];
  const root = document.querySelector(rootSelector);
  if (!root) return [`${rootSelector} is not drawn`];
  const name = (element) => {
    const text =
      element.getAttribute('aria-label') ||
      element.getAttribute('title') ||
      element.textContent.trim() ||
      element.getAttribute('placeholder') ||
      element.id ||
      element.className;
    return `${element.tagName.toLowerCase()} "${String(text).slice(0, 40)}"`;
  };
  const boxName = (element) =>
    `${element.tagName.toLowerCase()}${element.className ? `.${String(element.className).split(' ')[0]}` : ''}`;
  const sideways = new Set();
  const controls = root.querySelectorAll(
    'button, input, select, textarea, a[href], [role="switch"], [tabindex]:not([tabindex="-1"])',
  );
  for (const control of controls) {
    if (control.getClientRects().length === 0 || getComputedStyle(control).visibility === 'hidden') continue;
    const ancestors = [];
    for (let at = control.parentElement; at && at !== document.body; at = at.parentElement) ancestors.push(at);
    for (const box of ancestors) {
      const style = getComputedStyle(box);
      if (/auto|scroll/.test(style.overflowY) && box.scrollHeight > box.clientHeight) {
        const rect = box.getBoundingClientRect();
        const own = control.getBoundingClientRect();
        box.scrollTop += own.top + own.height / 2 - (rect.top + rect.height / 2);
      }
      if (/auto|scroll/.test(style.overflowX) && box.scrollWidth > box.clientWidth + 1 && !sideways.has(box)) {
        sideways.add(box);
        faults.push(`${boxName(box)} scrolls sideways (${box.scrollWidth} > ${box.clientWidth})`);
      }
    }
    const own = control.getBoundingClientRect();
    const outside = (rect) =>
      [
        own.left < rect.left - 0.5 && `left ${Math.round(own.left)} < ${Math.round(rect.left)}`,
        own.right > rect.right + 0.5 && `right ${Math.round(own.right)} > ${Math.round(rect.right)}`,
        own.top < rect.top - 0.5 && `top ${Math.round(own.top)} < ${Math.round(rect.top)}`,
        own.bottom > rect.bottom + 0.5 && `bottom ${Math.round(own.bottom)} > ${Math.round(rect.bottom)}`,
      ].filter(Boolean);
    const window = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (const side of outside(window)) faults.push(`${name(control)} ${side} of the window`);
    // A box placed out of the flow (a popover) leaves the frames around it, not their clipping.
    let placed = false;
    for (const box of ancestors) {
      const style = getComputedStyle(box);
      const clips = style.overflowX !== 'visible' || style.overflowY !== 'visible';
      const framed = ['Top', 'Right', 'Bottom', 'Left'].some((side) => parseFloat(style[`border${side}Width`]) > 0);
      if (clips || (framed && !placed)) {
        for (const side of outside(box.getBoundingClientRect()))
          faults.push(`${name(control)} ${side} of ${boxName(box)}`);
      }
      if (style.position === 'fixed') break;
      if (style.position === 'absolute') placed = true;
    }
    const hit = document.elementFromPoint(own.left + own.width / 2, own.top + own.height / 2);
    if (hit && !control.contains(hit)) faults.push(`${name(control)} is covered by ${boxName(hit)}`);
    if (control.tagName === 'BUTTON' && control.scrollWidth > control.clientWidth + 1)
      faults.push(`${name(control)} cuts its label (${control.scrollWidth} > ${control.clientWidth})`);
  }
  return faults;
}

/** Run in the page: the search field's faults: too narrow, or its placeholder cut. */
function searchFaults({ selector, minWidth }) {
  const input = document.querySelector(selector);
  const style = getComputedStyle(input);
  const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const probe = document.createElement('span');
  probe.textContent = input.placeholder;
  const font = getComputedStyle(input, '::placeholder').font;
  Object.assign(probe.style, { position: 'absolute', visibility: 'hidden', whiteSpace: 'pre', font });
  document.body.append(probe);
  const needed = probe.scrollWidth;
  probe.remove();
  const faults = [];
  if (input.clientWidth < minWidth) faults.push(`search field ${input.clientWidth} px wide, under ${minWidth}`);
  if (needed > room) faults.push(`search placeholder needs ${needed} px, has ${room}`);
  return faults;
}

/** Run in the page: the bulk action bar's items that do not share one line. */
function bulkBarRows() {
  const items = [...document.querySelector('.bulk-action-bar').children].map((item) => item.getBoundingClientRect());
  const lowestTop = Math.max(...items.map((rect) => rect.top));
  const highestBottom = Math.min(...items.map((rect) => rect.bottom));
  return lowestTop < highestBottom ? [] : [`bulk action bar wraps (${items.length} items)`];
}

async function selectRow(page, id) {
  await page.click(`[data-clip-row="${id}"] .preview-cell`);
  await settle(page);
  await page.clock.runFor(150);
  await waitUntil(page, (wanted) => window.__fake.callsOf('get_clip_detail').some((c) => c.args.id === wanted), id);
  await settle(page);
  await page.waitForSelector('.detail-actions');
}

/** Opens the full window at its minimum size in `code`; every step's faults go to `faults`. */
async function openFull(code, tab) {
  const replies = backendReplies({
    clips: CLIPS,
    settings: { language: code, hasMasterPassword: true, sensitiveClipsEnabled: true },
  });
  replies.get_sync_server_info = SYNC_WAITING;
  const page = await browser.openPage({ replies, storage: { 'tavrinel.previewMetaVisible': 'true' } });
  await page.setViewportSize(FULL_MIN_SIZE);
  await waitUntil(page, (want) => document.querySelector('.view-tabs .view-tab')?.textContent === want, tab, tab);
  await page.waitForSelector('[data-clip-row]');
  return page;
}

describe('at the minimum size every control is inside its box and reachable', () => {
  for (const [code, historyTab] of LANGUAGES) {
    test(`${code}: the full window's views, bars, popovers and dialogs`, async () => {
      const page = await openFull(code, historyTab);
      const faults = [];
      const check = async (step, root, ...extra) => {
        await settle(page);
        const found = [...(await page.evaluate(layoutFaults, root))];
        for (const measure of extra) found.push(...(await page.evaluate(measure.fn, measure.arg)));
        faults.push(...found.map((fault) => `${step}: ${fault}`));
      };
      const search = { fn: searchFaults, arg: { selector: '.search-input', minWidth: SEARCH_MIN_WIDTH } };

      await selectRow(page, 4);
      await check('history, a text selected', '.app-shell', search);
      await page.click('.more-button');
      await check('paste options', '.paste-options-popover');
      await page.click('.more-button');
      await page.click('.date-button');
      await check('date filter', '.date-filter-dropdown');
      await page.keyboard.press('Escape');
      await page.click('.detail-actions [aria-label="Delete selected clip"]');
      await check('delete popover', '.delete-confirm-popover');
      await page.click('.delete-confirm-popover .toolbar-button');

      await selectRow(page, 3);
      await check('history, a locked favourite selected', '.app-shell');
      await page.click('.locked-state .primary-button');
      await check('unlock dialog', '.unlock-dialog');
      await page.keyboard.press('Escape');

      await pressRow(page, 4, 520);
      await page.click('[data-clip-row="3"] .preview-cell');
      await check('selection mode', '.app-shell', { fn: bulkBarRows });
      await page.click('.bulk-action-bar [aria-label="Delete selected clips"]');
      await check('bulk delete popover', '.delete-confirm-popover');
      await page.click('.delete-confirm-popover .toolbar-button');
      await page.click('.bulk-unlock');
      await check('bulk unlock dialog', '.modal-panel');
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');

      await page.click('.view-tabs .view-tab >> nth=1');
      await page.fill('#master-password-input', 'new secret');
      await check('settings with the save bar', '.app-shell');
      await page.evaluate((pending) => {
        window.__fake.replies.get_sync_server_info = {
          ...window.__fake.replies.get_sync_server_info,
          pendingApprovals: pending,
        };
      }, PENDING_PHONES);
      await page.click('.sync-card .settings-buttons .toolbar-button >> nth=0');
      await check('pairing request', '.pairing-modal');
      await page.evaluate(() => {
        window.__fake.replies.get_sync_server_info = {
          ...window.__fake.replies.get_sync_server_info,
          pendingApprovals: [],
        };
      });
      await page.clock.runFor(2200);
      await page.waitForSelector('.pairing-modal', { state: 'detached' });
      await page.click('.view-tabs .view-tab >> nth=2');
      await check('about', '.app-shell');
      await page.click('.view-tabs .view-tab >> nth=3');
      await check('language', '.app-shell');
      await page.click('.support-tab');
      await check('support popout', '.donate-popout');
      await page.close();
      assert.deepEqual(faults, []);
    });
  }
});

describe("at the compact popup's minimum size every control is inside its box and reachable", () => {
  for (const [code] of LANGUAGES) {
    test(`${code}: the popup with a row's actions open`, async () => {
      const replies = backendReplies({ clips: CLIPS, settings: { language: code, compactModeEnabled: true } });
      const page = await browser.openPage({ replies });
      await page.setViewportSize(COMPACT_MIN_SIZE);
      await page.waitForSelector('.compact-shell [data-clip-row]');
      await page.click('[data-clip-row="4"] .compact-more');
      await settle(page);
      const faults = [
        ...(await page.evaluate(layoutFaults, '.compact-shell')),
        ...(await page.evaluate(searchFaults, {
          selector: '.compact-search-input',
          minWidth: COMPACT_SEARCH_MIN_WIDTH,
        })),
      ];
      await page.close();
      assert.deepEqual(faults, []);
    });
  }
});
