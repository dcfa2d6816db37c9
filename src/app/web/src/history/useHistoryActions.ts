// The History view's commands with their busy markers, banners and follow-up list refreshes.
import { useRef, useState } from 'react';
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
import type { Frame } from '../frame/frame';
import { settingsUpdateFrom } from '../frame/settingsCopy';
import { StorageKey, writeStored } from '../frame/storage';
import type { ClipListItem } from '../model/records';
import { TRANSFORM_NAMES, transformText, type TransformId } from './textTransforms';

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

export function useHistoryActions(frame: Frame, onPasted: () => void) {
  const [busy, setBusy] = useState<HistoryBusy>(IDLE);
  const transferRunning = useRef(false);
  const mark = (change: Partial<HistoryBusy>) => setBusy((current) => ({ ...current, ...change }));

  const refreshHistory = async () => {
    mark({ refreshing: true });
    try {
      const reply = await refreshWindowsHistory();
      frame.showSuccess(reply.historyStatus);
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    } finally {
      mark({ refreshing: false });
    }
  };

  const copyClip = async (id: number) => {
    if (transferRunning.current) return;
    transferRunning.current = true;
    mark({ copying: true });
    try {
      frame.showSuccess(await activateClip(id));
      frame.selectClip(id);
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    } finally {
      transferRunning.current = false;
      mark({ copying: false });
    }
  };

  const paste = async (id: number, plainTextOnly: boolean) => {
    if (transferRunning.current) return;
    transferRunning.current = true;
    mark({ pasting: true });
    try {
      const reply = await pasteClip(id, frame.savedSettings.keepWindowOpenAfterPaste, plainTextOnly);
      const shown = pasteReplyToShow(reply);
      if (shown === null) frame.clearError();
      else frame.showSuccess(shown);
      frame.selectClip(id);
      onPasted();
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    } finally {
      transferRunning.current = false;
      mark({ pasting: false });
    }
  };

  const toggleFavorite = async (clip: Pick<ClipListItem, 'id' | 'isFavorite'>) => {
    mark({ favoriteId: clip.id });
    try {
      await setFavorite(clip.id, !clip.isFavorite);
      frame.showSuccess(clip.isFavorite ? 'Clip unstarred.' : 'Clip starred.');
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    } finally {
      mark({ favoriteId: null });
    }
  };

  const lockClip = async (id: number) => {
    mark({ lockId: id });
    try {
      frame.showSuccess(await setClipLock(id, true, null));
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    } finally {
      mark({ lockId: null });
    }
  };

  const deleteOne = async (id: number) => {
    mark({ deleting: true });
    try {
      const reply = await deleteClip(id);
      if (frame.selectedId === id) {
        frame.selectClip(null);
        frame.clearDetail();
      }
      frame.showSuccess(reply);
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    } finally {
      mark({ deleting: false });
    }
  };

  const transformAndCopy = async (id: number, transform: TransformId) => {
    let text: string | null;
    const loaded = frame.detail;
    if (loaded && loaded.id === id && !loaded.isLocked) {
      text = loaded.fullText ?? loaded.textPreview;
    } else {
      try {
        const fresh = await getClipDetail(id);
        text = fresh.fullText ?? fresh.textPreview;
      } catch (error) {
        frame.showError(error);
        return;
      }
    }
    if (!text) {
      frame.showError('No text content found to transform.');
      return;
    }
    try {
      await copyTextValue(transformText(transform, text));
      frame.showSuccess(`Text transformed (${TRANSFORM_NAMES[transform]}) and copied to clipboard.`);
      frame.requestListRefresh();
    } catch (error) {
      frame.showError(error);
    }
  };

  const changeTypeFilter = (filter: ClipFilter) => {
    frame.setTypeFilter(filter);
    writeStored(StorageKey.clipFilter, filter);
    const form = { ...frame.formSettings, clipFilter: filter };
    frame.setFormSettings(form);
    updateDesktopSettings(settingsUpdateFrom(form, null)).then(frame.takeSettingsReply, () => undefined);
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
