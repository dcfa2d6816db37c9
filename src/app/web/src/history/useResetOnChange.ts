// Runs `reset` in the render in which `value` first differs from the one seen before, so that
// state tied to that value is put back before anything is drawn with it.
import { useState } from 'react';

export function useResetOnChange<T>(value: T, reset: (value: T) => void): void {
  const [seen, setSeen] = useState(value);
  if (!Object.is(seen, value)) {
    setSeen(value);
    reset(value);
  }
}
