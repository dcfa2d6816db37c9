// Looks up the text table of the language in force; a code without a table is shown in
// English, so every key always has a text.
import { AMHARIC_TEXTS } from './amharic';
import { ARABIC_TEXTS } from './arabic';
import { CHINESE_TEXTS } from './chinese';
import { ENGLISH_TEXTS } from './english';
import { FRENCH_TEXTS } from './french';
import { GERMAN_TEXTS } from './german';
import { HINDI_TEXTS } from './hindi';
import { JAPANESE_TEXTS } from './japanese';
import { KOREAN_TEXTS } from './korean';
import type { LanguageCode } from './languages';
import { PORTUGUESE_TEXTS } from './portuguese';
import { RUSSIAN_TEXTS } from './russian';
import { SPANISH_TEXTS } from './spanish';
import type { TextTable } from './textKeys';

export const TEXT_TABLES: Readonly<Record<LanguageCode, TextTable>> = {
  en: ENGLISH_TEXTS,
  de: GERMAN_TEXTS,
  am: AMHARIC_TEXTS,
  fr: FRENCH_TEXTS,
  es: SPANISH_TEXTS,
  pt: PORTUGUESE_TEXTS,
  ru: RUSSIAN_TEXTS,
  zh: CHINESE_TEXTS,
  ja: JAPANESE_TEXTS,
  ko: KOREAN_TEXTS,
  ar: ARABIC_TEXTS,
  hi: HINDI_TEXTS,
};

export function textTableFor(language: string): TextTable {
  return TEXT_TABLES[language as LanguageCode] ?? ENGLISH_TEXTS;
}
