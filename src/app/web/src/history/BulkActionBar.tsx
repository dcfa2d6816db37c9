// The bar of bulk actions above the table while selection mode is on. It keeps one row in the
// narrowest window: the favourite, lock, unlock and delete actions are icons named by their
// labels, and the other labels may break between words.
import type { RefObject } from 'react';
import { useBannerActions, useTexts } from '../frame/pageContexts';
import { LockIcon, TrashIcon, UnlockIcon } from './icons';
import { bulkBarLabels, mergeIds } from './selectionRules';
import type { BulkActions } from './useBulkActions';
import { useChosenRows, type SelectionMode } from './useSelectionMode';

interface BulkActionBarProps {
  selection: SelectionMode;
  bulk: BulkActions;
  shownCount: number;
  deleteButtonRef: RefObject<HTMLButtonElement | null>;
  onUnlock: () => void;
  onDelete: () => void;
}

export function BulkActionBar({
  selection,
  bulk,
  shownCount,
  deleteButtonRef,
  onUnlock,
  onDelete,
}: BulkActionBarProps) {
  const { texts } = useTexts();
  const { showError } = useBannerActions();
  const rows = useChosenRows(selection);
  const labels = bulkBarLabels(rows, texts);
  const busy = bulk.running;
  const none = rows.rows.length === 0;
  const ids = (list: typeof rows.rows) => list.map((clip) => clip.id);

  const mergeAndPaste = async () => {
    const merged = mergeIds(rows);
    if (merged.length === 0) {
      showError('Please select at least one text or URL clip to merge and paste.');
      return;
    }
    if (await bulk.mergeAndPaste(merged)) selection.end();
  };

  return (
    <div className="bulk-action-bar" role="toolbar" aria-label="Bulk actions">
      <span className="bulk-count">{labels.count}</span>
      <button
        type="button"
        className="toolbar-button"
        disabled={busy || shownCount === 0}
        onClick={selection.chooseAll}
      >
        {texts.selectAll}
      </button>
      <button
        type="button"
        className="icon-button bulk-star"
        title={labels.favorite}
        aria-label={labels.favorite}
        disabled={busy || none}
        onClick={() => void bulk.favorite(ids(rows.rows), !rows.allFavorites)}
      >
        {rows.allFavorites ? '★' : '☆'}
      </button>
      {labels.lock && (
        <button
          type="button"
          className="icon-button bulk-lock"
          title={labels.lock}
          aria-label={labels.lock}
          disabled={busy}
          onClick={() => void bulk.lock(ids(rows.unlocked))}
        >
          <LockIcon />
        </button>
      )}
      {labels.unlock && (
        <button
          type="button"
          className="icon-button bulk-unlock"
          title={labels.unlock}
          aria-label={labels.unlock}
          disabled={busy}
          onClick={onUnlock}
        >
          <UnlockIcon />
        </button>
      )}
      <button
        ref={deleteButtonRef}
        type="button"
        className="icon-button"
        title="Delete selected clips"
        aria-label="Delete selected clips"
        disabled={busy || none}
        onClick={onDelete}
      >
        <TrashIcon />
      </button>
      <button
        type="button"
        className="primary-button"
        disabled={busy || !rows.rows.some((clip) => clip.contentType !== 'image')}
        onClick={() => void mergeAndPaste()}
      >
        {texts.mergeAndPaste}
      </button>
      <button type="button" className="toolbar-button" disabled={busy} onClick={selection.end}>
        Done
      </button>
    </div>
  );
}
