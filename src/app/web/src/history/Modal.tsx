// A modal dialog over a dimmed backdrop: a mouse press on the backdrop outside the panel and
// Escape dismiss it unless the caller holds them off; keys go no further than the dialog, and
// the focus stays inside it (Tab and Shift+Tab go round its controls) until it closes.
import { useEffect, useEffectEvent, useRef, type ReactNode } from 'react';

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

const FOCUSABLE = 'button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])';

/** The panel's controls that Tab stops at, in document order. */
function tabStops(panel: HTMLElement): HTMLElement[] {
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) => !element.matches(':disabled') && element.getClientRects().length > 0,
  );
}

export function Modal({ label, className, onDismiss, holdEscape = false, holdBackdrop = false, children }: ModalProps) {
  const panel = useRef<HTMLDivElement>(null);

  // The focus left the panel (a control in it was disabled, or Tab ran off its end): back in.
  const focusInside = (last: boolean) => {
    const element = panel.current;
    if (!element) return;
    const stops = tabStops(element);
    (stops.length === 0 ? element : last ? stops[stops.length - 1] : stops[0]).focus();
  };

  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    const element = panel.current;
    if (event.key === 'Escape') {
      event.stopPropagation();
      event.preventDefault();
      if (!holdEscape) onDismiss();
      return;
    }
    if (!element) return;
    const outside = !element.contains(document.activeElement);
    if (event.key === 'Tab') {
      const stops = tabStops(element);
      const first = stops[0];
      const last = stops[stops.length - 1];
      const wraps = event.shiftKey
        ? document.activeElement === first || document.activeElement === element
        : document.activeElement === last;
      if (outside || wraps || stops.length === 0) {
        event.preventDefault();
        event.stopPropagation();
        if (outside || stops.length === 0) focusInside(event.shiftKey);
        else (event.shiftKey ? last : first).focus();
      }
      return;
    }
    if (outside) {
      // A key meant for the dialog while its focus fell to the page behind: the dialog takes it.
      event.preventDefault();
      event.stopPropagation();
      focusInside(false);
    }
  });
  const focusMoved = useEffectEvent((event: FocusEvent) => {
    const element = panel.current;
    if (element && event.target instanceof Node && !element.contains(event.target)) focusInside(false);
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keyPressed(event);
    const onFocus = (event: FocusEvent) => focusMoved(event);
    window.addEventListener('keydown', onKey, true);
    document.addEventListener('focusin', onFocus, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      document.removeEventListener('focusin', onFocus, true);
    };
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
        ref={panel}
        className={`modal-panel ${className}`}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
        onKeyDown={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}
