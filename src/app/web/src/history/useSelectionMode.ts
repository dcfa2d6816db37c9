// Selection mode of the History view: the chosen set, the long press that starts the mode and
// the row clicks that toggle rows while it is on. The chosen set follows the shown list. It is
// held in a store: a toggle draws again only the row it changes and those that follow the set
// (the bulk bar), not the view.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import { createValueStore, useStoreValue, type ValueStore } from '../frame/valueStore';
import type { ClipListItem } from '../model/records';
import { chosenRowsOf, keepShown, toggleChosen, type ChosenRows } from './selectionRules';

export const LONG_PRESS_MS = 520;

const NONE: ReadonlySet<number> = new Set();

export function useSelectionMode(shownClips: ClipListItem[], selectClip: (id: number | null) => void) {
  const [active, setActive] = useState(false);
  const [chosen] = useState(() => createValueStore(NONE));
  const timer = useRef<number | null>(null);
  const pressFired = useRef(false);

  // Before the new list is drawn; the rows and the bar draw again at once.
  useLayoutEffect(() => chosen.update((current) => keepShown(current, shownClips)), [chosen, shownClips]);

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
        chosen.update((current) => (current.has(clip.id) ? current : new Set([...current, clip.id])));
        selectClip(clip.id);
      }, LONG_PRESS_MS);
    },
    [stopPress, selectClip, chosen],
  );

  /** A row click: consumed by a long press that just fired, else a toggle in selection mode. */
  const rowClicked = useCallback(
    (clip: ClipListItem) => {
      if (pressFired.current) {
        pressFired.current = false;
        return;
      }
      selectClip(clip.id);
      if (active) chosen.update((current) => toggleChosen(current, clip.id));
    },
    [active, selectClip, chosen],
  );

  const toggle = useCallback(
    (clip: ClipListItem) => {
      selectClip(clip.id);
      chosen.update((current) => toggleChosen(current, clip.id));
    },
    [selectClip, chosen],
  );

  const chooseAll = useCallback(() => chosen.set(new Set(shownClips.map((clip) => clip.id))), [shownClips, chosen]);

  const end = useCallback(() => {
    stopPress();
    setActive(false);
    chosen.set(NONE);
  }, [stopPress, chosen]);

  /** The chosen rows now, for an action; a view that shows them follows them with useChosenRows. */
  const currentRows = useCallback(() => chosenRowsOf(shownClips, chosen.get()), [shownClips, chosen]);

  return { active, chosen, shownClips, currentRows, startPress, stopPress, rowClicked, toggle, chooseAll, end };
}

export type SelectionMode = ReturnType<typeof useSelectionMode>;

/** The chosen rows in list order; the caller draws again whenever the chosen set changes. */
export function useChosenRows(selection: SelectionMode): ChosenRows {
  const chosenIds = useStoreValue(selection.chosen);
  const { shownClips } = selection;
  return useMemo(() => chosenRowsOf(shownClips, chosenIds), [shownClips, chosenIds]);
}

export type ChosenStore = ValueStore<ReadonlySet<number>>;
