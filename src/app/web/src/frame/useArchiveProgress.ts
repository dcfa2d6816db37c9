// The progress of a running history export or import; a finished one is shown 1,400 ms more.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ArchiveProgressEvent } from '../model/records';

export const ARCHIVE_PROGRESS_CLEAR_MS = 1400;

export function useArchiveProgress(): [ArchiveProgressEvent | null, (progress: ArchiveProgressEvent) => void] {
  const [progress, setProgress] = useState<ArchiveProgressEvent | null>(null);
  const clearTimer = useRef<number | undefined>(undefined);

  const report = useCallback((next: ArchiveProgressEvent) => {
    setProgress(next);
    if (!next.finished) return;
    window.clearTimeout(clearTimer.current);
    clearTimer.current = window.setTimeout(() => setProgress(null), ARCHIVE_PROGRESS_CLEAR_MS);
  }, []);

  useEffect(() => () => window.clearTimeout(clearTimer.current), []);
  return [progress, report];
}
