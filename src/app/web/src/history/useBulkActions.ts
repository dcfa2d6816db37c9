// The bulk actions of selection mode. Each sends its commands all at once and holds the one
// bulk marker until every command has settled; the first failure goes to the error banner and
// no list refresh follows it.
import { useCallback, useState } from 'react';
import { deleteClip, pasteMultipleClips, setClipLock, setFavorite, unlockClipsBiometric } from '../host/commands';
import { useBannerActions, useClipDetail, useClipList, useListQuery, useSettings } from '../frame/pageContexts';
import { pasteReplyToShow } from './useHistoryActions';

/** Waits for every call; throws the first failure once all have settled. */
async function allSettled(calls: Array<Promise<unknown>>): Promise<void> {
  const outcomes = await Promise.allSettled(calls);
  const failed = outcomes.find((outcome) => outcome.status === 'rejected');
  if (failed) throw failed.reason;
}

export function useBulkActions() {
  const [running, setRunning] = useState(false);
  const { showError, showSuccess, clearError } = useBannerActions();
  const { requestListRefresh } = useListQuery();
  const { selected, selectClip } = useClipList();
  const { clearDetail } = useClipDetail();
  const keepWindowOpen = useSettings().saved.keepWindowOpenAfterPaste;

  /** Resolves true when the work finished without a failure. */
  const bulk = useCallback(
    async (work: () => Promise<void>) => {
      setRunning(true);
      try {
        await work();
        return true;
      } catch (error) {
        showError(error);
        return false;
      } finally {
        setRunning(false);
      }
    },
    [showError],
  );

  const favorite = (ids: number[], isFavorite: boolean) =>
    bulk(async () => {
      await allSettled(ids.map((id) => setFavorite(id, isFavorite)));
      showSuccess(`${ids.length} clips ${isFavorite ? 'starred' : 'unstarred'}.`);
      requestListRefresh();
    });

  const lock = (ids: number[]) =>
    bulk(async () => {
      await allSettled(ids.map((id) => setClipLock(id, true, null)));
      showSuccess(`${ids.length} clips locked.`);
      requestListRefresh();
    });

  const unlockWithPassword = (ids: number[], password: string) =>
    bulk(async () => {
      await allSettled(ids.map((id) => setClipLock(id, false, password)));
      showSuccess(`${ids.length} clips unlocked.`);
      requestListRefresh();
    });

  const unlockWithBiometric = (ids: number[]) =>
    bulk(async () => {
      showSuccess(await unlockClipsBiometric(ids));
      requestListRefresh();
    });

  const mergeAndPaste = (ids: number[]) =>
    bulk(async () => {
      const shown = pasteReplyToShow(await pasteMultipleClips(ids, keepWindowOpen));
      if (shown === null) clearError();
      else showSuccess(shown);
    });

  const remove = (ids: number[]) =>
    bulk(async () => {
      const selectedId = selected.get();
      await allSettled(ids.map((id) => deleteClip(id)));
      if (selectedId !== null && ids.includes(selectedId)) {
        selectClip(null);
        clearDetail();
      }
      showSuccess(`${ids.length} clips deleted.`);
      requestListRefresh();
    });

  return { running, favorite, lock, unlockWithPassword, unlockWithBiometric, mergeAndPaste, remove };
}

export type BulkActions = ReturnType<typeof useBulkActions>;
