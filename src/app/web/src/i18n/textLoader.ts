// The text tables as the page loads them: English is part of the page script; every other
// table is a file of its own, fetched the first time its language is put in force and kept.
import { ENGLISH_TEXTS } from './english';
import type { LanguageCode } from './languages';
import type { TextTable } from './textKeys';

const LOADERS: Readonly<Record<Exclude<LanguageCode, 'en'>, () => Promise<TextTable>>> = {
  de: () => import('./german').then((table) => table.GERMAN_TEXTS),
  am: () => import('./amharic').then((table) => table.AMHARIC_TEXTS),
  fr: () => import('./french').then((table) => table.FRENCH_TEXTS),
  es: () => import('./spanish').then((table) => table.SPANISH_TEXTS),
  pt: () => import('./portuguese').then((table) => table.PORTUGUESE_TEXTS),
  ru: () => import('./russian').then((table) => table.RUSSIAN_TEXTS),
  zh: () => import('./chinese').then((table) => table.CHINESE_TEXTS),
  ja: () => import('./japanese').then((table) => table.JAPANESE_TEXTS),
  ko: () => import('./korean').then((table) => table.KOREAN_TEXTS),
  ar: () => import('./arabic').then((table) => table.ARABIC_TEXTS),
  hi: () => import('./hindi').then((table) => table.HINDI_TEXTS),
};

const loaded = new Map<LanguageCode, TextTable>([['en', ENGLISH_TEXTS]]);

/** The table of `code` once it has been loaded. */
export function loadedTextTable(code: LanguageCode): TextTable | undefined {
  return loaded.get(code);
}

/** The table of `code`, loaded once; English when its file cannot be loaded. */
export function loadTextTable(code: LanguageCode): Promise<TextTable> {
  const ready = loaded.get(code);
  if (ready) return Promise.resolve(ready);
  return LOADERS[code as Exclude<LanguageCode, 'en'>]().then(
    (table) => {
      loaded.set(code, table);
      return table;
    },
    () => ENGLISH_TEXTS,
  );
}
