// Runs the page's backend actions one way: an action's busy marks are set while it runs and
// put back however it ends, and its failure goes to the error banner.
import { useCallback, useState } from 'react';
import { useBannerActions } from './pageContexts';

/**
 * `idle` holds every mark at rest and must keep its identity (a module constant). `run` sets
 * the given marks, awaits the work, shows a thrown error, then gives the marks back their idle
 * values.
 */
export function useBusyRunner<Busy extends object>(idle: Busy) {
  const [busy, setBusy] = useState(idle);
  const { showError } = useBannerActions();

  const run = useCallback(
    async (marks: Partial<Busy>, work: () => Promise<void>) => {
      const keys = Object.keys(marks) as Array<keyof Busy>;
      if (keys.length > 0) setBusy((current) => ({ ...current, ...marks }));
      try {
        await work();
      } catch (error) {
        showError(error);
      } finally {
        if (keys.length > 0) {
          setBusy((current) => {
            const next = { ...current };
            for (const key of keys) next[key] = idle[key];
            return next;
          });
        }
      }
    },
    [idle, showError],
  );

  return { busy, run };
}
