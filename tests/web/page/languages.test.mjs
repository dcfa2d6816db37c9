// Page tests of the language in force: the stored code at start, the settings' language when the
// settings arrive, the texts built by the tables in every language, and the texts outside the
// tables, which stay English after a switch.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { backendReplies, clip, startBrowser, waitUntil } from './harness.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

// The History tab and "Load more" with 200, as each written table has them.
const TABLE_TEXTS = {
  en: { tab: 'History', loadMore: 'Load more (200)' },
  de: { tab: 'Verlauf', loadMore: 'Mehr laden (200)' },
  am: { tab: 'ታሪክ', loadMore: 'ተጨማሪ ጫን (200)' },
  fr: { tab: 'Historique', loadMore: 'Charger plus (200)' },
  es: { tab: 'Historial', loadMore: 'Cargar más (200)' },
  pt: { tab: 'Histórico', loadMore: 'Carregar mais (200)' },
  ru: { tab: 'Журнал', loadMore: 'Загрузить ещё (200)' },
};

const MANY = Array.from({ length: 200 }, (_, index) =>
  clip(index + 1, index % 3 === 1 ? { contentType: 'url', textPreview: `https://example.com/${index}` } : {}),
);

/** Opens the page with its settings reply held until `window.__releaseSettings()` is called. */
async function openHeld({ storage = {}, settings = {} } = {}) {
  return browser.openPage({
    replies: backendReplies({ clips: MANY, totalClips: 450, settings }),
    storage,
    setup: () => {
      const held = new Promise((resolve) => {
        window.__releaseSettings = resolve;
      });
      window.__fake.handlers.get_desktop_settings = () => held.then(() => window.__fake.replies.get_desktop_settings);
    },
  });
}

const historyTab = (page) => page.$eval('.view-tabs .view-tab', (tab) => tab.textContent.trim());
const waitForTab = (page, text, what) =>
  waitUntil(
    page,
    (expected) => document.querySelector('.view-tabs .view-tab')?.textContent.trim() === expected,
    text,
    what,
  );

describe('the language at page start', () => {
  test('a stored "pt" shows the Brazilian Portuguese table before the settings arrive', async () => {
    const page = await openHeld({ storage: { 'tavrinel.language': 'pt' } });
    await waitForTab(page, 'Histórico', 'Portuguese tab');
    assert.equal(await page.textContent('.load-more'), 'Carregar mais (200)');
    await page.close();
  });

  for (const stored of ['pt-BR', 'DE', 'Ru', 'xx']) {
    test(`a stored "${stored}" shows English until the settings load`, async () => {
      const page = await openHeld({ storage: { 'tavrinel.language': stored }, settings: { language: 'fr' } });
      await page.waitForSelector('.load-more');
      assert.equal(await historyTab(page), 'History');
      assert.equal(await page.textContent('.load-more'), 'Load more (200)');
      await page.evaluate(() => window.__releaseSettings());
      await waitForTab(page, 'Historique', 'French tab');
      assert.equal(await page.evaluate(() => localStorage.getItem('tavrinel.language')), stored);
      await page.close();
    });
  }

  test('a stored "de" starts German and gives way to the settings language, which is not stored', async () => {
    const page = await openHeld({ storage: { 'tavrinel.language': 'de' }, settings: { language: 'ru' } });
    await waitForTab(page, 'Verlauf', 'German tab');
    await page.evaluate(() => window.__releaseSettings());
    await waitForTab(page, 'Журнал', 'Russian tab');
    assert.equal(await page.textContent('.load-more'), 'Загрузить ещё (200)');
    assert.equal(await page.evaluate(() => localStorage.getItem('tavrinel.language')), 'de');
    await page.close();
  });
});

describe('every written language', () => {
  for (const [code, expected] of Object.entries(TABLE_TEXTS)) {
    test(`${code}: the footer version and "Load more" come from the table`, async () => {
      const page = await openHeld({ settings: { language: code } });
      await page.evaluate(() => window.__releaseSettings());
      await waitForTab(page, expected.tab, `${code} tab`);
      assert.equal(await page.textContent('.load-more'), expected.loadMore);
      await page.click('.view-tabs .view-tab:nth-child(3)');
      await waitUntil(
        page,
        () => document.querySelector('.footer-left')?.textContent === 'Tavrinel v0.1.21',
        null,
        'version',
      );
      await page.close();
    });
  }
});

describe('texts outside the tables', () => {
  /** The English texts that the views write themselves, as the page shows them now. */
  const outsideTexts = (page) =>
    page.evaluate(() => ({
      pills: [...document.querySelectorAll('.pill')].slice(0, 2).map((pill) => pill.textContent),
      heads: [...document.querySelectorAll('.clip-table thead th')].map((head) => head.textContent),
      typeFilter: [...document.querySelectorAll('.clip-type-filter option')].slice(3).map((o) => o.textContent),
      badges: [...new Set([...document.querySelectorAll('.type-badge')].map((badge) => badge.textContent))],
      dateFilter: document.querySelector('[aria-label="Filter by Date"]')?.getAttribute('title'),
    }));

  for (const code of Object.keys(TABLE_TEXTS).filter((language) => language !== 'en')) {
    test(`stay English after a switch to ${code}`, async () => {
      const page = await openHeld({ settings: { language: code } });
      await page.waitForSelector('[data-clip-row]');
      await waitUntil(page, () => document.querySelector('.pill')?.textContent === '450 clips', null, 'pills');
      const english = await outsideTexts(page);
      assert.deepEqual(english.typeFilter, ['URL', 'TXT', 'IMG']);
      assert.deepEqual(english.heads.slice(0, 4), ['Mark', 'Type', 'Preview', 'Saved']);

      await page.evaluate(() => window.__releaseSettings());
      await waitForTab(page, TABLE_TEXTS[code].tab, `${code} tab`);
      assert.deepEqual(await outsideTexts(page), english);

      await page.click('[data-clip-row="1"] .mark-button.star');
      await waitUntil(page, () => document.querySelector('.success-banner')?.textContent.includes('Clip starred.'));
      await page.close();
    });
  }
});
