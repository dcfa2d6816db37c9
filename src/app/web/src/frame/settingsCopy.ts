// The two settings copies of the page: their defaults before the first reply, and the update
// that a save sends from the settings form copy.
import type { SettingsUpdate } from '../host/commands';
import type { DesktopSettingsView } from '../model/records';
import { StorageKey, readStored } from './storage';
import { DEFAULT_PRESET, isThemePresetId } from './themePresets';

const BACKEND_DEFAULTS: DesktopSettingsView = {
  backgroundModeEnabled: true,
  shortcut: 'Alt+Shift+V',
  darkModeEnabled: false,
  themePreset: DEFAULT_PRESET,
  launchOnStartupEnabled: true,
  sensitiveClipsEnabled: false,
  autoLockSensitiveClips: true,
  hasMasterPassword: false,
  windowsBiometricEnabled: false,
  clipExpiryEnabled: false,
  clipExpiryDays: 7,
  clipStorageLimit: 200,
  compactModeEnabled: false,
  keepWindowOpenAfterPaste: false,
  textInsertionMode: 'clipboardPaste',
  appOriginTrackingEnabled: true,
  language: 'en',
  clipFilter: 'all',
};

/** The backend's defaults with the stored theme mode and preset in place of its own. */
export function initialSettings(): DesktopSettingsView {
  const storedPreset = readStored(StorageKey.themePreset);
  return {
    ...BACKEND_DEFAULTS,
    darkModeEnabled: readStored(StorageKey.themeMode) === 'dark',
    themePreset: isThemePresetId(storedPreset) ? storedPreset : DEFAULT_PRESET,
  };
}

/** The 17 update keys taken from a settings copy; compactModeEnabled is never sent. */
export function settingsUpdateFrom(settings: DesktopSettingsView, masterPassword: string | null): SettingsUpdate {
  return {
    backgroundModeEnabled: settings.backgroundModeEnabled,
    shortcut: settings.shortcut.trim(),
    darkModeEnabled: settings.darkModeEnabled,
    themePreset: settings.themePreset,
    launchOnStartupEnabled: settings.launchOnStartupEnabled,
    sensitiveClipsEnabled: settings.sensitiveClipsEnabled,
    autoLockSensitiveClips: settings.autoLockSensitiveClips,
    masterPassword,
    windowsBiometricEnabled: settings.windowsBiometricEnabled,
    clipExpiryEnabled: settings.clipExpiryEnabled,
    clipExpiryDays: settings.clipExpiryDays,
    clipStorageLimit: settings.clipStorageLimit,
    keepWindowOpenAfterPaste: settings.keepWindowOpenAfterPaste,
    textInsertionMode: settings.textInsertionMode,
    appOriginTrackingEnabled: settings.appOriginTrackingEnabled,
    language: settings.language,
    clipFilter: settings.clipFilter,
  };
}
