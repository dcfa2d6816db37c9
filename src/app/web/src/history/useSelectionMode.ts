// Selection mode of the History view: the chosen set, the long press that starts the mode and
// the row clicks that toggle rows while it is on. The chosen set follows the shown list.
import { useCallback, useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import type { ClipListItem } from '../model/records';
import { chosenRowsOf, keepShown, toggleChosen } from './selectionRules';

export const LONG_PRESS_MS = 520;

const NONE: ReadonlySet<number> = new Set();

export function useSelectionMode(shownClips: ClipListItem[], selectClip: (id: number | null) => void) {
  const [active, setActive] = useState(false);
  const [chosen, setChosen] = useState<ReadonlySet<number>>(NONE);
  const timer = useRef<number | null>(null);
  const pressFired = useRef(false);

  const [basis, setBasis] = useState(shownClips);
  if (basis !== shownClips) {
    setBasis(shownClips);
    setChosen(keepShown(chosen, shownClips));
  }

  const stopPress = useCallback(() => {
    if (timer.current !== null) window.clearTimeout(timer.current);
    timer.current = null;
  }, []);
  useEffect(() => stopPress, [stopPress]);

  const startPress = useCallback(
    (clip: ClipListItem, event: PointerEvent) => {
      if (event.pointerType === 'mouse' && event.button !== 0) return;
      stopPress();
      // A press that fired and ended outside the row left no click to consume the mark.
      pressFired.current = false;
      timer.current = window.setTimeout(() => {
        timer.current = null;
        pressFired.current = true;
        setActive(true);
        setChosen((current) => (current.has(clip.id) ? current : new Set([...current, clip.id])));
        selectClip(clip.id);
      }, LONG_PRESS_MS);
    },
    [stopPress, selectClip],
  );

  /** A row click: consumed by a long press that just fired, else a toggle in selection mode. */
  const rowClicked = useCallback(
    (clip: ClipListItem) => {
      if (pressFired.current) {
        pressFired.current = false;
        return;
      }
      selectClip(clip.id);
      if (active) setChosen((current) => toggleChosen(current, clip.id));
    },
    [active, selectClip],
  );

  const toggle = useCallback(
    (clip: ClipListItem) => {
      selectClip(clip.id);
      setChosen((current) => toggleChosen(current, clip.id));
    },
    [selectClip],
  );

  const chooseAll = useCallback(() => setChosen(new Set(shownClips.map((clip) => clip.id))), [shownClips]);

  const end = useCallback(() => {
    stopPress();
    setActive(false);
    setChosen(NONE);
  }, [stopPress]);

  const rows = useMemo(() => chosenRowsOf(shownClips, chosen), [shownClips, chosen]);

  return { active, chosen, rows, startPress, stopPress, rowClicked, toggle, chooseAll, end };
}

export type SelectionMode = ReturnType<typeof useSelectionMode>;
