// The support popout of the full window: donation and store rating; a click on its transparent
// backdrop or on its close button closes it.
import { useBannerActions, useTexts } from '../frame/pageContexts';
import { openStoreRating } from '../host/commands';
import { openUrl } from '../host/framework';
import { DONATION_URL } from './links';

export function SupportPopout({ onClose }: { onClose: () => void }) {
  const { texts } = useTexts();
  const { showError, clearError } = useBannerActions();
  const donate = () => {
    onClose();
    openUrl(DONATION_URL).then(clearError, showError);
  };
  const rate = () => {
    onClose();
    openStoreRating().catch((error: unknown) => console.error('Failed to trigger store review:', error));
  };
  return (
    <div className="popout-backdrop" onClick={onClose}>
      <div
        id="donate-popout"
        className="donate-popout"
        role="dialog"
        aria-label="Support Tavrinel"
        onClick={(event) => event.stopPropagation()}
      >
        <button type="button" className="icon-button popout-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
        <div className="popout-cup" aria-hidden="true">
          ☕
        </div>
        <h2>{texts.supportPopoutTitle}</h2>
        <p>{texts.supportPopoutDesc}</p>
        <div className="settings-buttons">
          <button type="button" className="primary-button" onClick={donate}>
            {texts.supportPopoutAction}
          </button>
          <button type="button" className="toolbar-button" onClick={rate}>
            {`⭐ ${texts.supportPopoutRate}`}
          </button>
        </div>
      </div>
    </div>
  );
}
