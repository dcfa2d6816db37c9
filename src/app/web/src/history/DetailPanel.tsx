// The panel beside the clip table: the loaded detail's preview text and its delete action,
// or the empty-state text while no detail is loaded.
import type { RefObject } from 'react';
import { useClipDetail, useClipList, useTexts } from '../frame/pageContexts';
import { TrashIcon } from './icons';

interface DetailPanelProps {
  deleting: boolean;
  deleteButtonRef: RefObject<HTMLButtonElement | null>;
  onDelete: (id: number) => void;
}

export function DetailPanel({ deleting, deleteButtonRef, onDelete }: DetailPanelProps) {
  const { texts } = useTexts();
  const { detail } = useClipDetail();
  const historyEmpty = useClipList().clips.length === 0;
  return (
    <aside className="detail-panel">
      <div className="panel-head">
        <h2>Preview</h2>
      </div>
      {detail ? (
        <>
          <div className="detail-actions">
            <button
              ref={deleteButtonRef}
              type="button"
              className="icon-button"
              title="Delete this clip from Tavrinel history"
              aria-label="Delete this clip from Tavrinel history"
              disabled={deleting}
              onClick={() => onDelete(detail.id)}
            >
              <TrashIcon />
            </button>
          </div>
          <div className="detail-preview">{detail.isLocked ? texts.lockedClipTitle : detail.textPreview}</div>
        </>
      ) : (
        <p className="empty-text">
          {historyEmpty ? texts.emptyHistory : 'Select a row to inspect the full clipboard item.'}
        </p>
      )}
    </aside>
  );
}
