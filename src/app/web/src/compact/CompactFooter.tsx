// The popup's footer: the clip count, the preview hint and the saved shortcut.
import { useBackendStatus, useSettings, useTexts } from '../frame/pageContexts';

export function CompactFooter() {
  const { texts } = useTexts();
  const status = useBackendStatus();
  const shortcut = useSettings().saved.shortcut;
  return (
    <footer className="compact-footer">
      <span className="compact-footer-count">{status ? texts.compactFooterClips(status.totalClips) : '...'}</span>
      <span className="compact-footer-hint">{texts.compactFooterPreviewHint}</span>
      <kbd className="compact-footer-shortcut">{shortcut}</kbd>
    </footer>
  );
}
