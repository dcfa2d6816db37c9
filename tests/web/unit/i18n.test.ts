// Text tables: the keys in order, the English templates and the fallback to English.
import { describe, expect, it } from 'vitest';
import { ENGLISH_TEXTS } from '../../../src/app/web/src/i18n/english';
import { JAPANESE_TEXTS } from '../../../src/app/web/src/i18n/japanese';
import { LANGUAGE_OPTIONS, isLanguageCode } from '../../../src/app/web/src/i18n/languages';
import { TEXT_KEYS } from '../../../src/app/web/src/i18n/textKeys';
import { textTableFor } from '../../../src/app/web/src/i18n/texts';

describe('English text table', () => {
  it('holds the 200 keys and the six of texts the views wrote in English, in table order', () => {
    expect(TEXT_KEYS).toHaveLength(206);
    expect(new Set(TEXT_KEYS).size).toBe(206);
    expect(TEXT_KEYS.slice(200)).toEqual([
      'currentMasterPassword',
      'enterCurrentMasterPassword',
      'aboutEmail',
      'aboutWebsite',
      'aboutNotesDesc',
      'aboutShotsDesc',
    ]);
    expect(Object.keys(ENGLISH_TEXTS)).toEqual([...TEXT_KEYS]);
  });

  it('fills in the template values', () => {
    const t = ENGLISH_TEXTS;
    expect(t.selectedOf(2, 5)).toBe('Selected 2 of 5');
    expect(t.shownOf(3, 10)).toBe('3 of 10 shown');
    expect(t.shownCount(4)).toBe('4 shown');
    expect(t.loadMore(200)).toBe('Load more (200)');
    expect(t.selected(3)).toBe('3 selected');
    expect(t.unlockClipPrompt(true)).toBe('Enter the Tavrinel master password to reveal and use this image.');
    expect(t.unlockClipPrompt(false)).toBe('Enter the Tavrinel master password to reveal and use this clip.');
    expect(t.unlockSelectedPrompt(2)).toBe('Enter the master password to unlock 2 selected locked clips.');
    expect(t.footerSettings(true)).toBe('Background mode is enabled');
    expect(t.footerSettings(false)).toBe('Background mode is disabled');
    expect(t.footerAbout('0.1.21')).toBe('Tavrinel v0.1.21');
    expect(t.compactFooterClips(9)).toBe('9 clips');
    expect(t.masterPasswordHint1(true)).toMatch(/^A master password is already stored\./);
    expect(t.masterPasswordHint1(false)).toMatch(/^Sensitive clip protection needs a master password/);
  });

  it('gives every fixed key a non-empty text', () => {
    for (const key of TEXT_KEYS) {
      const value = ENGLISH_TEXTS[key];
      if (typeof value === 'string') expect(value, key).not.toBe('');
    }
    expect(ENGLISH_TEXTS.syncLoading).toBe('Loading\u2026');
    expect(ENGLISH_TEXTS.starred).toBe('★ Starred');
  });
});

describe('languages', () => {
  it('lists the twelve languages in order with native labels', () => {
    expect(LANGUAGE_OPTIONS.map((option) => option.code)).toEqual([
      'en',
      'de',
      'am',
      'fr',
      'es',
      'pt',
      'ru',
      'zh',
      'ja',
      'ko',
      'ar',
      'hi',
    ]);
    expect(LANGUAGE_OPTIONS.find((option) => option.code === 'pt')?.nativeLabel).toBe('Português (Brasil)');
  });

  it.each([
    ['en', true],
    ['pt', true],
    ['pt-BR', false],
    ['DE', false],
    ['', false],
    [null, false],
  ])('accepts %s as a language code: %s', (code, expected) => {
    expect(isLanguageCode(code)).toBe(expected);
  });

  it('shows the table of a known code and English for an unknown code', () => {
    expect(textTableFor('en')).toBe(ENGLISH_TEXTS);
    expect(textTableFor('ja')).toBe(JAPANESE_TEXTS);
    expect(textTableFor('xx').loadMore(200)).toBe('Load more (200)');
  });
});
