// The Mobile App Sync card of the Settings view: status dot, the QR code of the pairing link
// while no phone is connected, the facts grid and start/refresh/stop.
import { useSync, useTexts } from '../frame/pageContexts';
import { openUrl } from '../host/framework';
import type { SyncServerInfo } from '../model/records';
import { PHONE_APP_URL } from '../about/links';
import { PairingQrCode } from './PairingQrCode';

function selectWhole(event: { currentTarget: HTMLElement }) {
  const range = document.createRange();
  range.selectNodeContents(event.currentTarget);
  const selection = window.getSelection();
  selection?.removeAllRanges();
  selection?.addRange(range);
}

function SyncVisual({ info }: { info: SyncServerInfo }) {
  const { texts } = useTexts();
  if (info.running && info.connectedClients > 0) {
    return (
      <div className="sync-visual connected">
        <span className="sync-check" aria-hidden="true">
          ✓
        </span>
        <span>{texts.syncConnected}</span>
      </div>
    );
  }
  if (info.running) {
    return (
      <div className="sync-visual">
        <PairingQrCode uri={info.pairingUri} />
      </div>
    );
  }
  return (
    <div className="sync-visual offline">
      <svg
        width="40"
        height="40"
        viewBox="0 0 24 24"
        aria-hidden="true"
        fill="none"
        stroke="currentColor"
        strokeWidth="2"
      >
        <path d="M2 8.8a15 15 0 0 1 20 0M5 12.5a10 10 0 0 1 14 0M8.5 16a5 5 0 0 1 7 0" />
        <circle cx="12" cy="19.5" r="1" />
        <path d="M3 3l18 18" />
      </svg>
      <span>{texts.syncOffline}</span>
    </div>
  );
}

export function SyncCard() {
  const { texts } = useTexts();
  const { info, action, refresh, start, stop } = useSync();
  const running = info?.running === true;
  const waiting = running && info.connectedClients === 0;
  const busy = action !== null;

  return (
    <section className="settings-card sync-card" aria-label={texts.mobileSyncTitle}>
      <div className="sync-head">
        <h3 className="settings-card-title">{texts.mobileSyncTitle}</h3>
        {running && (
          <span
            className={info.connectedClients > 0 ? 'sync-dot connected' : 'sync-dot waiting'}
            title={info.connectedClients > 0 ? 'Phone connected' : 'Waiting for connection'}
          />
        )}
        <span className="tab-spacer" />
        <button
          type="button"
          className="chip-button"
          onClick={() => void openUrl(PHONE_APP_URL).catch(() => undefined)}
        >
          {texts.androidApp}
        </button>
      </div>
      <p className="settings-hint">{texts.syncHint}</p>
      {info === null ? (
        <p className="settings-hint">{texts.syncLoading}</p>
      ) : (
        <div className="sync-body">
          <SyncVisual info={info} />
          <dl className="sync-facts">
            <dt>{texts.syncStatus}</dt>
            <dd>{running ? texts.syncStatusRunning : texts.syncStatusStopped}</dd>
            {waiting && (
              <>
                <dt>{texts.syncAddress}</dt>
                <dd className="selectable" onClick={selectWhole} data-sync-address="">
                  {`${info.address}:${info.port}`}
                </dd>
              </>
            )}
            {running && (
              <>
                <dt>{texts.syncPhones}</dt>
                <dd>{info.connectedClients}</dd>
              </>
            )}
            {waiting && (
              <>
                <dt>{texts.syncPairingLink}</dt>
                <dd className="selectable pairing-link" onClick={selectWhole}>
                  {info.pairingUri}
                </dd>
              </>
            )}
          </dl>
          <div className="settings-buttons">
            {running ? (
              <>
                <button type="button" className="toolbar-button" disabled={busy} onClick={() => void refresh()}>
                  {action === 'refreshing' ? texts.syncRefreshing : texts.syncRefresh}
                </button>
                <button
                  type="button"
                  className="toolbar-button"
                  disabled={busy}
                  title="Stop the sync server and disconnect all phones"
                  onClick={() => void stop()}
                >
                  {action === 'stopping' ? texts.syncStopping : texts.syncStop}
                </button>
              </>
            ) : (
              <button type="button" className="primary-button" disabled={busy} onClick={() => void start()}>
                {action === 'starting' ? 'Starting…' : 'Start Sync Server'}
              </button>
            )}
          </div>
        </div>
      )}
    </section>
  );
}
