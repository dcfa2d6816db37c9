// Text tables loaded on demand: each language's file yields its whole table, and a switch keeps
// the texts on screen until the new table has arrived, then shows it at once.
import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useTextTable } from '../../../src/app/web/src/frame/useTextTable';
import { LANGUAGE_CODES, type LanguageCode } from '../../../src/app/web/src/i18n/languages';
import { loadTextTable, loadedTextTable } from '../../../src/app/web/src/i18n/textLoader';
import { TEXT_TABLES } from '../../../src/app/web/src/i18n/texts';

describe('useTextTable', () => {
  it('keeps the shown language and texts until the chosen table has loaded', async () => {
    const seen: string[] = [];
    const { result, rerender } = renderHook(
      ({ language }: { language: LanguageCode }) => {
        const shown = useTextTable(language);
        seen.push(`${shown.language}:${shown.texts.tabHistory}`);
        return shown;
      },
      { initialProps: { language: 'en' as LanguageCode } },
    );
    expect(result.current.texts).toBe(TEXT_TABLES.en);
    expect(loadedTextTable('ko')).toBeUndefined();

    act(() => rerender({ language: 'ko' }));
    expect(result.current).toEqual({ language: 'en', texts: TEXT_TABLES.en });
    await waitFor(() => expect(result.current.language).toBe('ko'));
    expect(result.current.texts).toBe(TEXT_TABLES.ko);
    // Only the two tables were ever drawn, English before Korean.
    expect([...new Set(seen)]).toEqual([`en:${TEXT_TABLES.en.tabHistory}`, `ko:${TEXT_TABLES.ko.tabHistory}`]);

    // A table loaded once is shown in the same render.
    act(() => rerender({ language: 'en' }));
    expect(result.current).toEqual({ language: 'en', texts: TEXT_TABLES.en });
    act(() => rerender({ language: 'ko' }));
    expect(result.current).toEqual({ language: 'ko', texts: TEXT_TABLES.ko });
  });

  it('shows a table already loaded from the first render', async () => {
    await loadTextTable('hi');
    const { result } = renderHook(() => useTextTable('hi'));
    expect(result.current).toEqual({ language: 'hi', texts: TEXT_TABLES.hi });
  });
});

describe('loadTextTable', () => {
  it.each(LANGUAGE_CODES.map((code) => [code]))('loads the whole %s table and keeps it', async (code) => {
    const table = await loadTextTable(code);
    expect(table).toBe(TEXT_TABLES[code]);
    expect(loadedTextTable(code)).toBe(table);
  });
});
