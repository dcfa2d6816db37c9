// Owns the phone sync server's info for the sync card and the pairing modal: asked for once at
// start-up, polled while the server runs, and replaced by the reply of every sync command.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  approveMobileSyncRequest,
  getSyncServerInfo,
  rejectMobileSyncRequest,
  startMobileSyncServer,
  stopMobileSyncServer,
} from '../host/commands';
import type { SyncServerInfo } from '../model/records';
import type { BannerActions, SyncAction, SyncState } from './pageContexts';

export const SYNC_POLL_MS = 2200;

export function useSyncState(banners: BannerActions): SyncState {
  const { showError, showSuccess, clearError } = banners;
  const [info, setInfo] = useState<SyncServerInfo | null>(null);
  // The first request, made at mount, counts as a refresh.
  const [action, setAction] = useState<SyncAction | null>('refreshing');
  const [pairingDeviceId, setPairingDeviceId] = useState<string | null>(null);
  // Counts replies taken, so that a poll answered after a newer reply is dropped.
  const replies = useRef(0);

  const take = useCallback((next: SyncServerInfo) => {
    replies.current += 1;
    setInfo(next);
  }, []);

  const runAction = useCallback(
    async (marker: SyncAction, work: () => Promise<SyncServerInfo>, logText: string, successText: string | null) => {
      setAction(marker);
      try {
        take(await work());
        if (successText === null) clearError();
        else showSuccess(successText);
      } catch (error) {
        console.error(logText, error);
        showError(error);
      } finally {
        setAction(null);
      }
    },
    [take, showError, showSuccess, clearError],
  );

  const refresh = useCallback(
    () => runAction('refreshing', getSyncServerInfo, 'Failed to load sync server info', null),
    [runAction],
  );
  const start = useCallback(
    () => runAction('starting', startMobileSyncServer, 'Failed to start sync server', 'Mobile sync server started.'),
    [runAction],
  );
  const stop = useCallback(
    () => runAction('stopping', stopMobileSyncServer, 'Failed to stop sync server', 'Mobile sync server stopped.'),
    [runAction],
  );

  const decide = useCallback(
    async (deviceId: string, work: (id: string) => Promise<SyncServerInfo>, successText: string) => {
      setPairingDeviceId(deviceId);
      try {
        take(await work(deviceId));
        showSuccess(successText);
      } catch (error) {
        showError(error);
      } finally {
        setPairingDeviceId(null);
      }
    },
    [take, showError, showSuccess],
  );
  const approve = useCallback(
    (deviceId: string) => decide(deviceId, approveMobileSyncRequest, 'Phone approved for this sync session.'),
    [decide],
  );
  const reject = useCallback(
    (deviceId: string) => decide(deviceId, rejectMobileSyncRequest, 'Phone rejected for this sync session.'),
    [decide],
  );

  useEffect(() => {
    getSyncServerInfo()
      .then(
        (next) => {
          take(next);
          clearError();
        },
        (error: unknown) => {
          console.error('Failed to load sync server info', error);
          showError(error);
        },
      )
      .finally(() => setAction(null));
  }, [take, clearError, showError]);

  const running = info?.running === true;
  useEffect(() => {
    if (!running) return undefined;
    const timer = window.setInterval(() => {
      const asked = replies.current;
      getSyncServerInfo().then(
        (next) => {
          if (replies.current === asked) take(next);
        },
        () => undefined,
      );
    }, SYNC_POLL_MS);
    return () => window.clearInterval(timer);
  }, [running, take]);

  return useMemo(
    () => ({ info, action, pairingDeviceId, refresh, start, stop, approve, reject }),
    [info, action, pairingDeviceId, refresh, start, stop, approve, reject],
  );
}
