// The footer under every view of the full window: a view-dependent text on the left, the
// database path with its copy button on the right.
import {
  useAppInfo,
  useBackendStatus,
  useClipList,
  useSettings,
  useTexts,
  useWindowState,
} from '../frame/pageContexts';
import { useStorePart } from '../frame/valueStore';
import { languageOption } from '../i18n/languages';
import { CopyIcon } from './icons';

function useLeftText(): string {
  const { texts, language } = useTexts();
  const { view } = useWindowState();
  const { shownClips, selected } = useClipList();
  const index = useStorePart(selected, (id) => shownClips.findIndex((clip) => clip.id === id));
  const backgroundModeEnabled = useSettings().saved.backgroundModeEnabled;
  const { version } = useAppInfo();
  switch (view) {
    case 'history': {
      return index < 0 ? 'No clip selected' : texts.selectedOf(index + 1, shownClips.length);
    }
    case 'settings':
      return backgroundModeEnabled ? 'Background mode is enabled' : 'Background mode is disabled';
    case 'language': {
      const option = languageOption(language);
      return option ? `${option.nativeLabel} (${option.code})` : 'English';
    }
    case 'about':
      return version === 'Loading...' ? texts.footerLoading : texts.footerAbout(version);
  }
}

export function Footer({ onCopyPath }: { onCopyPath: (path: string) => void }) {
  const { texts } = useTexts();
  const status = useBackendStatus();
  const leftText = useLeftText();
  const path = status?.databasePath ?? '';
  return (
    <footer className="footer-bar">
      <span className="footer-left">{leftText}</span>
      <span className="footer-right">
        <span className="footer-path" title={path || undefined}>
          {status ? path : texts.resolvingDb}
        </span>
        <button
          type="button"
          className="icon-button"
          title={texts.copyDbPath}
          aria-label={texts.copyDbPath}
          disabled={path === ''}
          onClick={() => onCopyPath(path)}
        >
          <CopyIcon />
        </button>
      </span>
    </footer>
  );
}
