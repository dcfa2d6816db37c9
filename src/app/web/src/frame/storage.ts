// The page's stored preferences in local storage. A read that fails gives nothing and a write
// that fails is dropped, so storage trouble never stops the page.

export const StorageKey = {
  language: 'tavrinel.language',
  themeMode: 'tavrinel.themeMode',
  themePreset: 'tavrinel.themePreset',
  clipFilter: 'tavrinel.clipFilter',
  previewMetaVisible: 'tavrinel.previewMetaVisible',
} as const;

export type StorageKeyName = (typeof StorageKey)[keyof typeof StorageKey];

export function readStored(key: StorageKeyName): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: StorageKeyName, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // A full or disabled storage only loses the preference.
  }
}

/** Stores the theme mode and preset that the boot script reads before the next first frame. */
export function storeTheme(darkModeEnabled: boolean, themePreset: string): void {
  writeStored(StorageKey.themeMode, darkModeEnabled ? 'dark' : 'light');
  writeStored(StorageKey.themePreset, themePreset);
}
