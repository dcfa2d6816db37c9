// The full window (root "app-shell"): header with status pills, tab bar, the current view and
// the footer.
import { Activity, useState } from 'react';
import { AboutView } from '../about/AboutView';
import { LanguageView } from '../about/LanguageView';
import { SupportPopout } from '../about/SupportPopout';
import { SettingsView } from '../settings/SettingsView';
import { PairingModal } from '../sync/PairingModal';
import { useBackendStatus, useSettings, useTexts, useWindowState, type ViewId } from '../frame/pageContexts';
import { Footer } from './Footer';
import { HistoryView } from './HistoryView';
import { GlobeIcon, YellowHeartIcon } from './icons';
import { useWindowActions } from './useWindowActions';

interface FullWindowProps {
  onContextMenu: (event: { preventDefault: () => void }) => void;
}

function HeaderPills() {
  const status = useBackendStatus();
  const settings = useSettings();
  return (
    <div className="headline-stats">
      <span className="pill">{status ? `${status.totalClips} clips` : 'Loading...'}</span>
      <span className="pill">{status ? `${status.importedHistoryItems} imported` : 'Waiting...'}</span>
      <span className="pill">{settings.loaded ? settings.saved.shortcut : 'Shortcut...'}</span>
    </div>
  );
}

export function FullWindow({ onContextMenu }: FullWindowProps) {
  const { texts, language } = useTexts();
  const { view, setView } = useWindowState();
  const compactModeEnabled = useSettings().saved.compactModeEnabled;
  const windowActions = useWindowActions();
  const [supportOpen, setSupportOpen] = useState(false);

  const tab = (id: ViewId, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={view === id}
      className={view === id ? 'view-tab active' : 'view-tab'}
      onClick={() => setView(id)}
    >
      {label}
    </button>
  );

  const switchLabel = windowActions.switchingMode
    ? texts.switchingMode
    : compactModeEnabled
      ? texts.switchToStandard
      : texts.switchToCompact;

  return (
    <div className="app-shell" onContextMenu={onContextMenu}>
      <header className="app-header">
        <h1 className="app-title">Tavrinel</h1>
        <HeaderPills />
      </header>
      <nav className="view-tabs" role="tablist" aria-label="Tavrinel views">
        {tab('history', texts.tabHistory)}
        {tab('settings', texts.tabSettings)}
        {tab('about', texts.tabAbout)}
        <button
          type="button"
          role="tab"
          aria-selected={view === 'language'}
          className={view === 'language' ? 'view-tab active' : 'view-tab'}
          title={`${texts.settingsLanguage} (${language.toUpperCase()})`}
          onClick={() => setView('language')}
        >
          <GlobeIcon /> {texts.settingsLanguage} ({language.toLowerCase()})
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
        {view === 'history' && <HistoryView />}
        {/* Kept while other tabs show, so typed passwords and running actions stay. */}
        <Activity mode={view === 'settings' ? 'visible' : 'hidden'}>
          <SettingsView />
        </Activity>
        {view === 'about' && <AboutView />}
        {view === 'language' && <LanguageView />}
      </main>
      <Footer onCopyPath={(path) => void windowActions.copyDatabasePath(path)} />
      {supportOpen && <SupportPopout onClose={() => setSupportOpen(false)} />}
      <PairingModal />
    </div>
  );
}
