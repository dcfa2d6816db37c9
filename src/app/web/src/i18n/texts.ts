// Looks up the text table of the language in force; a language without a table of its own yet
// is shown in English, so every key always has a text.
import { ENGLISH_TEXTS } from './english';
import type { LanguageCode } from './languages';
import type { TextTable } from './textKeys';

const TEXT_TABLES: Readonly<Partial<Record<LanguageCode, TextTable>>> = {
  en: ENGLISH_TEXTS,
};

export function textTableFor(language: string): TextTable {
  return TEXT_TABLES[language as LanguageCode] ?? ENGLISH_TEXTS;
}
