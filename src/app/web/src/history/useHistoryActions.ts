// The History view's commands with their busy marks, banners and follow-up list refreshes.
// The row commands (paste, star, lock) keep their identity while the settings they read stay.
import { useCallback, useRef } from 'react';
import {
  activateClip,
  copyTextValue,
  deleteClip,
  getClipDetail,
  pasteClip,
  refreshWindowsHistory,
  setClipLock,
  setFavorite,
  updateDesktopSettings,
} from '../host/commands';
import type { ClipFilter } from '../frame/clipList';
import { useBannerActions, useClipDetail, useClipList, useListQuery, useSettings } from '../frame/pageContexts';
import { settingsUpdateFrom } from '../frame/settingsCopy';
import { StorageKey, writeStored } from '../frame/storage';
import { useBusyRunner } from '../frame/useBusyRunner';
import type { ClipListItem } from '../model/records';
import { TRANSFORM_NAMES, transformText, type TransformId } from './textTransforms';
import { isCutDetail } from './useLongText';

export interface HistoryBusy {
  refreshing: boolean;
  copying: boolean;
  pasting: boolean;
  deleting: boolean;
  favoriteId: number | null;
  lockId: number | null;
}

const IDLE: HistoryBusy = {
  refreshing: false,
  copying: false,
  pasting: false,
  deleting: false,
  favoriteId: null,
  lockId: null,
};

/** Ordinary paste confirmations say "pasted" and are not shown; every other reply is. */
export function pasteReplyToShow(reply: string): string | null {
  return /pasted/i.test(reply) ? null : reply;
}

/** `onPasted` runs after every successful paste and must keep its identity. */
export function useHistoryActions(onPasted: () => void) {
  const { busy, run } = useBusyRunner(IDLE);
  const { showError, showSuccess, clearError } = useBannerActions();
  const { requestListRefresh, dispatch } = useListQuery();
  const { selected, selectClip } = useClipList();
  const { detail, clearDetail } = useClipDetail();
  const { saved, form, setForm, takeReply } = useSettings();
  const keepWindowOpen = saved.keepWindowOpenAfterPaste;
  // Copy and paste both write the clipboard: one of them at a time.
  const transferRunning = useRef(false);

  const oneTransfer = useCallback(
    async (marks: Partial<HistoryBusy>, work: () => Promise<void>) => {
      if (transferRunning.current) return;
      transferRunning.current = true;
      await run(marks, work);
      transferRunning.current = false;
    },
    [run],
  );

  const refreshHistory = useCallback(
    () =>
      run({ refreshing: true }, async () => {
        const reply = await refreshWindowsHistory();
        showSuccess(reply.historyStatus);
        requestListRefresh();
      }),
    [run, showSuccess, requestListRefresh],
  );

  const copyClip = useCallback(
    (id: number) =>
      oneTransfer({ copying: true }, async () => {
        showSuccess(await activateClip(id));
        selectClip(id);
        requestListRefresh();
      }),
    [oneTransfer, showSuccess, selectClip, requestListRefresh],
  );

  const paste = useCallback(
    (id: number, plainTextOnly: boolean) =>
      oneTransfer({ pasting: true }, async () => {
        const shown = pasteReplyToShow(await pasteClip(id, keepWindowOpen, plainTextOnly));
        if (shown === null) clearError();
        else showSuccess(shown);
        selectClip(id);
        onPasted();
        requestListRefresh();
      }),
    [oneTransfer, keepWindowOpen, clearError, showSuccess, selectClip, onPasted, requestListRefresh],
  );

  const toggleFavorite = useCallback(
    (clip: Pick<ClipListItem, 'id' | 'isFavorite'>) =>
      run({ favoriteId: clip.id }, async () => {
        await setFavorite(clip.id, !clip.isFavorite);
        showSuccess(clip.isFavorite ? 'Clip unstarred.' : 'Clip starred.');
        requestListRefresh();
      }),
    [run, showSuccess, requestListRefresh],
  );

  const lockClip = useCallback(
    (id: number) =>
      run({ lockId: id }, async () => {
        showSuccess(await setClipLock(id, true, null));
        requestListRefresh();
      }),
    [run, showSuccess, requestListRefresh],
  );

  const deleteOne = (id: number) =>
    run({ deleting: true }, async () => {
      const wasSelected = selected.get() === id;
      const reply = await deleteClip(id);
      if (wasSelected) {
        selectClip(null);
        clearDetail();
      }
      showSuccess(reply);
      requestListRefresh();
    });

  const transformAndCopy = (id: number, transform: TransformId) =>
    run({}, async () => {
      const loaded =
        detail && detail.id === id && !detail.isLocked && !isCutDetail(detail) ? detail : await getClipDetail(id, true);
      const text = loaded.fullText ?? loaded.textPreview;
      if (!text) {
        showError('No text content found to transform.');
        return;
      }
      await copyTextValue(transformText(transform, text));
      showSuccess(`Text transformed (${TRANSFORM_NAMES[transform]}) and copied to clipboard.`);
      requestListRefresh();
    });

  const changeTypeFilter = (filter: ClipFilter) => {
    dispatch({ type: 'typeFilter', filter });
    writeStored(StorageKey.clipFilter, filter);
    const changed = { ...form, clipFilter: filter };
    setForm(changed);
    updateDesktopSettings(settingsUpdateFrom(changed, null)).then(takeReply, () => undefined);
  };

  return {
    busy,
    refreshHistory,
    copyClip,
    paste,
    toggleFavorite,
    lockClip,
    deleteOne,
    transformAndCopy,
    changeTypeFilter,
  };
}

export type HistoryActions = ReturnType<typeof useHistoryActions>;
