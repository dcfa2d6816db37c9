// The history refresh cycle: status and list fetched together whenever a query input changes
// and every 15,000 ms after; a reply of an abandoned run is dropped. A successful fetch clears
// only the failures shown before it was sent, never one that came while it was on its way.
import { useEffect } from 'react';
import { getBackendStatus, listClips } from '../host/commands';
import type { BackendStatus, ClipListItem } from '../model/records';
import { dateBounds } from './dateBounds';

export const REPEAT_REFRESH_MS = 15000;

export interface RefreshInputs {
  limit: number;
  search: string;
  dateFrom: string;
  dateTo: string;
  windowShown: boolean;
  refreshCount: number;
}

/** What a run reports; each callback must keep its identity across renders. */
export interface RefreshReports {
  /** Taken as a fetch is sent and handed back to `listed`. */
  errorMark: () => number;
  listed: (status: BackendStatus, clips: ClipListItem[], errorMark: number) => void;
  failed: (error: unknown) => void;
  ended: () => void;
}

export function useHistoryRefresh(inputs: RefreshInputs, reports: RefreshReports): void {
  const { limit, search, dateFrom, dateTo, windowShown, refreshCount } = inputs;
  const { errorMark, listed, failed, ended } = reports;

  useEffect(() => {
    // A hidden window fetches nothing and keeps no timer that would wake the page.
    if (!windowShown) return undefined;
    let current = true;
    const fetchOnce = async () => {
      if (document.visibilityState === 'hidden') return;
      const bounds = dateBounds(dateFrom, dateTo);
      const trimmed = search.trim();
      const mark = errorMark();
      try {
        const [status, clips] = await Promise.all([
          getBackendStatus(),
          listClips({ search: trimmed === '' ? null : trimmed, limit, ...bounds }),
        ]);
        if (current) listed(status, clips, mark);
      } catch (error) {
        if (current) failed(error);
      } finally {
        if (current) ended();
      }
    };
    void fetchOnce();
    const timer = window.setInterval(() => void fetchOnce(), REPEAT_REFRESH_MS);
    return () => {
      current = false;
      window.clearInterval(timer);
    };
  }, [limit, search, dateFrom, dateTo, windowShown, refreshCount, errorMark, listed, failed, ended]);
}
