// The History list's query as a reducer: search text, date range, type filter, row limit, and
// the refresh count that asks for the same query again.
import { LIST_LIMIT_STEP, type ClipFilter } from './clipList';

export interface ListQuery {
  searchText: string;
  /** Local calendar dates "YYYY-MM-DD", or empty for no bound. */
  dateFrom: string;
  dateTo: string;
  typeFilter: ClipFilter;
  limit: number;
  /** Raised by every refresh request; the list and the detail are fetched again when it moves. */
  refreshCount: number;
}

export type ListQueryAction =
  | { type: 'search'; text: string }
  | { type: 'dates'; from: string; to: string }
  | { type: 'typeFilter'; filter: ClipFilter }
  | { type: 'loadMore' }
  | { type: 'windowHidden' }
  | { type: 'refresh' };

export function initialListQuery(typeFilter: ClipFilter): ListQuery {
  return { searchText: '', dateFrom: '', dateTo: '', typeFilter, limit: LIST_LIMIT_STEP, refreshCount: 0 };
}

/** A new search or date range starts again from the first page; a hidden window forgets the search. */
export function listQueryReducer(query: ListQuery, action: ListQueryAction): ListQuery {
  switch (action.type) {
    case 'search':
      return { ...query, searchText: action.text, limit: LIST_LIMIT_STEP };
    case 'dates':
      return { ...query, dateFrom: action.from, dateTo: action.to, limit: LIST_LIMIT_STEP };
    case 'typeFilter':
      return action.filter === query.typeFilter ? query : { ...query, typeFilter: action.filter };
    case 'loadMore':
      return { ...query, limit: query.limit + LIST_LIMIT_STEP };
    case 'windowHidden':
      return { ...query, searchText: '', limit: LIST_LIMIT_STEP };
    case 'refresh':
      return { ...query, refreshCount: query.refreshCount + 1 };
  }
}
