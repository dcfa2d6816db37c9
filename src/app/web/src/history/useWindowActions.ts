// Actions of the full window's frame outside the History view: the Standard/Compact switch in
// the tab bar and the footer's copy of the database path.
import { useCallback } from 'react';
import { copyTextValue, setCompactMode } from '../host/commands';
import { useBannerActions, useListQuery, useSettings, useWindowState } from '../frame/pageContexts';
import { useBusyRunner } from '../frame/useBusyRunner';

const IDLE = { switchingMode: false };

export function useWindowActions() {
  const { busy, run } = useBusyRunner(IDLE);
  const { showSuccess, clearError } = useBannerActions();
  const { requestListRefresh } = useListQuery();
  const { saved, takeReply } = useSettings();
  const { setView } = useWindowState();
  const compactModeEnabled = saved.compactModeEnabled;

  const switchWindowMode = useCallback(
    () =>
      run({ switchingMode: true }, async () => {
        takeReply(await setCompactMode(!compactModeEnabled));
        setView('history');
        clearError();
      }),
    [run, takeReply, compactModeEnabled, setView, clearError],
  );

  const copyDatabasePath = useCallback(
    (path: string) =>
      run({}, async () => {
        showSuccess(await copyTextValue(path));
        requestListRefresh();
      }),
    [run, showSuccess, requestListRefresh],
  );

  return { switchingMode: busy.switchingMode, switchWindowMode, copyDatabasePath };
}
