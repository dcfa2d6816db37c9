// Owns the History list: the clips and backend status of the last refresh, the shown clips of
// the type filter, the selection that follows them, and the loading marks.
import { useCallback, useDeferredValue, useLayoutEffect, useMemo, useState } from 'react';
import type { BackendStatus, ClipListItem } from '../model/records';
import { filterClips, hasMoreToLoad, keepSelection } from './clipList';
import type { BackendStatusState, ClipListState, ListQueryState } from './pageContexts';
import type { Banners } from './useBanners';
import { useHistoryRefresh } from './useHistoryRefresh';
import { createValueStore } from './valueStore';

export function useClipListState(
  listQuery: ListQueryState,
  windowShown: boolean,
  banners: Pick<Banners, 'showError' | 'errorMark' | 'clearErrorSince'>,
): { list: ClipListState; backend: BackendStatusState } {
  const { query, dispatch } = listQuery;
  const { showError, errorMark, clearErrorSince } = banners;
  const deferredSearch = useDeferredValue(query.searchText);
  const [clips, setClips] = useState<ClipListItem[]>([]);
  const [status, setStatus] = useState<BackendStatus | null>(null);
  const [selected] = useState(() => createValueStore<number | null>(null));
  const [initialLoading, setInitialLoading] = useState(true);
  const [loadingMore, setLoadingMore] = useState(false);

  const shownClips = useMemo(() => filterClips(clips, query.typeFilter), [clips, query.typeFilter]);

  // Each new shown list keeps the selected clip while it is shown, else selects the first row.
  // Before the new list is drawn; the selection's followers draw again at once.
  useLayoutEffect(() => selected.set(keepSelection(selected.get(), shownClips)), [selected, shownClips]);

  const listed = useCallback(
    (reply: BackendStatus, listedClips: ClipListItem[], mark: number) => {
      setStatus(reply);
      setClips(listedClips);
      clearErrorSince(mark);
    },
    [clearErrorSince],
  );
  const ended = useCallback(() => {
    setInitialLoading(false);
    setLoadingMore(false);
  }, []);
  useHistoryRefresh(
    {
      limit: query.limit,
      search: deferredSearch,
      dateFrom: query.dateFrom,
      dateTo: query.dateTo,
      windowShown,
      refreshCount: query.refreshCount,
    },
    { errorMark, listed, failed: showError, ended },
  );

  const loadMore = useCallback(() => {
    setLoadingMore(true);
    dispatch({ type: 'loadMore' });
  }, [dispatch]);

  const moreToLoad = hasMoreToLoad({
    searchText: query.searchText,
    dateFrom: query.dateFrom,
    dateTo: query.dateTo,
    filter: query.typeFilter,
    clipCount: clips.length,
    limit: query.limit,
    status,
  });

  const list = useMemo(
    () => ({
      clips,
      shownClips,
      selected,
      selectClip: selected.set,
      initialLoading,
      loadingMore,
      moreToLoad,
      loadMore,
    }),
    [clips, shownClips, selected, initialLoading, loadingMore, moreToLoad, loadMore],
  );
  const backend = useMemo(() => ({ status }), [status]);
  return { list, backend };
}
