// The delete confirmation popover beside its anchor: title, message, Cancel and Delete.
import { useRef } from 'react';
import { useDismiss } from './useDismiss';

export interface DeleteConfirmTarget {
  kind: 'single' | 'bulk';
  clipIds: number[];
  title: string;
  message: string;
  left: number;
  top: number;
}

interface DeletePopoverProps {
  target: DeleteConfirmTarget;
  busy: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

export function DeletePopover({ target, busy, onCancel, onConfirm }: DeletePopoverProps) {
  const panel = useRef<HTMLDivElement>(null);
  useDismiss(true, [panel], onCancel);
  return (
    <div
      ref={panel}
      className="delete-confirm-popover"
      role="dialog"
      aria-modal="false"
      aria-label={target.title}
      style={{ left: target.left, top: target.top }}
    >
      <strong className="popover-title">{target.title}</strong>
      <p className="popover-message">{target.message}</p>
      <div className="popover-actions">
        <button type="button" className="toolbar-button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="danger-button" disabled={busy} onClick={onConfirm}>
          Delete
        </button>
      </div>
    </div>
  );
}
