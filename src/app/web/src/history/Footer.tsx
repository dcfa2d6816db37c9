// The footer under every view of the full window: a view-dependent text on the left, the
// database path with its copy button on the right.
import type { Frame } from '../frame/frame';
import { languageOption } from '../i18n/languages';
import { CopyIcon } from './icons';

function leftText(frame: Frame): string {
  const { texts } = frame;
  switch (frame.view) {
    case 'history': {
      const index = frame.shownClips.findIndex((clip) => clip.id === frame.selectedId);
      return index < 0 ? 'No clip selected' : texts.selectedOf(index + 1, frame.shownClips.length);
    }
    case 'settings':
      return frame.savedSettings.backgroundModeEnabled ? 'Background mode is enabled' : 'Background mode is disabled';
    case 'language': {
      const option = languageOption(frame.language);
      return option ? `${option.nativeLabel} (${option.code})` : 'English';
    }
    case 'about':
      return frame.version === 'Loading...' ? texts.footerLoading : texts.footerAbout(frame.version);
  }
}

export function Footer({ frame, onCopyPath }: { frame: Frame; onCopyPath: (path: string) => void }) {
  const path = frame.backendStatus?.databasePath ?? '';
  return (
    <footer className="footer-bar">
      <span className="footer-left">{leftText(frame)}</span>
      <span className="footer-right">
        <span className="footer-path" title={path || undefined}>
          {frame.backendStatus ? path : frame.texts.resolvingDb}
        </span>
        <button
          type="button"
          className="icon-button"
          title={frame.texts.copyDbPath}
          aria-label={frame.texts.copyDbPath}
          disabled={path === ''}
          onClick={() => onCopyPath(path)}
        >
          <CopyIcon />
        </button>
      </span>
    </footer>
  );
}
