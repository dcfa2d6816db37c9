// The list query's reducer: which actions start again from the first page, and what a hidden
// window forgets.
import { describe, expect, it } from 'vitest';
import {
  initialListQuery,
  listQueryReducer,
  type ListQuery,
  type ListQueryAction,
} from '../../../src/app/web/src/frame/listQuery';

const start: ListQuery = { ...initialListQuery('all'), searchText: 'old', dateFrom: '2026-03-01', limit: 600 };

describe('listQueryReducer', () => {
  it.each([
    ['a search starts from the first page', { type: 'search', text: 'new' }, { searchText: 'new', limit: 200 }],
    [
      'dates start from the first page',
      { type: 'dates', from: '', to: '2026-03-05' },
      { dateFrom: '', dateTo: '2026-03-05', limit: 200 },
    ],
    ['a type filter keeps the limit', { type: 'typeFilter', filter: 'url' }, { typeFilter: 'url' }],
    ['more rows raise the limit by 200', { type: 'loadMore' }, { limit: 800 }],
    [
      'a hidden window forgets the search and the limit, not the dates',
      { type: 'windowHidden' },
      { searchText: '', limit: 200 },
    ],
    ['a refresh only moves the refresh count', { type: 'refresh' }, { refreshCount: 1 }],
  ] as Array<[string, ListQueryAction, Partial<ListQuery>]>)('%s', (_name, action, change) => {
    expect(listQueryReducer(start, action)).toEqual({ ...start, ...change });
  });

  it('keeps the same query for the type filter already in force', () => {
    expect(listQueryReducer(start, { type: 'typeFilter', filter: 'all' })).toBe(start);
  });
});
