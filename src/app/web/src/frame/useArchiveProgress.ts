// The progress of a running history export or import: seeded when one starts, replaced by each
// event, shown 1,400 ms more once finished, and removed at once when the command fails.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { ArchiveProgressEvent } from '../model/records';
import type { ArchiveProgressState } from './pageContexts';

export const ARCHIVE_PROGRESS_CLEAR_MS = 1400;

export interface ArchiveProgressOwner {
  state: ArchiveProgressState;
  /** Takes one "history-archive-progress" event. */
  report: (progress: ArchiveProgressEvent) => void;
}

export function useArchiveProgress(): ArchiveProgressOwner {
  const [progress, setProgress] = useState<ArchiveProgressEvent | null>(null);
  const clearTimer = useRef<number | undefined>(undefined);

  const report = useCallback((next: ArchiveProgressEvent) => {
    setProgress(next);
    if (!next.finished) return;
    window.clearTimeout(clearTimer.current);
    clearTimer.current = window.setTimeout(() => setProgress(null), ARCHIVE_PROGRESS_CLEAR_MS);
  }, []);
  // A new export or import cancels the pending removal of an earlier block.
  const seed = useCallback((start: ArchiveProgressEvent) => {
    window.clearTimeout(clearTimer.current);
    setProgress(start);
  }, []);
  const clear = useCallback(() => {
    window.clearTimeout(clearTimer.current);
    setProgress(null);
  }, []);

  useEffect(() => () => window.clearTimeout(clearTimer.current), []);
  const state = useMemo(() => ({ progress, seed, clear }), [progress, seed, clear]);
  return { state, report };
}
