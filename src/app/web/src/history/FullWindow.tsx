// The full window (root "app-shell"): header with status pills, tab bar, the current view and
// the footer.
import type { Frame, ViewId } from '../frame/frame';
import { Footer } from './Footer';
import { HistoryView } from './HistoryView';
import { GlobeIcon, YellowHeartIcon } from './icons';
import { useWindowActions } from './useWindowActions';
import { useState } from 'react';

interface FullWindowProps {
  frame: Frame;
  onContextMenu: (event: { preventDefault: () => void }) => void;
}

function HeaderPills({ frame }: { frame: Frame }) {
  const status = frame.backendStatus;
  return (
    <div className="headline-stats">
      <span className="pill">{status ? `${status.totalClips} clips` : 'Loading...'}</span>
      <span className="pill">{status ? `${status.importedHistoryItems} imported` : 'Waiting...'}</span>
      <span className="pill">{frame.settingsLoaded ? frame.savedSettings.shortcut : 'Shortcut...'}</span>
    </div>
  );
}

export function FullWindow({ frame, onContextMenu }: FullWindowProps) {
  const { texts } = frame;
  const windowActions = useWindowActions(frame);
  const [supportOpen, setSupportOpen] = useState(false);

  const tab = (id: ViewId, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={frame.view === id}
      className={frame.view === id ? 'view-tab active' : 'view-tab'}
      onClick={() => frame.setView(id)}
    >
      {label}
    </button>
  );

  const switchLabel = windowActions.switchingMode
    ? texts.switchingMode
    : frame.savedSettings.compactModeEnabled
      ? texts.switchToStandard
      : texts.switchToCompact;

  return (
    <div className="app-shell" onContextMenu={onContextMenu}>
      <header className="app-header">
        <h1 className="app-title">Tavrinel</h1>
        <HeaderPills frame={frame} />
      </header>
      <nav className="view-tabs" role="tablist" aria-label="Tavrinel views">
        {tab('history', texts.tabHistory)}
        {tab('settings', texts.tabSettings)}
        {tab('about', texts.tabAbout)}
        <button
          type="button"
          role="tab"
          aria-selected={frame.view === 'language'}
          className={frame.view === 'language' ? 'view-tab active' : 'view-tab'}
          title={`${texts.settingsLanguage} (${frame.language.toUpperCase()})`}
          onClick={() => frame.setView('language')}
        >
          <GlobeIcon /> {texts.settingsLanguage} ({frame.language.toLowerCase()})
        </button>
        <button
          type="button"
          className={supportOpen ? 'view-tab support-tab active' : 'view-tab support-tab'}
          aria-pressed={supportOpen}
          onClick={() => setSupportOpen((open) => !open)}
        >
          <YellowHeartIcon /> {texts.aboutDonate}
        </button>
        <span className="tab-spacer" />
        <button
          type="button"
          className="mode-switch"
          disabled={windowActions.switchingMode}
          onClick={() => void windowActions.switchWindowMode()}
        >
          {switchLabel}
        </button>
      </nav>
      <main className="view-area">
        {frame.view === 'history' ? (
          <HistoryView frame={frame} />
        ) : (
          <section className={`${frame.view}-view view-placeholder`} aria-label={frame.view} />
        )}
      </main>
      <Footer frame={frame} onCopyPath={(path) => void windowActions.copyDatabasePath(path)} />
    </div>
  );
}
