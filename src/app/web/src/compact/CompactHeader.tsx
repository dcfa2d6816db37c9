// The popup's header: the logo and title, which drag the window, and the expand and close buttons.
import { useTexts } from '../frame/pageContexts';

/** The framework's script drags the window from elements with this attribute. */
const DRAG = { 'data-tavrinel-drag-region': 'true' };

interface CompactHeaderProps {
  switchingMode: boolean;
  onSwitchToStandard: () => void;
  onHide: () => void;
}

export function CompactHeader({ switchingMode, onSwitchToStandard, onHide }: CompactHeaderProps) {
  const { texts } = useTexts();
  return (
    <header className="compact-header" {...DRAG}>
      <div className="compact-title-group" {...DRAG}>
        <span className="compact-logo" aria-hidden="true">
          <span />
          <span />
          <span />
          <span />
        </span>
        <span className="compact-title" {...DRAG}>
          Tavrinel
        </span>
      </div>
      <div className="compact-header-buttons">
        <button
          type="button"
          className="compact-icon-button"
          title={texts.switchToStandardMode}
          aria-label={texts.switchToStandardMode}
          disabled={switchingMode}
          onClick={onSwitchToStandard}
        >
          <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
            <path d="M2 6V2h4M14 10v4h-4M2 2l5 5M14 14l-5-5" fill="none" stroke="currentColor" strokeWidth="1.5" />
          </svg>
        </button>
        <button type="button" className="compact-icon-button" title="Hide to tray" aria-label="Close" onClick={onHide}>
          ×
        </button>
      </div>
    </header>
  );
}
