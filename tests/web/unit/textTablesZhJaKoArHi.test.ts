// The Chinese, Japanese, Korean, Arabic and Hindi tables: every key in table order, templates
// that show their values, the product name kept, the script's own punctuation, Arabic counts.
import { describe, expect, it } from 'vitest';
import { ARABIC_TEXTS } from '../../../src/app/web/src/i18n/arabic';
import { CHINESE_TEXTS } from '../../../src/app/web/src/i18n/chinese';
import { ENGLISH_TEXTS } from '../../../src/app/web/src/i18n/english';
import { HINDI_TEXTS } from '../../../src/app/web/src/i18n/hindi';
import { JAPANESE_TEXTS } from '../../../src/app/web/src/i18n/japanese';
import { KOREAN_TEXTS } from '../../../src/app/web/src/i18n/korean';
import { TEXT_KEYS, type TextTable } from '../../../src/app/web/src/i18n/textKeys';
import { textTableFor } from '../../../src/app/web/src/i18n/texts';

const TABLES: [string, TextTable][] = [
  ['zh', CHINESE_TEXTS],
  ['ja', JAPANESE_TEXTS],
  ['ko', KOREAN_TEXTS],
  ['ar', ARABIC_TEXTS],
  ['hi', HINDI_TEXTS],
];

// Every text of a table, templates rendered with values that cannot occur by chance.
function allTexts(t: TextTable): Record<string, string> {
  const texts: Record<string, string> = {};
  for (const key of TEXT_KEYS) {
    const value = t[key];
    if (typeof value === 'string') texts[key] = value;
  }
  return {
    ...texts,
    selectedOf: t.selectedOf(4817, 9263),
    shownOf: t.shownOf(4817, 9263),
    shownCount: t.shownCount(4817),
    loadMore: t.loadMore(200),
    selected: t.selected(4817),
    masterPasswordHintStored: t.masterPasswordHint1(true),
    masterPasswordHint1: t.masterPasswordHint1(false),
    unlockClipPromptImage: t.unlockClipPrompt(true),
    unlockClipPrompt: t.unlockClipPrompt(false),
    unlockSelectedPrompt: t.unlockSelectedPrompt(4817),
    footerSettingsOn: t.footerSettings(true),
    footerSettings: t.footerSettings(false),
    footerAbout: t.footerAbout('3.14.15'),
    compactFooterClips: t.compactFooterClips(4817),
  };
}

describe.each(TABLES)('%s text table', (code, table) => {
  const texts = allTexts(table);
  const english = allTexts(ENGLISH_TEXTS);

  it('is the table in force for its code and holds every key in table order', () => {
    expect(textTableFor(code)).toBe(table);
    expect(Object.keys(table)).toEqual([...TEXT_KEYS]);
  });

  it('gives every text a translation and keeps the texts that stay English', () => {
    const keptEnglish = new Set(['windowsHello', 'footerAbout']);
    for (const [key, text] of Object.entries(texts)) {
      expect(text.trim(), key).not.toBe('');
      if (!keptEnglish.has(key)) expect(text, key).not.toBe(english[key]);
    }
    expect(texts.footerAbout).toBe('Tavrinel v3.14.15');
  });

  it('shows every template value and tells the two forms of a yes/no template apart', () => {
    for (const key of ['selectedOf', 'shownOf']) {
      expect(texts[key], key).toContain('4817');
      expect(texts[key], key).toContain('9263');
    }
    for (const key of ['shownCount', 'selected', 'unlockSelectedPrompt', 'compactFooterClips']) {
      expect(texts[key], key).toContain('4817');
    }
    expect(texts.loadMore).toContain('200');
    expect(texts.masterPasswordHintStored).not.toBe(texts.masterPasswordHint1);
    expect(texts.unlockClipPromptImage).not.toBe(texts.unlockClipPrompt);
    expect(texts.footerSettingsOn).not.toBe(texts.footerSettings);
  });

  it('writes the product name as in English wherever English has it', () => {
    for (const [key, text] of Object.entries(english)) {
      if (text.includes('Tavrinel')) expect(texts[key], key).toContain('Tavrinel');
    }
  });
});

describe('punctuation of the script', () => {
  // Latin punctuation is allowed only inside Latin tokens such as "Win+V", "Wi-Fi" or an address.
  it.each([
    ['zh', CHINESE_TEXTS],
    ['ja', JAPANESE_TEXTS],
  ] as const)('%s uses full-width commas, colons, brackets and ellipses', (_code, table) => {
    for (const [key, text] of Object.entries(allTexts(table))) {
      expect(text.replace(/\d\.\d|[a-z]\.[a-z]/g, ''), key).not.toMatch(/[,:;!?()]|\.{1,3}/);
    }
  });

  it('Arabic uses the Arabic comma, semicolon and question mark', () => {
    for (const [key, text] of Object.entries(allTexts(ARABIC_TEXTS))) {
      expect(text, key).not.toMatch(/[,;?]/);
    }
    expect(ARABIC_TEXTS.aboutContactDesc).toContain('؟');
  });
});

describe('Arabic counts', () => {
  it.each([
    [0, 'لا توجد مقاطع'],
    [1, 'مقطع واحد'],
    [2, 'مقطعان'],
    [3, '3 مقاطع'],
    [10, '10 مقاطع'],
    [11, '11 مقطعًا'],
    [99, '99 مقطعًا'],
    [100, '100 مقطع'],
    [102, '102 مقطع'],
    [103, '103 مقاطع'],
    [5000, '5000 مقطع'],
  ])('%i clips read "%s"', (count, text) => {
    expect(ARABIC_TEXTS.compactFooterClips(count)).toBe(text);
  });

  it('counts the selected and the locked clips with the same forms', () => {
    expect(ARABIC_TEXTS.selected(2)).toBe('مقطعان محددان');
    expect(ARABIC_TEXTS.selected(25)).toBe('25 مقطعًا محددًا');
    expect(ARABIC_TEXTS.unlockSelectedPrompt(1)).toContain('المقطع المقفل المحدد');
    expect(ARABIC_TEXTS.unlockSelectedPrompt(4)).toContain('4 مقاطع مقفلة محددة');
  });
});
