// The compact popup's own commands: an emoji pasted with its clipboard fallback, a row deleted
// at once without a success text, and the page-side hide to the tray.
import { useCallback } from 'react';
import { deleteClip, pasteText } from '../host/commands';
import { hideWindow } from '../host/framework';
import { useBannerActions, useClipDetail, useClipList, useListQuery } from '../frame/pageContexts';

/** Pastes the emoji into the previous application, else puts it on the clipboard; never fails. */
export async function pasteEmoji(emoji: string): Promise<void> {
  try {
    await pasteText(emoji);
  } catch (error) {
    console.error('Failed to paste emoji:', error);
    try {
      await navigator.clipboard.writeText(emoji);
    } catch (copyError) {
      console.error('Clipboard copy failed:', copyError);
    }
  }
}

export function useCompactActions(onSelectionCleared: () => void) {
  const { showError } = useBannerActions();
  const { requestListRefresh } = useListQuery();
  const { selected, selectClip } = useClipList();
  const { clearDetail } = useClipDetail();

  const deleteRow = useCallback(
    async (id: number) => {
      const wasSelected = selected.get() === id;
      try {
        await deleteClip(id);
      } catch (error) {
        showError(error);
        return;
      }
      if (wasSelected) {
        selectClip(null);
        clearDetail();
        onSelectionCleared();
      }
      requestListRefresh();
    },
    [showError, selected, selectClip, clearDetail, onSelectionCleared, requestListRefresh],
  );

  const hideToTray = useCallback(() => {
    hideWindow().catch(() => undefined);
  }, []);

  return { deleteRow, hideToTray };
}
