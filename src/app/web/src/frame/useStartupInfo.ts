// The program's version and the phone sync server's state, both asked for once at start-up.
import { useEffect, useState } from 'react';
import { getSyncServerInfo } from '../host/commands';
import { appVersion } from '../host/framework';
import type { SyncServerInfo } from '../model/records';
import type { BannerActions } from './pageContexts';

export function useStartupInfo(banners: BannerActions): { version: string; syncInfo: SyncServerInfo | null } {
  const { showError, clearError } = banners;
  const [version, setVersion] = useState('Loading...');
  const [syncInfo, setSyncInfo] = useState<SyncServerInfo | null>(null);

  useEffect(() => {
    getSyncServerInfo().then(
      (info) => {
        setSyncInfo(info);
        clearError();
      },
      (error: unknown) => {
        console.error('Failed to load sync server info', error);
        showError(error);
      },
    );
    appVersion().then(
      (reply) => setVersion(String(reply)),
      () => setVersion('Unavailable'),
    );
  }, [showError, clearError]);

  return { version, syncInfo };
}
