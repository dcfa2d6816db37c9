// The history refresh cycle: status and list fetched together whenever a query input changes
// and every 15,000 ms after; a reply of an abandoned run is dropped.
import { useEffect } from 'react';
import { getBackendStatus, listClips } from '../host/commands';
import type { BackendStatus, ClipListItem } from '../model/records';
import { keepSelection } from './clipList';
import { dateBounds } from './dateBounds';

export const REPEAT_REFRESH_MS = 15000;

export interface RefreshInputs {
  limit: number;
  deferredSearch: string;
  windowShown: boolean;
  refreshCounter: number;
  dateFrom: string;
  dateTo: string;
}

export interface RefreshOutputs {
  setBackendStatus: (status: BackendStatus) => void;
  setClips: (clips: ClipListItem[]) => void;
  updateSelection: (update: (selected: number | null) => number | null) => void;
  clearError: () => void;
  showError: (error: unknown) => void;
  endLoading: () => void;
}

export function useHistoryRefresh(inputs: RefreshInputs, outputs: RefreshOutputs): void {
  const { limit, deferredSearch, windowShown, refreshCounter, dateFrom, dateTo } = inputs;
  const { setBackendStatus, setClips, updateSelection, clearError, showError, endLoading } = outputs;

  useEffect(() => {
    let current = true;
    const fetchOnce = async () => {
      if (!windowShown || document.visibilityState === 'hidden') return;
      const bounds = dateBounds(dateFrom, dateTo);
      const search = deferredSearch.trim();
      try {
        const [status, clips] = await Promise.all([
          getBackendStatus(),
          listClips({ search: search === '' ? null : search, limit, ...bounds }),
        ]);
        if (!current) return;
        setBackendStatus(status);
        setClips(clips);
        updateSelection((selected) => keepSelection(selected, clips));
        clearError();
      } catch (error) {
        if (current) showError(error);
      } finally {
        if (current) endLoading();
      }
    };
    void fetchOnce();
    const timer = window.setInterval(() => void fetchOnce(), REPEAT_REFRESH_MS);
    return () => {
      current = false;
      window.clearInterval(timer);
    };
  }, [limit, deferredSearch, windowShown, refreshCounter, dateFrom, dateTo]);
}
