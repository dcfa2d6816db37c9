// A value held outside React state that components follow one part at a time: a row follows
// only whether it is the selected one, so a change draws again only the rows it changes.
import { useEffectEvent, useLayoutEffect, useSyncExternalStore } from 'react';

export interface ValueStore<T> {
  get: () => T;
  /** Tells every follower at once; setting the value it holds already tells none. */
  set: (value: T) => void;
  update: (change: (value: T) => T) => void;
  subscribe: (listener: () => void) => () => void;
}

export function createValueStore<T>(initial: T): ValueStore<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  const set = (next: T) => {
    if (Object.is(next, value)) return;
    value = next;
    for (const listener of [...listeners]) listener();
  };
  return {
    get: () => value,
    set,
    update: (change) => set(change(value)),
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

/** The store's value; the component draws again whenever it changes. */
export function useStoreValue<T>(store: ValueStore<T>): T {
  return useSyncExternalStore(store.subscribe, store.get);
}

/** One part of the store's value (a primitive); the component draws again only when it changes. */
export function useStorePart<T, P>(store: ValueStore<T>, part: (value: T) => P): P {
  return useSyncExternalStore(store.subscribe, () => part(store.get()));
}

/** Calls `changed` with each new value, in the call that set it, without drawing again. */
export function useStoreChange<T>(store: ValueStore<T>, changed: (value: T) => void): void {
  const onChange = useEffectEvent(() => changed(store.get()));
  useLayoutEffect(() => store.subscribe(() => onChange()), [store]);
}
