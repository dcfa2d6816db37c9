// The Language view (view id "language"): one card per interface language; a choice switches
// the page's texts at once, is stored for the next start and saved with the settings.
import { useTexts } from '../frame/pageContexts';
import { GlobeIcon } from '../history/icons';
import { LANGUAGE_OPTIONS } from '../i18n/languages';

export function LanguageView() {
  const { texts, language, chooseLanguage } = useTexts();

  return (
    <section className="language-view" aria-label={texts.settingsLanguage}>
      <header className="view-head">
        <GlobeIcon />
        <div>
          <h2>{texts.settingsLanguage}</h2>
          <p className="settings-hint">{texts.languageHint}</p>
        </div>
      </header>
      <div className="language-grid" id="language-grid">
        {LANGUAGE_OPTIONS.map((option) => {
          const active = option.code === language;
          return (
            <button
              type="button"
              key={option.code}
              lang={option.code}
              data-language={option.code}
              aria-pressed={active}
              className={active ? 'language-card active' : 'language-card'}
              onClick={() => chooseLanguage(option.code)}
            >
              <span className="language-native">{option.nativeLabel}</span>
              <span className="language-english">{option.label}</span>
              <span className="language-code">{option.code}</span>
              {active && (
                <span className="language-active" aria-label="Active" title="Active">
                  ✓
                </span>
              )}
            </button>
          );
        })}
      </div>
    </section>
  );
}
