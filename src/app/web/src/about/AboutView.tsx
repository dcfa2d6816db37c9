// The About view (view id "about"): the lead card with version and facts of the saved settings,
// the contact links and the maker's other applications.
import { useAppInfo, useBannerActions, useSettings, useTexts } from '../frame/pageContexts';
import { openUrl } from '../host/framework';
import { presetLabel } from '../settings/themeGallery';
import { CONTACT_LINKS, OTHER_APPS, type AboutLink } from './links';

function LinkList({ links }: { links: readonly AboutLink[] }) {
  const { texts } = useTexts();
  const { showError, clearError } = useBannerActions();
  const open = (url: string) => openUrl(url).then(clearError, showError);
  return (
    <ul className="about-links">
      {links.map((link) => (
        <li key={link.url}>
          <button type="button" className="link-button" onClick={() => void open(link.url)}>
            {link.label(texts)}
          </button>
          <span className="settings-hint">{link.detail(texts)}</span>
        </li>
      ))}
    </ul>
  );
}

export function AboutView() {
  const { texts } = useTexts();
  const { version } = useAppInfo();
  const { saved } = useSettings();
  const enabled = (on: boolean) => (on ? texts.aboutEnabled : texts.aboutDisabled);
  const facts: Array<[string, string]> = [
    [texts.aboutDeveloper, 'Marrowdyne'],
    [texts.aboutTheme, `${presetLabel(saved.themePreset)} / ${saved.darkModeEnabled ? 'Dark' : 'Light'}`],
    [texts.aboutShortcut, saved.shortcut],
    [texts.aboutBackground, enabled(saved.backgroundModeEnabled)],
    [texts.aboutStartup, enabled(saved.launchOnStartupEnabled)],
  ];
  return (
    <section className="about-view" aria-label={texts.tabAbout}>
      <div className="settings-card about-lead">
        <div className="about-badges">
          <span className="pill">Clipboard Manager</span>
          <span className="pill">{`Version ${version}`}</span>
        </div>
        <p>{texts.aboutDesc}</p>
        <dl className="about-facts">
          {facts.map(([label, value]) => (
            <div key={label} className="about-fact">
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      </div>
      <div className="settings-card">
        <h3 className="settings-card-title">{texts.aboutContact}</h3>
        <p className="settings-hint">{texts.aboutContactDesc}</p>
        <LinkList links={CONTACT_LINKS} />
      </div>
      <div className="settings-card">
        <h3 className="settings-card-title">{texts.aboutMoreApps}</h3>
        <LinkList links={OTHER_APPS} />
      </div>
    </section>
  );
}
