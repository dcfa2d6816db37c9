// A modal dialog over a dimmed backdrop: a mouse press on the backdrop outside the panel and
// Escape dismiss it unless the caller holds them off; keys go no further than the dialog.
import { useEffect, useEffectEvent, type ReactNode } from 'react';

interface ModalProps {
  label: string;
  className: string;
  onDismiss: () => void;
  /** While set, Escape does nothing. */
  holdEscape?: boolean;
  /** While set, a press on the backdrop does nothing. */
  holdBackdrop?: boolean;
  children: ReactNode;
}

export function Modal({ label, className, onDismiss, holdEscape = false, holdBackdrop = false, children }: ModalProps) {
  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    event.preventDefault();
    if (!holdEscape) onDismiss();
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keyPressed(event);
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);
  return (
    <div
      className="modal-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && !holdBackdrop) onDismiss();
      }}
    >
      {/* Keys typed in the dialog are its own: the History view's key rules never see them. */}
      <div
        className={`modal-panel ${className}`}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        onKeyDown={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}
