// The "Phone Pairing Request" modal over the whole full window while the running server has
// pending approvals; it has no close button and ignores Escape and backdrop clicks.
import { useSync, useTexts } from '../frame/pageContexts';

export function PairingModal() {
  const { texts } = useTexts();
  const { info, pairingDeviceId, approve, reject } = useSync();
  if (!info?.running || info.pendingApprovals.length === 0) return null;
  return (
    <div className="pairing-backdrop">
      <div className="pairing-modal" role="dialog" aria-modal="true" aria-label={texts.pairingRequestTitle}>
        <h2>{texts.pairingRequestTitle}</h2>
        <p className="settings-hint">{texts.pairingRequestDesc}</p>
        {info.pendingApprovals.map((pending) => {
          const working = pairingDeviceId === pending.deviceId;
          return (
            <div className="pairing-request" key={pending.deviceId} data-device-id={pending.deviceId}>
              <div className="pairing-device">
                <strong>{pending.deviceName}</strong>
                <span className="settings-hint">{pending.peerAddress}</span>
              </div>
              <div className="settings-buttons">
                <button
                  type="button"
                  className="primary-button"
                  disabled={working}
                  onClick={() => void approve(pending.deviceId)}
                >
                  {working ? texts.working : texts.approve}
                </button>
                <button
                  type="button"
                  className="toolbar-button"
                  disabled={working}
                  onClick={() => void reject(pending.deviceId)}
                >
                  {texts.reject}
                </button>
              </div>
            </div>
          );
        })}
      </div>
    </div>
  );
}
