// A button whose own command is running: it stays focusable (aria-disabled, clicks ignored), so
// the focus stays on it and Enter pressed again is the button's, never the History view's paste.
import type { ButtonHTMLAttributes, Ref } from 'react';

interface HeldButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'type'> {
  /** While set the button looks and acts disabled but keeps the focus. */
  held: boolean;
  ref?: Ref<HTMLButtonElement>;
}

export function HeldButton({ held, onClick, ...rest }: HeldButtonProps) {
  return (
    <button
      {...rest}
      type="button"
      aria-disabled={held || undefined}
      onClick={(event) => {
        if (held) {
          event.preventDefault();
          event.stopPropagation();
          return;
        }
        onClick?.(event);
      }}
    />
  );
}
