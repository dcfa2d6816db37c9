// The list rules of the frame: type filter, kept selection and whether more rows may exist.
import { describe, expect, it } from 'vitest';
import { filterClips, hasMoreToLoad, isClipFilter, keepSelection } from '../../../src/app/web/src/frame/clipList';
import type { BackendStatus } from '../../../src/app/web/src/model/records';
import { clipRow } from './clipRow';

const clips = [
  clipRow(1, { isFavorite: true }),
  clipRow(2, { contentType: 'url' }),
  clipRow(3, { contentType: 'image', isFavorite: true }),
  clipRow(4),
];

describe('filterClips', () => {
  it.each([
    ['all', [1, 2, 3, 4]],
    ['notFavorites', [2, 4]],
    ['favorites', [1, 3]],
    ['url', [2]],
    ['text', [1, 4]],
    ['image', [3]],
  ] as const)('%s keeps %j', (filter, ids) => {
    expect(filterClips(clips, filter).map((item) => item.id)).toEqual(ids);
  });

  it('accepts only the six filter values', () => {
    expect(isClipFilter('favorites')).toBe(true);
    expect(isClipFilter('Favorites')).toBe(false);
    expect(isClipFilter('')).toBe(false);
  });
});

describe('keepSelection', () => {
  it('keeps a listed clip, else takes the first, else none', () => {
    expect(keepSelection(3, clips)).toBe(3);
    expect(keepSelection(99, clips)).toBe(1);
    expect(keepSelection(null, clips)).toBe(1);
    expect(keepSelection(3, [])).toBeNull();
  });
});

describe('hasMoreToLoad', () => {
  const status = { totalClips: 500 } as BackendStatus;
  const base = { searchText: '', dateFrom: '', dateTo: '', filter: 'all' as const, limit: 200, status };
  it.each([
    ['a search with a full page', { searchText: 'a', clipCount: 200 }, true],
    ['a search with a short page', { searchText: 'a', clipCount: 120 }, false],
    ['a date with a full page', { dateFrom: '2026-03-05', clipCount: 200 }, true],
    ['a type filter with a full page', { filter: 'url' as const, clipCount: 200 }, true],
    ['no narrowing, fewer listed than stored', { clipCount: 200 }, true],
    ['no narrowing, all listed', { clipCount: 500, limit: 600 }, false],
    ['no status yet, a full page', { status: null, clipCount: 200 }, true],
    ['no status yet, a short page', { status: null, clipCount: 12 }, false],
  ])('%s', (_name, change, expected) => {
    expect(hasMoreToLoad({ ...base, ...change })).toBe(expected);
  });
});
