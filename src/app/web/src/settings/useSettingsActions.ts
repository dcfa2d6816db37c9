// The Settings view's commands: switches that save at once, Save Settings with its local
// checks, Reset Default and Revert Changes, and the backup and clean-up actions with their
// dialogs, busy marks, banners and progress block.
import { useCallback, useState } from 'react';
import {
  useArchiveProgressState,
  useBackendStatus,
  useBannerActions,
  useClipDetail,
  useClipList,
  useListQuery,
  useSettings,
} from '../frame/pageContexts';
import { settingsUpdateFrom } from '../frame/settingsCopy';
import { storeTheme } from '../frame/storage';
import { useBusyRunner } from '../frame/useBusyRunner';
import { clearClipHistory, exportHistoryArchive, importHistoryArchive, updateDesktopSettings } from '../host/commands';
import { askDialog, openFileDialog, revealItemInDir, saveFileDialog } from '../host/framework';
import type { DesktopSettingsView } from '../model/records';
import {
  EMPTY_PASSWORDS,
  PROTECTION_NEEDS_PASSWORD,
  backupFileName,
  checkSave,
  importQuestion,
  protectionBlocked,
  seededProgress,
  type PasswordFields,
} from './settingsRules';

export type ToggleKey =
  | 'backgroundModeEnabled'
  | 'launchOnStartupEnabled'
  | 'darkModeEnabled'
  | 'keepWindowOpenAfterPaste'
  | 'appOriginTrackingEnabled'
  | 'sensitiveClipsEnabled'
  | 'autoLockSensitiveClips'
  | 'windowsBiometricEnabled'
  | 'clipExpiryEnabled';

export interface SettingsBusy {
  saving: boolean;
  exporting: boolean;
  importing: boolean;
  clearing: boolean;
}

const IDLE: SettingsBusy = { saving: false, exporting: false, importing: false, clearing: false };

const BACKUP_FILTERS = [{ name: 'Tavrinel Backup', extensions: ['json'] }];
const CLEAR_QUESTION =
  'This clears Tavrinel history and also resets the current Windows clipboard when available. Do you want to continue?';

export interface PasswordState extends PasswordFields {
  /** The master password in force, asked for when a stored one is replaced. */
  current: string;
}

const NO_PASSWORDS: PasswordState = { ...EMPTY_PASSWORDS, current: '' };

export function useSettingsActions() {
  const { saved, form, defaults, setForm, takeReply } = useSettings();
  const { showError, showSuccess, clearError } = useBannerActions();
  const { requestListRefresh, dispatch } = useListQuery();
  const { selectClip } = useClipList();
  const { clearDetail } = useClipDetail();
  const status = useBackendStatus();
  const archive = useArchiveProgressState();
  const { busy, run } = useBusyRunner(IDLE);
  const [passwords, setPasswords] = useState<PasswordState>(NO_PASSWORDS);

  const takeAndStore = useCallback(
    (reply: DesktopSettingsView) => {
      takeReply(reply);
      storeTheme(reply.darkModeEnabled, reply.themePreset);
    },
    [takeReply],
  );

  const saveAtOnce = useCallback(
    async (key: ToggleKey, value: boolean) => {
      if (protectionBlocked(key, value, form)) {
        showError(PROTECTION_NEEDS_PASSWORD);
        return;
      }
      const changed = { ...form, [key]: value };
      setForm(changed);
      try {
        takeAndStore(await updateDesktopSettings(settingsUpdateFrom(changed, null)));
        clearError();
      } catch (error) {
        setForm({ ...changed, [key]: !value });
        showError(error);
      }
    },
    [form, setForm, takeAndStore, showError, clearError],
  );

  const chooseInsertionMode = useCallback(
    async (mode: DesktopSettingsView['textInsertionMode']) => {
      const before = form;
      const changed = { ...form, textInsertionMode: mode };
      setForm(changed);
      try {
        takeReply(await updateDesktopSettings(settingsUpdateFrom(changed, null)));
        clearError();
      } catch (error) {
        setForm(before);
        showError(error);
      }
    },
    [form, setForm, takeReply, showError, clearError],
  );

  const save = useCallback(() => {
    const checked = checkSave(form, passwords);
    if (!checked.ok) {
      showError(checked.error);
      return Promise.resolve();
    }
    return run({ saving: true }, async () => {
      const update = settingsUpdateFrom(form, checked.masterPassword);
      if (checked.masterPassword !== null && saved.hasMasterPassword) {
        update.currentMasterPassword = passwords.current.trim();
      }
      takeAndStore(await updateDesktopSettings(update));
      setPasswords(NO_PASSWORDS);
      showSuccess('Tavrinel settings saved.');
      requestListRefresh();
    });
  }, [form, passwords, saved.hasMasterPassword, run, takeAndStore, showError, showSuccess, requestListRefresh]);

  const resetDefault = useCallback(() => {
    setForm({ ...defaults, hasMasterPassword: saved.hasMasterPassword });
    setPasswords(NO_PASSWORDS);
  }, [setForm, defaults, saved.hasMasterPassword]);

  const revert = useCallback(() => {
    setForm(saved);
    setPasswords(NO_PASSWORDS);
  }, [setForm, saved]);

  const afterHistoryChange = useCallback(() => {
    dispatch({ type: 'search', text: '' });
    selectClip(null);
    clearDetail();
    requestListRefresh();
  }, [dispatch, selectClip, clearDetail, requestListRefresh]);

  const exportAll = useCallback(async () => {
    let path: string | null;
    try {
      path = await saveFileDialog({
        title: 'Export Tavrinel History',
        defaultPath: backupFileName(new Date()),
        filters: BACKUP_FILTERS,
      });
    } catch (error) {
      showError(error);
      return;
    }
    if (!path) return;
    const destination = path;
    await run({ exporting: true }, async () => {
      archive.seed(seededProgress('export'));
      try {
        const reply = await exportHistoryArchive(destination);
        await revealItemInDir(reply.destinationPath);
        showSuccess(reply.message);
      } catch (error) {
        archive.clear();
        throw error;
      }
    });
  }, [run, archive, showError, showSuccess]);

  const importBackup = useCallback(async () => {
    let source: string;
    try {
      const chosen = await openFileDialog({
        title: 'Import Tavrinel History',
        multiple: false,
        directory: false,
        filters: BACKUP_FILTERS,
      });
      if (chosen === null || (Array.isArray(chosen) && chosen.length !== 1)) return;
      source = Array.isArray(chosen) ? chosen[0] : chosen;
      const confirmed = await askDialog(importQuestion(status?.totalClips), {
        title: 'Import Clipboard History',
        kind: 'warning',
        okLabel: 'Import',
        cancelLabel: 'Cancel',
      });
      if (!confirmed) return;
    } catch (error) {
      showError(error);
      return;
    }
    await run({ importing: true }, async () => {
      archive.seed(seededProgress('import'));
      try {
        const reply = await importHistoryArchive(source);
        showSuccess(reply.message);
        afterHistoryChange();
      } catch (error) {
        archive.clear();
        throw error;
      }
    });
  }, [run, archive, status?.totalClips, showError, showSuccess, afterHistoryChange]);

  const clearHistory = useCallback(async () => {
    try {
      const confirmed = await askDialog(CLEAR_QUESTION, {
        title: 'Clear Clipboard History',
        kind: 'warning',
        okLabel: 'Clear',
        cancelLabel: 'Cancel',
      });
      if (!confirmed) return;
    } catch (error) {
      showError(error);
      return;
    }
    await run({ clearing: true }, async () => {
      showSuccess(await clearClipHistory());
      afterHistoryChange();
    });
  }, [run, showError, showSuccess, afterHistoryChange]);

  return {
    busy,
    passwords,
    setPasswords,
    saveAtOnce,
    chooseInsertionMode,
    save,
    resetDefault,
    revert,
    exportAll,
    importBackup,
    clearHistory,
  };
}
