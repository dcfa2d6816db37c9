// The theme gallery: one card per preset with a dark and a light preview; choosing one changes
// the settings form copy only, which the page previews at once.
import type { KeyboardEvent } from 'react';
import { useSettings, useTexts } from '../frame/pageContexts';
import { GALLERY_PRESETS, type PreviewPalette } from './themeGallery';

function PresetPreview({ palette, label }: { palette: PreviewPalette; label: string }) {
  return (
    <div className="preset-preview" style={{ background: palette.shell, borderColor: palette.border }}>
      <div className="preset-preview-panel" style={{ background: palette.panel, borderColor: palette.border }}>
        <span className="preset-preview-accent" style={{ background: palette.accent }} />
        <span className="preset-preview-line" style={{ background: palette.text }} />
        <span className="preset-preview-muted" style={{ background: palette.muted }} />
        <span className="preset-preview-muted short" style={{ background: palette.muted }} />
      </div>
      <span className="preset-preview-label" style={{ color: palette.text }}>
        {label}
      </span>
    </div>
  );
}

export function ThemeGalleryCard() {
  const { texts } = useTexts();
  const { form, setForm } = useSettings();
  const choose = (id: string) => setForm({ ...form, themePreset: id });
  const onKey = (event: KeyboardEvent, id: string) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      choose(id);
    }
  };
  return (
    <section className="settings-card theme-gallery-card" aria-label={texts.settingsThemeGallery}>
      <div className="theme-gallery-head">
        <h3 className="settings-card-title">{texts.settingsThemeGallery}</h3>
        <span className="pill">{form.darkModeEnabled ? texts.darkModeActive : texts.lightModeActive}</span>
      </div>
      <p className="settings-hint">{texts.themeGalleryHint}</p>
      <div className="theme-gallery" role="listbox" aria-label={texts.settingsThemeGallery}>
        {GALLERY_PRESETS.map((preset) => {
          const chosen = form.themePreset === preset.id;
          return (
            <div
              key={preset.id}
              role="option"
              tabIndex={0}
              aria-selected={chosen}
              data-preset-card={preset.id}
              className={chosen ? 'preset-card chosen' : 'preset-card'}
              onClick={() => choose(preset.id)}
              onKeyDown={(event) => onKey(event, preset.id)}
            >
              <div className="preset-previews">
                <PresetPreview palette={preset.dark} label={texts.dark} />
                <PresetPreview palette={preset.light} label={texts.light} />
              </div>
              <div className="preset-label">{preset.label}</div>
              <div className="preset-blurb">{preset.blurb}</div>
            </div>
          );
        })}
      </div>
    </section>
  );
}
