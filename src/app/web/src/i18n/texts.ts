// Looks up the text table of the language in force; a language without a table of its own yet
// is shown in English, so every key always has a text.
import { AMHARIC_TEXTS } from './amharic';
import { ENGLISH_TEXTS } from './english';
import { FRENCH_TEXTS } from './french';
import { GERMAN_TEXTS } from './german';
import type { LanguageCode } from './languages';
import { PORTUGUESE_TEXTS } from './portuguese';
import { RUSSIAN_TEXTS } from './russian';
import { SPANISH_TEXTS } from './spanish';
import type { TextTable } from './textKeys';

export const TEXT_TABLES: Readonly<Partial<Record<LanguageCode, TextTable>>> = {
  en: ENGLISH_TEXTS,
  de: GERMAN_TEXTS,
  am: AMHARIC_TEXTS,
  fr: FRENCH_TEXTS,
  es: SPANISH_TEXTS,
  pt: PORTUGUESE_TEXTS,
  ru: RUSSIAN_TEXTS,
};

export function textTableFor(language: string): TextTable {
  return TEXT_TABLES[language as LanguageCode] ?? ENGLISH_TEXTS;
}
