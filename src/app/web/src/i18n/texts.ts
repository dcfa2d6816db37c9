// Looks up the text table of the language in force; a language without a table of its own yet
// is shown in English, so every key always has a text.
import { ARABIC_TEXTS } from './arabic';
import { CHINESE_TEXTS } from './chinese';
import { ENGLISH_TEXTS } from './english';
import { HINDI_TEXTS } from './hindi';
import { JAPANESE_TEXTS } from './japanese';
import { KOREAN_TEXTS } from './korean';
import type { LanguageCode } from './languages';
import type { TextTable } from './textKeys';

const TEXT_TABLES: Readonly<Partial<Record<LanguageCode, TextTable>>> = {
  en: ENGLISH_TEXTS,
  zh: CHINESE_TEXTS,
  ja: JAPANESE_TEXTS,
  ko: KOREAN_TEXTS,
  ar: ARABIC_TEXTS,
  hi: HINDI_TEXTS,
};

export function textTableFor(language: string): TextTable {
  return TEXT_TABLES[language as LanguageCode] ?? ENGLISH_TEXTS;
}
