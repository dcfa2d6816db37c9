// The theme gallery's cards: each preset's blurb and its preview palettes for dark and light.
import { THEME_PRESETS, type ThemePresetId } from '../frame/themePresets';

export interface PreviewPalette {
  shell: string;
  panel: string;
  border: string;
  accent: string;
  text: string;
  muted: string;
}

export interface GalleryPreset {
  id: ThemePresetId;
  label: string;
  blurb: string;
  dark: PreviewPalette;
  light: PreviewPalette;
}

const palette = (shell: string, panel: string, border: string, accent: string, text: string, muted: string) => ({
  shell,
  panel,
  border,
  accent,
  text,
  muted,
});

const DETAILS: Record<ThemePresetId, Omit<GalleryPreset, 'id' | 'label'>> = {
  'win-slate': {
    blurb: 'The default Windows 11 Fluent aesthetic with a clean blue accent and pure mica surfaces.',
    dark: palette('#161616', '#202020', '#3a3a3a', '#60cdff', '#ffffff', '#999999'),
    light: palette('#e3e3e3', '#ffffff', '#e5e5e5', '#005fb8', '#1a1a1a', '#6b6b6b'),
  },
  'nordic-ink': {
    blurb: 'Midnight blue surfaces and slate accents, matching native apps like Edge and VS Code.',
    dark: palette('#14181d', '#1c2128', '#30363d', '#4ba1f4', '#ffffff', '#8b949e'),
    light: palette('#e7ebf0', '#f3f6fa', '#d0d7de', '#0f6cbd', '#24292f', '#57606a'),
  },
  aurora: {
    blurb: 'Inspired by the official Windows 11 Iris theme. Purple tints layered in glass.',
    dark: palette('#18151f', '#221e2a', '#3a344a', '#c3b5fd', '#f3f0fb', '#9b94bd'),
    light: palette('#ebe6f5', '#f8f6fc', '#dcd6ea', '#5c2d91', '#2c2635', '#7d7594'),
  },
  ember: {
    blurb: 'Warm sunset reds mixed with deep dark chocolates and soft parchment light modes.',
    dark: palette('#1c1211', '#281c1a', '#4a3532', '#ff8c82', '#fdf1ef', '#a88e8b'),
    light: palette('#fae9e8', '#fcf6f5', '#e6cfcc', '#d13438', '#362624', '#8c6f6c'),
  },
  cedar: {
    blurb: 'Mint greens and forest surfaces. Highly readable and reduces eye strain.',
    dark: palette('#111813', '#1a241d', '#2d3e32', '#54b071', '#ecf7ef', '#80a38a'),
    light: palette('#e3eee6', '#f4faf6', '#c6d9cd', '#107c41', '#1f3325', '#668571'),
  },
  'solar-sand': {
    blurb: 'Deep desert golds and warm grays. Very distinct, warm-spectrum look.',
    dark: palette('#1a1913', '#26241c', '#423e2d', '#fce100', '#fffce8', '#a8a287'),
    light: palette('#f2ebd9', '#fcfaf3', '#dcd4b8', '#986f0b', '#38311a', '#8c8261'),
  },
};

export const GALLERY_PRESETS: readonly GalleryPreset[] = THEME_PRESETS.map((preset) => ({
  id: preset.id,
  label: preset.label,
  ...DETAILS[preset.id],
}));

/** The label of a preset id, or the first preset's label for an id that is not one of the six. */
export function presetLabel(id: string): string {
  return (THEME_PRESETS.find((preset) => preset.id === id) ?? THEME_PRESETS[0]).label;
}
