// The text tables of all twelve languages against the English one: the same keys in the same
// order, templates that take and show the same values, the product name and the texts that stay
// English, and each language's plural forms and punctuation.
import { describe, expect, it } from 'vitest';
import { ENGLISH_TEXTS } from '../../../src/app/web/src/i18n/english';
import { LANGUAGE_CODES, type LanguageCode } from '../../../src/app/web/src/i18n/languages';
import { TEXT_KEYS, type TemplateKey, type TextKey, type TextTable } from '../../../src/app/web/src/i18n/textKeys';
import { TEXT_TABLES, textTableFor } from '../../../src/app/web/src/i18n/texts';

const OTHER_LANGUAGES = LANGUAGE_CODES.filter((code) => code !== 'en');

// Keys whose text is English in every language: a product name and the version line.
const ENGLISH_IN_EVERY_LANGUAGE: readonly TextKey[] = ['windowsHello', 'footerAbout'];

// Words that are spelt the same in the language as in English, reviewed one by one.
const SAME_AS_ENGLISH: Partial<Record<LanguageCode, readonly TextKey[]>> = {
  de: ['switchToStandard', 'syncStatus', 'aboutWebsite'],
  fr: ['switchToStandard', 'switchToCompact', 'source', 'dimensions', 'aboutContact'],
  pt: ['syncStatus'],
};

// Texts written into the views in English that some table texts quote.
const QUOTED_ENGLISH: readonly [TextKey, string][] = [['storageLimitHint', 'Keep All']];

const TEMPLATE_KEYS = TEXT_KEYS.filter(
  (key): key is TemplateKey => typeof ENGLISH_TEXTS[key] === 'function',
) as readonly TemplateKey[];

const COUNTS = [0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 1000];

// Counts that a language may say in words instead of digits (Arabic: none, one, two).
const COUNTS_IN_WORDS: Partial<Record<LanguageCode, readonly number[]>> = { ar: [0, 1, 2] };

/** Every rendering of every template, with values that cannot be confused with each other. */
function renderings(table: TextTable, inWords: readonly number[] = []): [string, string, string[]][] {
  const rows: [string, string, string[]][] = [];
  for (const count of COUNTS) {
    const shown = inWords.includes(count) ? [] : [String(count)];
    rows.push(
      [`selectedOf(${count}, 4713)`, table.selectedOf(count, 4713), [String(count), '4713']],
      [`shownOf(${count}, 4713)`, table.shownOf(count, 4713), [...shown, '4713']],
      [`shownCount(${count})`, table.shownCount(count), shown],
      [`selected(${count})`, table.selected(count), shown],
      [`unlockSelectedPrompt(${count})`, table.unlockSelectedPrompt(count), shown],
      [`compactFooterClips(${count})`, table.compactFooterClips(count), shown],
    );
  }
  rows.push(
    ['loadMore(200)', table.loadMore(200), ['200']],
    ['footerAbout(0.1.21)', table.footerAbout('0.1.21'), ['Tavrinel', '0.1.21']],
  );
  for (const flag of [true, false]) {
    rows.push(
      [`masterPasswordHint1(${flag})`, table.masterPasswordHint1(flag), []],
      [`unlockClipPrompt(${flag})`, table.unlockClipPrompt(flag), ['Tavrinel']],
      [`footerSettings(${flag})`, table.footerSettings(flag), []],
    );
  }
  return rows;
}

/** The fixed texts and every template rendering of a table, with a name for each. */
function allTexts(table: TextTable): [string, string][] {
  const fixed: [string, string][] = TEXT_KEYS.filter((key) => typeof table[key] === 'string').map((key) => [
    key,
    table[key] as string,
  ]);
  return [...fixed, ...renderings(table).map(([name, text]): [string, string] => [name, text])];
}

describe('the language tables', () => {
  it('give every language a table of its own', () => {
    expect(TEXT_TABLES.en).toBe(ENGLISH_TEXTS);
    expect(OTHER_LANGUAGES.filter((code) => TEXT_TABLES[code] === ENGLISH_TEXTS)).toEqual([]);
  });

  describe.each(OTHER_LANGUAGES)('%s', (code) => {
    const table = TEXT_TABLES[code];

    it('holds the keys of the English table in its order and nothing else', () => {
      expect(Object.keys(table)).toEqual([...TEXT_KEYS]);
      expect(textTableFor(code)).toBe(table);
    });

    it('has a text or a template of the same arity for every key', () => {
      for (const key of TEXT_KEYS) {
        const english = ENGLISH_TEXTS[key];
        const value = table[key];
        expect(typeof value, key).toBe(typeof english);
        if (typeof value === 'string') {
          expect(value.trim(), key).toBe(value);
          expect(value, key).not.toBe('');
        } else {
          expect(value.length, key).toBe((english as (...args: never[]) => string).length);
        }
      }
    });

    it('renders every template with all of its values', () => {
      for (const [name, text, values] of renderings(table, COUNTS_IN_WORDS[code])) {
        expect(text, name).not.toBe('');
        expect(text, name).not.toMatch(/undefined|NaN|null|\[object|\$\{/);
        for (const value of values) expect(text, name).toContain(value);
      }
      for (const key of ['masterPasswordHint1', 'unlockClipPrompt', 'footerSettings'] as const) {
        expect(table[key](true), key).not.toBe(table[key](false));
      }
    });

    it('translates every text but the ones that stay English', () => {
      const kept = new Set([...ENGLISH_IN_EVERY_LANGUAGE, ...(SAME_AS_ENGLISH[code] ?? [])]);
      const untranslated = TEXT_KEYS.filter((key) => {
        const value = table[key];
        return typeof value === 'string' ? value === ENGLISH_TEXTS[key] : false;
      });
      expect(untranslated).toEqual(TEXT_KEYS.filter((key) => kept.has(key) && typeof table[key] === 'string'));
      for (const key of TEMPLATE_KEYS.filter((template) => !kept.has(template))) {
        const [, english] = renderings(ENGLISH_TEXTS).find(([name]) => name.startsWith(`${key}(`)) ?? [];
        const [, translated] = renderings(table).find(([name]) => name.startsWith(`${key}(`)) ?? [];
        expect(translated, key).not.toBe(english);
      }
      expect(table.windowsHello).toBe('Windows Hello');
      expect(table.footerAbout('2.0.1')).toBe('Tavrinel v2.0.1');
    });

    it('writes the product name as in English wherever English names it', () => {
      for (const key of TEXT_KEYS) {
        const value = table[key];
        if (typeof value !== 'string') continue;
        const english = ENGLISH_TEXTS[key] as string;
        if (english.includes('Tavrinel')) expect(value, key).toContain('Tavrinel');
      }
      for (const [name, text] of allTexts(table)) {
        expect(text.match(/tavrinel/gi) ?? [], name).toEqual(text.match(/Tavrinel/g) ?? []);
      }
    });

    it('keeps the English texts that it quotes from the views', () => {
      for (const [key, quoted] of QUOTED_ENGLISH) expect(table[key], key).toContain(quoted);
    });

    it('keeps the ellipsis and the star marks of the English texts', () => {
      for (const key of TEXT_KEYS) {
        const value = table[key];
        const english = ENGLISH_TEXTS[key];
        if (typeof value !== 'string' || typeof english !== 'string') continue;
        if (/(\.\.\.|…)$/.test(english)) expect(value, key).toMatch(/[^.…](\.\.\.|…|……)$/);
      }
      expect(table.starred.startsWith('★ ')).toBe(true);
      expect(table.star.startsWith('☆ ')).toBe(true);
    });
  });
});

describe('counted texts', () => {
  const cases: [LanguageCode, number, string][] = [
    ['de', 1, '1 Eintrag'],
    ['de', 2, '2 Einträge'],
    ['de', 0, '0 Einträge'],
    ['fr', 0, '0 élément'],
    ['fr', 1, '1 élément'],
    ['fr', 2, '2 éléments'],
    ['es', 1, '1 elemento'],
    ['es', 3, '3 elementos'],
    ['pt', 1, '1 item'],
    ['pt', 4, '4 itens'],
    ['ru', 1, '1 элемент'],
    ['ru', 3, '3 элемента'],
    ['ru', 5, '5 элементов'],
    ['ru', 11, '11 элементов'],
    ['ru', 21, '21 элемент'],
    ['ru', 22, '22 элемента'],
    ['ru', 112, '112 элементов'],
    ['am', 1, '1 ቅንጥብ'],
    ['am', 6, '6 ቅንጥቦች'],
  ];
  it.each(cases)('%s counts %i clips as "%s"', (code, count, expected) => {
    expect(textTableFor(code).compactFooterClips(count)).toBe(expected);
  });

  it.each([
    ['de', 1, 'um 1 ausgewählten gesperrten Eintrag zu entsperren'],
    ['de', 3, 'um 3 ausgewählte gesperrte Einträge zu entsperren'],
    ['ru', 1, 'разблокировать 1 выбранный заблокированный элемент'],
    ['ru', 2, 'разблокировать 2 выбранных заблокированных элемента'],
    ['ru', 7, 'разблокировать 7 выбранных заблокированных элементов'],
    ['fr', 1, 'déverrouiller 1 élément verrouillé sélectionné'],
    ['fr', 4, 'déverrouiller 4 éléments verrouillés sélectionnés'],
  ] as const)('%s asks to unlock %i clips in agreement', (code, count, expected) => {
    expect(textTableFor(code).unlockSelectedPrompt(count)).toContain(expected);
  });
});

describe('punctuation', () => {
  it('puts a no-break space before French double punctuation and inside guillemets', () => {
    for (const [name, text] of allTexts(TEXT_TABLES.fr)) {
      expect(text, name).not.toMatch(/ [:;?!»]|« |\S[;?!»]|«\S/);
      expect(text, name).not.toMatch(/[^\s\d]:(?!\/)/);
    }
  });

  it('ends Amharic sentences with the Ethiopic full stop and lists with the Ethiopic comma', () => {
    for (const [name, text] of allTexts(TEXT_TABLES.am)) {
      expect(text, name).not.toMatch(/[^.\d]\.$|[^.]\.\s|[\u1200-\u137f],/);
    }
  });
});
