// The six colour presets of the page, in gallery order, and how the page applies the theme in
// force to the document.

export const THEME_PRESETS = [
  { id: 'win-slate', label: 'Win Slate' },
  { id: 'nordic-ink', label: 'Nordic Ink' },
  { id: 'aurora', label: 'Aurora (Iris)' },
  { id: 'ember', label: 'Ember' },
  { id: 'cedar', label: 'Cedar' },
  { id: 'solar-sand', label: 'Solar Sand' },
] as const;

export type ThemePresetId = (typeof THEME_PRESETS)[number]['id'];

export const DEFAULT_PRESET: ThemePresetId = 'win-slate';

export function isThemePresetId(value: unknown): value is ThemePresetId {
  return THEME_PRESETS.some((preset) => preset.id === value);
}

/** Sets the theme attributes and colour scheme on the root element and on the body. */
export function applyThemeAttributes(darkModeEnabled: boolean, preset: string, compact: boolean): void {
  const theme = darkModeEnabled ? 'dark' : 'light';
  for (const element of [document.documentElement, document.body]) {
    if (!element) continue;
    element.dataset.theme = theme;
    element.dataset.preset = preset;
    element.dataset.windowMode = compact ? 'compact' : 'full';
    element.style.colorScheme = theme;
  }
}
