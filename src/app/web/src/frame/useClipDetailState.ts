// Loads the selected clip's detail 120 ms after the selection, view, window or refresh count
// changes; a newer change cancels the wait and drops a late reply. No detail is kept while no
// clip is selected, another view is open or the window is hidden.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { getClipDetail } from '../host/commands';
import type { ClipDetail } from '../model/records';
import type { ClipDetailState, ViewId } from './pageContexts';

export const DETAIL_DELAY_MS = 120;

export interface DetailInputs {
  selectedId: number | null;
  view: ViewId;
  windowShown: boolean;
  refreshCount: number;
}

export function useClipDetailState(inputs: DetailInputs, showError: (error: unknown) => void): ClipDetailState {
  const { selectedId, view, windowShown, refreshCount } = inputs;
  const [detail, setDetail] = useState<ClipDetail | null>(null);
  const wanted = selectedId !== null && view === 'history' && windowShown && document.visibilityState !== 'hidden';
  if (!wanted && detail !== null) setDetail(null);

  useEffect(() => {
    if (!wanted || selectedId === null) return undefined;
    let current = true;
    const timer = window.setTimeout(() => {
      getClipDetail(selectedId).then(
        (reply) => {
          if (current) setDetail(reply);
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
  }, [wanted, selectedId, refreshCount, showError]);

  const clearDetail = useCallback(() => setDetail(null), []);
  return useMemo(() => ({ detail, clearDetail }), [detail, clearDetail]);
}
