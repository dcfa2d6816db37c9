// The Settings view's pure rules: when the save bar shows, the local checks of Save, the
// backup file name, the progress percentage and the import question.
import { describe, expect, it } from 'vitest';
import { initialSettings } from '../../../src/app/web/src/frame/settingsCopy';
import type { DesktopSettingsView } from '../../../src/app/web/src/model/records';
import {
  EMPTY_PASSWORDS,
  IMPORT_EMPTY_QUESTION,
  IMPORT_MERGE_QUESTION,
  PASSWORD_MISMATCH,
  PASSWORD_TOO_SHORT,
  PROTECTION_NEEDS_PASSWORD,
  RETENTION_CHOICES,
  backupFileName,
  checkSave,
  choicesWith,
  hasUnsavedChanges,
  importQuestion,
  progressPercent,
} from '../../../src/app/web/src/settings/settingsRules';

const saved: DesktopSettingsView = { ...initialSettings(), shortcut: 'Ctrl+Alt+V' };

describe('save bar', () => {
  it.each<[string, Partial<DesktopSettingsView>, boolean]>([
    ['nothing changed', {}, false],
    ['shortcut with a trailing blank', { shortcut: 'Ctrl+Alt+V ' }, false],
    ['another shortcut', { shortcut: 'Ctrl+Alt+Space' }, true],
    ['preset', { themePreset: 'ember' }, true],
    ['dark mode', { darkModeEnabled: true }, true],
    ['retention', { clipExpiryDays: 14 }, true],
    ['storage limit', { clipStorageLimit: 0 }, true],
    ['text insertion', { textInsertionMode: 'directTyping' }, true],
    ['biometric', { windowsBiometricEnabled: true }, true],
    ['language only', { language: 'de' }, false],
    ['type filter only', { clipFilter: 'image' }, false],
    ['compact mode only', { compactModeEnabled: true }, false],
    ['stored password flag only', { hasMasterPassword: true }, false],
  ])('%s', (_name, change, shown) => {
    expect(hasUnsavedChanges({ ...saved, ...change }, saved, EMPTY_PASSWORDS)).toBe(shown);
  });

  it.each([
    [{ password: '   ', confirmation: '' }, false],
    [{ password: 'abcd', confirmation: '' }, true],
    [{ password: '', confirmation: 'x' }, true],
  ])('password fields %j', (passwords, shown) => {
    expect(hasUnsavedChanges(saved, saved, passwords)).toBe(shown);
  });
});

describe('Save Settings checks', () => {
  const protectedForm = { ...saved, sensitiveClipsEnabled: true };
  it.each<[string, DesktopSettingsView, string, string, ReturnType<typeof checkSave>]>([
    ['no password', saved, '', '', { ok: true, masterPassword: null }],
    ['three characters', saved, 'abc', 'abc', { ok: false, error: PASSWORD_TOO_SHORT }],
    ['only a confirmation', saved, '', 'abcdef', { ok: false, error: PASSWORD_TOO_SHORT }],
    ['mismatch', saved, 'abcdef', 'abcdeg', { ok: false, error: PASSWORD_MISMATCH }],
    ['blanks around are trimmed', saved, '  secret1 ', 'secret1', { ok: true, masterPassword: 'secret1' }],
    ['four code points', saved, '🔑🔑🔑🔑', '🔑🔑🔑🔑', { ok: true, masterPassword: '🔑🔑🔑🔑' }],
    ['protection without any password', protectedForm, '', '', { ok: false, error: PROTECTION_NEEDS_PASSWORD }],
    ['protection with a new password', protectedForm, 'secret1', 'secret1', { ok: true, masterPassword: 'secret1' }],
    [
      'protection with a stored password',
      { ...protectedForm, hasMasterPassword: true },
      '',
      '',
      { ok: true, masterPassword: null },
    ],
  ])('%s', (_name, form, password, confirmation, expected) => {
    expect(checkSave(form, { password, confirmation })).toEqual(expected);
  });
});

describe('backup and selects', () => {
  it('names the backup file in local time', () => {
    expect(backupFileName(new Date(2026, 2, 5, 9, 7, 3))).toBe('tavrinel-history-backup-2026-03-05-09-07-03.json');
    expect(backupFileName(new Date(2026, 11, 31, 23, 59, 59))).toBe('tavrinel-history-backup-2026-12-31-23-59-59.json');
  });

  it.each([
    [undefined, 0],
    [NaN, 0],
    [-3, 0],
    [49.5, 50],
    [49.49, 49],
    [99.5, 100],
    [140, 100],
  ])('percent %s shows %s', (percent, shown) => {
    expect(progressPercent({ percent: percent as number })).toBe(shown);
  });

  it('asks to merge only when clips are stored', () => {
    expect(importQuestion(3)).toBe(IMPORT_MERGE_QUESTION);
    expect(importQuestion(0)).toBe(IMPORT_EMPTY_QUESTION);
    expect(importQuestion(undefined)).toBe(IMPORT_EMPTY_QUESTION);
  });

  it('offers a stored value that is not among the choices', () => {
    expect(choicesWith(RETENTION_CHOICES, 7, String)).toHaveLength(RETENTION_CHOICES.length);
    expect(choicesWith(RETENTION_CHOICES, 10, (days) => `${days} days`).at(-1)).toEqual({
      value: 10,
      label: '10 days',
    });
  });
});
