// Closes a floating element on a pointer press outside the given elements, and optionally on
// Escape, while it is open.
import { useEffect, useEffectEvent, type RefObject } from 'react';

export function useDismiss(
  open: boolean,
  insideRefs: ReadonlyArray<RefObject<HTMLElement | null>>,
  onDismiss: () => void,
  options: { escape: boolean; event?: 'pointerdown' | 'mousedown' } = { escape: true },
): void {
  const pressEvent = options.event ?? 'pointerdown';
  const escape = options.escape;
  const pressed = useEffectEvent((event: Event) => {
    const target = event.target as Node | null;
    if (target && insideRefs.some((ref) => ref.current?.contains(target))) return;
    onDismiss();
  });
  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    if (escape && event.key === 'Escape') onDismiss();
  });

  useEffect(() => {
    if (!open) return undefined;
    const onPress = (event: Event) => pressed(event);
    const onKey = (event: KeyboardEvent) => keyPressed(event);
    document.addEventListener(pressEvent, onPress, true);
    window.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener(pressEvent, onPress, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [open, pressEvent]);
}
