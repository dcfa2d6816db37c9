// Owns the list query: its reducer, and refresh requests that may wait a while, where a later
// request replaces a waiting one.
import { useCallback, useEffect, useMemo, useReducer, useRef } from 'react';
import type { ClipFilter } from './clipList';
import { initialListQuery, listQueryReducer } from './listQuery';
import type { ListQueryState } from './pageContexts';

export function useListQueryState(initialFilter: () => ClipFilter): ListQueryState {
  const [query, dispatch] = useReducer(listQueryReducer, undefined, () => initialListQuery(initialFilter()));
  const waitingRefresh = useRef<number | undefined>(undefined);

  const requestListRefresh = useCallback((delayMs?: number) => {
    window.clearTimeout(waitingRefresh.current);
    waitingRefresh.current = undefined;
    if (!delayMs) {
      dispatch({ type: 'refresh' });
      return;
    }
    waitingRefresh.current = window.setTimeout(() => {
      waitingRefresh.current = undefined;
      dispatch({ type: 'refresh' });
    }, delayMs);
  }, []);

  useEffect(() => () => window.clearTimeout(waitingRefresh.current), []);

  return useMemo(() => ({ query, dispatch, requestListRefresh }), [query, requestListRefresh]);
}
