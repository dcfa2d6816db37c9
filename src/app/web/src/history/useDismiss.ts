// Closes a floating element on a pointer press outside the given elements, and optionally on
// Escape, while it is open.
import { useEffect, type RefObject } from 'react';

export function useDismiss(
  open: boolean,
  insideRefs: ReadonlyArray<RefObject<HTMLElement | null>>,
  onDismiss: () => void,
  options: { escape: boolean; event?: 'pointerdown' | 'mousedown' } = { escape: true },
): void {
  useEffect(() => {
    if (!open) return undefined;
    const pressEvent = options.event ?? 'pointerdown';
    const onPress = (event: Event) => {
      const target = event.target as Node | null;
      if (target && insideRefs.some((ref) => ref.current?.contains(target))) return;
      onDismiss();
    };
    const onKey = (event: KeyboardEvent) => {
      if (options.escape && event.key === 'Escape') onDismiss();
    };
    document.addEventListener(pressEvent, onPress, true);
    window.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener(pressEvent, onPress, true);
      window.removeEventListener('keydown', onKey);
    };
  });
}
