// Pure rules of the Settings view: when the save bar shows, which local checks stop a save,
// the select choices, the backup file name and the progress percentage.
import type { ArchiveProgressEvent, DesktopSettingsView } from '../model/records';

/** The keys whose difference between the form copy and the saved copy shows the save bar. */
const COMPARED_KEYS = [
  'backgroundModeEnabled',
  'darkModeEnabled',
  'themePreset',
  'launchOnStartupEnabled',
  'sensitiveClipsEnabled',
  'autoLockSensitiveClips',
  'windowsBiometricEnabled',
  'clipExpiryEnabled',
  'clipExpiryDays',
  'clipStorageLimit',
  'keepWindowOpenAfterPaste',
  'textInsertionMode',
  'appOriginTrackingEnabled',
] as const satisfies ReadonlyArray<keyof DesktopSettingsView>;

export interface PasswordFields {
  password: string;
  confirmation: string;
}

export const EMPTY_PASSWORDS: PasswordFields = { password: '', confirmation: '' };

/** Whether the save bar is shown: an unsaved edit of a compared key, or a typed password. */
export function hasUnsavedChanges(
  form: DesktopSettingsView,
  saved: DesktopSettingsView,
  passwords: PasswordFields,
): boolean {
  if (passwords.password.trim() !== '' || passwords.confirmation.trim() !== '') return true;
  if (form.shortcut.trim() !== saved.shortcut) return true;
  return COMPARED_KEYS.some((key) => form[key] !== saved[key]);
}

export const PASSWORD_TOO_SHORT = 'Use a master password with at least 4 characters.';
export const PASSWORD_MISMATCH = 'The new master password and confirmation do not match.';
export const PROTECTION_NEEDS_PASSWORD = 'Set a master password before enabling sensitive clip protection.';
const MIN_PASSWORD_LENGTH = 4;

export type SaveCheck = { ok: true; masterPassword: string | null } | { ok: false; error: string };

/** The local checks of Save Settings, in order; on success the password to send, or null. */
export function checkSave(form: DesktopSettingsView, passwords: PasswordFields): SaveCheck {
  const password = passwords.password.trim();
  const confirmation = passwords.confirmation.trim();
  if (password !== '' || confirmation !== '') {
    if ([...password].length < MIN_PASSWORD_LENGTH) return { ok: false, error: PASSWORD_TOO_SHORT };
    if (password !== confirmation) return { ok: false, error: PASSWORD_MISMATCH };
  }
  if (form.sensitiveClipsEnabled && !form.hasMasterPassword && password === '') {
    return { ok: false, error: PROTECTION_NEEDS_PASSWORD };
  }
  return { ok: true, masterPassword: password === '' ? null : password };
}

/** Whether a switch that saves at once may turn sensitive clip protection on. */
export function protectionBlocked(key: keyof DesktopSettingsView, value: boolean, form: DesktopSettingsView): boolean {
  return key === 'sensitiveClipsEnabled' && value && !form.hasMasterPassword;
}

export interface Choice {
  value: number;
  label: string;
}

export const RETENTION_CHOICES: readonly Choice[] = [
  { value: 1, label: '1 day' },
  { value: 2, label: '2 days' },
  { value: 3, label: '3 days' },
  { value: 4, label: '4 days' },
  { value: 7, label: '1 week' },
  { value: 14, label: '2 weeks' },
  { value: 30, label: '30 days' },
];

export const STORAGE_LIMIT_CHOICES: readonly Choice[] = [
  { value: 50, label: '50 clips' },
  { value: 100, label: '100 clips' },
  { value: 200, label: '200 clips' },
  { value: 300, label: '300 clips' },
  { value: 400, label: '400 clips' },
  { value: 500, label: '500 clips' },
  { value: 1000, label: '1,000 clips' },
  { value: 0, label: 'Keep All' },
];

/**
 * The choices of a select with the stored value among them: a stored value the backend allows
 * but the list lacks is offered as one more choice, so the select shows what is in force.
 */
export function choicesWith(choices: readonly Choice[], value: number, unit: (value: number) => string): Choice[] {
  if (choices.some((choice) => choice.value === value)) return [...choices];
  return [...choices, { value, label: unit(value) }];
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** "tavrinel-history-backup-YYYY-MM-DD-HH-MM-SS.json" in local time. */
export function backupFileName(now: Date): string {
  const parts = [now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(), now.getSeconds()];
  return `tavrinel-history-backup-${now.getFullYear()}-${parts.map(twoDigits).join('-')}.json`;
}

/** The record's percent to the nearest whole number (halves up), clamped to 0..100. */
export function progressPercent(progress: Pick<ArchiveProgressEvent, 'percent'>): number {
  const percent = Number(progress.percent);
  if (!Number.isFinite(percent)) return 0;
  return Math.min(100, Math.max(0, Math.floor(percent + 0.5)));
}

/** The progress record an export or import starts with, before the first event. */
export function seededProgress(operation: 'export' | 'import'): ArchiveProgressEvent {
  return {
    operation,
    phase: 'preparing',
    processed: 0,
    total: 0,
    percent: 0,
    message: operation === 'export' ? 'Preparing export...' : 'Preparing import...',
    finished: false,
  };
}

export const IMPORT_MERGE_QUESTION =
  'Importing a backup keeps your current clips and merges the backup into the top of history. Continue?';
export const IMPORT_EMPTY_QUESTION = 'Import this Tavrinel backup file into the current app?';

/** The import confirmation after the last backend status's clip count. */
export function importQuestion(totalClips: number | undefined): string {
  return (totalClips ?? 0) > 0 ? IMPORT_MERGE_QUESTION : IMPORT_EMPTY_QUESTION;
}
