// The texts in force for the language asked for: until that language's table has loaded, the
// page keeps the language and texts it shows, so that a switch never flashes other texts.
import { useEffect, useState } from 'react';
import { ENGLISH_TEXTS } from '../i18n/english';
import type { LanguageCode } from '../i18n/languages';
import { loadTextTable, loadedTextTable } from '../i18n/textLoader';
import type { TextTable } from '../i18n/textKeys';

export interface ShownTexts {
  language: LanguageCode;
  texts: TextTable;
}

export function useTextTable(language: LanguageCode): ShownTexts {
  const [shown, setShown] = useState<ShownTexts>(() => {
    const ready = loadedTextTable(language);
    return ready ? { language, texts: ready } : { language: 'en', texts: ENGLISH_TEXTS };
  });
  const ready = loadedTextTable(language);
  if (ready && (shown.language !== language || shown.texts !== ready)) setShown({ language, texts: ready });
  useEffect(() => {
    if (loadedTextTable(language)) return undefined;
    let current = true;
    void loadTextTable(language).then((texts) => {
      if (current) setShown({ language, texts });
    });
    return () => {
      current = false;
    };
  }, [language]);
  return shown;
}
