// The History view's delete popover: opened for the detail panel's clip or for the chosen rows,
// anchored at the table row when one clip is concerned, closed by a new selection or a hidden
// window; its confirmation deletes.
import { useState, type RefObject } from 'react';
import { useClipList, useWindowState } from '../frame/pageContexts';
import { useStoreChange } from '../frame/valueStore';
import type { DeleteConfirmTarget } from './DeletePopover';
import { deletePopoverPosition } from './placement';
import type { BulkActions } from './useBulkActions';
import type { HistoryActions } from './useHistoryActions';
import { useResetOnChange } from './useResetOnChange';
import type { SelectionMode } from './useSelectionMode';

interface DeleteAnchors {
  /** The table's scroller, which holds the rows. */
  tableArea: RefObject<HTMLDivElement | null>;
  /** The detail panel's delete button. */
  deleteButton: RefObject<HTMLButtonElement | null>;
  /** The bulk action bar's delete button. */
  bulkDeleteButton: RefObject<HTMLButtonElement | null>;
}

interface DeleteParts {
  selection: SelectionMode;
  actions: HistoryActions;
  bulk: BulkActions;
  endSelectionMode: () => void;
}

function popoverPosition(anchor: Element | null | undefined) {
  const box = anchor?.getBoundingClientRect();
  return deletePopoverPosition(
    box ? { left: box.left, top: box.top, right: box.right, height: box.height } : null,
    window.innerWidth,
    window.innerHeight,
  );
}

export function useDeleteConfirm(anchors: DeleteAnchors, parts: DeleteParts) {
  const { tableArea, deleteButton, bulkDeleteButton } = anchors;
  const { selection, actions, bulk, endSelectionMode } = parts;
  const { shown: windowShown } = useWindowState();
  const { selected } = useClipList();
  const [target, setTarget] = useState<DeleteConfirmTarget | null>(null);

  useStoreChange(selected, () => setTarget(null));
  useResetOnChange(windowShown, (shown) => {
    if (!shown) setTarget(null);
  });

  const rowElement = (id: number) => tableArea.current?.querySelector(`[data-clip-row="${id}"]`);

  const openSingle = (id: number) => {
    setTarget({
      kind: 'single',
      clipIds: [id],
      title: 'Delete Clip',
      message: 'Delete this clip from Tavrinel history?',
      ...popoverPosition(rowElement(id) ?? deleteButton.current),
    });
  };

  const openBulk = () => {
    const ids = selection.currentRows().rows.map((clip) => clip.id);
    if (ids.length === 0) return;
    const anchor = ids.length === 1 ? rowElement(ids[0]) : bulkDeleteButton.current;
    setTarget({
      kind: 'bulk',
      clipIds: ids,
      title: 'Delete Selected Clips',
      message: `Delete ${ids.length} selected clips?`,
      ...popoverPosition(anchor ?? bulkDeleteButton.current),
    });
  };

  const confirm = async () => {
    const confirmed = target;
    setTarget(null);
    if (!confirmed) return;
    if (confirmed.kind === 'single') void actions.deleteOne(confirmed.clipIds[0]);
    else if (await bulk.remove(confirmed.clipIds)) endSelectionMode();
  };

  const busy = target?.kind === 'bulk' ? bulk.running : actions.busy.deleting;
  return { target, busy, openSingle, openBulk, confirm, cancel: () => setTarget(null) };
}
