// Typed calls of the program's own commands, with the camelCase argument keys each one reads.
// Every call resolves with the reply or rejects with the backend's error text.
import { invoke } from './bridge';
import type {
  BackendStatus,
  BiometricAvailabilityReply,
  ClipDetail,
  ClipListItem,
  DesktopSettingsView,
  HistoryRefreshReply,
  SyncServerInfo,
  TextInsertionMode,
} from '../model/records';

export interface ListClipsQuery {
  search: string | null;
  limit: number;
  startDate: string | null;
  endDate: string | null;
}

/** The 17 keys of a settings update, in the order the backend decodes them. */
export interface SettingsUpdate {
  backgroundModeEnabled: boolean;
  shortcut: string;
  darkModeEnabled: boolean;
  themePreset: string;
  launchOnStartupEnabled: boolean;
  sensitiveClipsEnabled: boolean;
  autoLockSensitiveClips: boolean;
  masterPassword: string | null;
  windowsBiometricEnabled: boolean;
  clipExpiryEnabled: boolean;
  clipExpiryDays: number;
  clipStorageLimit: number;
  keepWindowOpenAfterPaste: boolean;
  textInsertionMode: TextInsertionMode;
  appOriginTrackingEnabled: boolean;
  language: string;
  clipFilter: string;
}

export const getBackendStatus = () => invoke<BackendStatus>('get_backend_status');

export const listClips = (query: ListClipsQuery) =>
  invoke<ClipListItem[]>('list_clips', {
    search: query.search,
    limit: query.limit,
    startDate: query.startDate,
    endDate: query.endDate,
  });

export const getClipDetail = (id: number) => invoke<ClipDetail>('get_clip_detail', { id });

export const activateClip = (id: number) => invoke<string>('activate_clip', { id });

export const pasteClip = (id: number, keepWindowOpen: boolean, plainTextOnly: boolean) =>
  invoke<string>('paste_clip', { id, keepWindowOpen, plainTextOnly });

export const copyTextValue = (text: string) => invoke<string>('copy_text_value', { text });

export const setFavorite = (id: number, isFavorite: boolean) => invoke<null>('set_favorite', { id, isFavorite });

export const setClipLock = (id: number, isLocked: boolean, password: string | null) =>
  invoke<string>('set_clip_lock', { id, isLocked, password });

export const deleteClip = (id: number) => invoke<string>('delete_clip', { id });

export const refreshWindowsHistory = () => invoke<HistoryRefreshReply>('refresh_windows_history');

export const previewDesktopTheme = (darkModeEnabled: boolean) =>
  invoke<null>('preview_desktop_theme', { darkModeEnabled });

export const getDesktopSettings = () => invoke<DesktopSettingsView>('get_desktop_settings');

export const updateDesktopSettings = (update: SettingsUpdate) =>
  invoke<DesktopSettingsView>('update_desktop_settings', { ...update });

export const setCompactMode = (enabled: boolean) => invoke<DesktopSettingsView>('set_compact_mode', { enabled });

export const getSyncServerInfo = () => invoke<SyncServerInfo>('get_sync_server_info');

export const checkBiometricAvailability = () => invoke<BiometricAvailabilityReply>('check_biometric_availability');

export const exportClip = (id: number, destinationPath: string) =>
  invoke<string>('export_clip', { id, destinationPath });

export const extractTextFromImage = (id: number) => invoke<string>('extract_text_from_image', { id });

export const unlockClipBiometric = (id: number) => invoke<string>('unlock_clip_biometric', { id });

export const unlockClipsBiometric = (ids: number[]) => invoke<string>('unlock_clips_biometric', { ids });

export const pasteMultipleClips = (ids: number[], keepWindowOpen: boolean) =>
  invoke<string>('paste_multiple_clips', { ids, keepWindowOpen });
