// The store that rows follow for their own marks: a change draws again only the followers whose
// part changed, setting the value held tells no one, and a change callback draws nothing.
import { act, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import {
  createValueStore,
  useStoreChange,
  useStorePart,
  type ValueStore,
} from '../../../src/app/web/src/frame/valueStore';

function Row({
  store,
  id,
  drawn,
}: {
  store: ValueStore<ReadonlySet<number>>;
  id: number;
  drawn: (id: number) => void;
}) {
  const chosen = useStorePart(store, (ids) => ids.has(id));
  drawn(id);
  return <span data-row={id}>{chosen ? 'on' : 'off'}</span>;
}

describe('value store', () => {
  it('draws again only the rows whose part changed', () => {
    const store = createValueStore<ReadonlySet<number>>(new Set());
    const drawn = vi.fn();
    const { container } = render(
      <>
        {[1, 2, 3].map((id) => (
          <Row key={id} store={store} id={id} drawn={drawn} />
        ))}
      </>,
    );
    drawn.mockClear();
    act(() => store.update((ids) => new Set([...ids, 2])));
    expect(drawn.mock.calls).toEqual([[2]]);
    expect(container.querySelector('[data-row="2"]')?.textContent).toBe('on');
    drawn.mockClear();
    act(() => store.set(new Set([2])));
    expect(drawn).not.toHaveBeenCalled();
  });

  it('tells no follower when the value held is set again, and none after it unsubscribed', () => {
    const store = createValueStore<number | null>(4);
    const listener = vi.fn();
    const unsubscribe = store.subscribe(listener);
    store.set(4);
    expect(listener).not.toHaveBeenCalled();
    store.set(5);
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
    store.set(6);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.get()).toBe(6);
  });

  it('calls a change callback with the new value without drawing its component again', () => {
    const store = createValueStore<number | null>(null);
    const changed = vi.fn();
    const drawn = vi.fn();
    function Follower() {
      useStoreChange(store, changed);
      drawn();
      return null;
    }
    render(<Follower />);
    drawn.mockClear();
    act(() => store.set(7));
    expect(changed).toHaveBeenCalledWith(7);
    expect(drawn).not.toHaveBeenCalled();
  });
});
