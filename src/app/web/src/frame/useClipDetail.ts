// Loads the selected clip's detail 120 ms after the selection, view, window or refresh counter
// changes; a newer change cancels the wait and drops a late reply.
import { useEffect } from 'react';
import { getClipDetail } from '../host/commands';
import type { ClipDetail } from '../model/records';

export const DETAIL_DELAY_MS = 120;

export interface DetailInputs {
  selectedId: number | null;
  view: string;
  windowShown: boolean;
  refreshCounter: number;
}

export function useClipDetail(
  inputs: DetailInputs,
  setDetail: (detail: ClipDetail | null) => void,
  showError: (error: unknown) => void,
): void {
  const { selectedId, view, windowShown, refreshCounter } = inputs;
  useEffect(() => {
    if (selectedId === null || view !== 'history' || !windowShown || document.visibilityState === 'hidden') {
      setDetail(null);
      return undefined;
    }
    let current = true;
    const timer = window.setTimeout(() => {
      getClipDetail(selectedId).then(
        (detail) => {
          if (current) setDetail(detail);
        },
        (error: unknown) => {
          if (!current) return;
          setDetail(null);
          showError(error);
        },
      );
    }, DETAIL_DELAY_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [selectedId, view, windowShown, refreshCounter]);
}
