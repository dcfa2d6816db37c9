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
  /** Only with a new master password while one is stored: the one in force. */
  currentMasterPassword?: string | null;
}

export interface ArchiveExportReply {
  exportedCount: number;
  destinationPath: string;
  message: string;
}

export interface ArchiveImportReply {
  importedCount: number;
  totalClips: number;
  message: string;
}

export const getBackendStatus = () => invoke<BackendStatus>('get_backend_status');

export const listClips = (query: ListClipsQuery) =>
  invoke<ClipListItem[]>('list_clips', {
    search: query.search,
    limit: query.limit,
    startDate: query.startDate,
    endDate: query.endDate,
  });

/** The detail as the panel needs it; `wholeText` asks for the text and HTML uncut. */
export const getClipDetail = (id: number, wholeText = false) =>
  invoke<ClipDetail>('get_clip_detail', wholeText ? { id, wholeText: true } : { id });

export const activateClip = (id: number) => invoke<string>('activate_clip', { id });

export const pasteClip = (id: number, keepWindowOpen: boolean, plainTextOnly: boolean) =>
  invoke<string>('paste_clip', { id, keepWindowOpen, plainTextOnly });

export const pasteText = (text: string) => invoke<string>('paste_text', { text });

export const getClipImageDataUrl = (id: number) => invoke<string>('get_clip_image_data_url', { id });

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

export const startMobileSyncServer = () => invoke<SyncServerInfo>('start_mobile_sync_server');

export const stopMobileSyncServer = () => invoke<SyncServerInfo>('stop_mobile_sync_server');

export const approveMobileSyncRequest = (deviceId: string) =>
  invoke<SyncServerInfo>('approve_mobile_sync_request', { deviceId });

export const rejectMobileSyncRequest = (deviceId: string) =>
  invoke<SyncServerInfo>('reject_mobile_sync_request', { deviceId });

export const exportHistoryArchive = (destinationPath: string) =>
  invoke<ArchiveExportReply>('export_history_archive', { destinationPath });

export const importHistoryArchive = (sourcePath: string) =>
  invoke<ArchiveImportReply>('import_history_archive', { sourcePath });

export const clearClipHistory = () => invoke<string>('clear_clip_history');

export const openStoreRating = () => invoke<unknown>('open_store_rating');

export const checkBiometricAvailability = () => invoke<BiometricAvailabilityReply>('check_biometric_availability');

export const exportClip = (id: number, destinationPath: string) =>
  invoke<string>('export_clip', { id, destinationPath });

export const extractTextFromImage = (id: number) => invoke<string>('extract_text_from_image', { id });

export const unlockClipBiometric = (id: number) => invoke<string>('unlock_clip_biometric', { id });

export const unlockClipsBiometric = (ids: number[]) => invoke<string>('unlock_clips_biometric', { ids });

export const pasteMultipleClips = (ids: number[], keepWindowOpen: boolean) =>
  invoke<string>('paste_multiple_clips', { ids, keepWindowOpen });
