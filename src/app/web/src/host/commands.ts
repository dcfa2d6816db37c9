// Typed calls of the program's own commands, with the camelCase argument keys each one reads.
// Every call resolves with the reply, checked against its shape, or rejects with the backend's
// error text (or the bridge's, for a reply of the wrong shape).
import { invoke } from './bridge';
import * as shape from './shape';
import {
  BACKEND_STATUS,
  BIOMETRIC_AVAILABILITY_REPLY,
  CLIP_DETAIL,
  CLIP_LIST_ITEM,
  DESKTOP_SETTINGS_VIEW,
  HISTORY_REFRESH_REPLY,
  SYNC_SERVER_INFO,
} from '../model/recordShapes';
import type { TextInsertionMode } from '../model/records';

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

const ARCHIVE_EXPORT_REPLY: shape.Shape<ArchiveExportReply> = shape.record({
  exportedCount: shape.number,
  destinationPath: shape.text,
  message: shape.text,
});

const ARCHIVE_IMPORT_REPLY: shape.Shape<ArchiveImportReply> = shape.record({
  importedCount: shape.number,
  totalClips: shape.number,
  message: shape.text,
});

export const getBackendStatus = () => invoke('get_backend_status', BACKEND_STATUS);

export const listClips = (query: ListClipsQuery) =>
  invoke('list_clips', shape.listOf(CLIP_LIST_ITEM), {
    search: query.search,
    limit: query.limit,
    startDate: query.startDate,
    endDate: query.endDate,
  });

/** The detail as the panel needs it; `wholeText` asks for the text and HTML uncut. */
export const getClipDetail = (id: number, wholeText = false) =>
  invoke('get_clip_detail', CLIP_DETAIL, wholeText ? { id, wholeText: true } : { id });

export const activateClip = (id: number) => invoke('activate_clip', shape.text, { id });

export const pasteClip = (id: number, keepWindowOpen: boolean, plainTextOnly: boolean) =>
  invoke('paste_clip', shape.text, { id, keepWindowOpen, plainTextOnly });

export const pasteText = (text: string) => invoke('paste_text', shape.text, { text });

export const getClipImageDataUrl = (id: number) => invoke('get_clip_image_data_url', shape.text, { id });

export const copyTextValue = (text: string) => invoke('copy_text_value', shape.text, { text });

export const setFavorite = (id: number, isFavorite: boolean) =>
  invoke('set_favorite', shape.nothing, { id, isFavorite });

export const setClipLock = (id: number, isLocked: boolean, password: string | null) =>
  invoke('set_clip_lock', shape.text, { id, isLocked, password });

export const deleteClip = (id: number) => invoke('delete_clip', shape.text, { id });

export const refreshWindowsHistory = () => invoke('refresh_windows_history', HISTORY_REFRESH_REPLY);

export const previewDesktopTheme = (darkModeEnabled: boolean) =>
  invoke('preview_desktop_theme', shape.nothing, { darkModeEnabled });

export const getDesktopSettings = () => invoke('get_desktop_settings', DESKTOP_SETTINGS_VIEW);

export const updateDesktopSettings = (update: SettingsUpdate) =>
  invoke('update_desktop_settings', DESKTOP_SETTINGS_VIEW, { ...update });

export const setCompactMode = (enabled: boolean) => invoke('set_compact_mode', DESKTOP_SETTINGS_VIEW, { enabled });

export const getSyncServerInfo = () => invoke('get_sync_server_info', SYNC_SERVER_INFO);

export const startMobileSyncServer = () => invoke('start_mobile_sync_server', SYNC_SERVER_INFO);

export const stopMobileSyncServer = () => invoke('stop_mobile_sync_server', SYNC_SERVER_INFO);

export const approveMobileSyncRequest = (deviceId: string) =>
  invoke('approve_mobile_sync_request', SYNC_SERVER_INFO, { deviceId });

export const rejectMobileSyncRequest = (deviceId: string) =>
  invoke('reject_mobile_sync_request', SYNC_SERVER_INFO, { deviceId });

export const exportHistoryArchive = (destinationPath: string) =>
  invoke('export_history_archive', ARCHIVE_EXPORT_REPLY, { destinationPath });

export const importHistoryArchive = (sourcePath: string) =>
  invoke('import_history_archive', ARCHIVE_IMPORT_REPLY, { sourcePath });

export const clearClipHistory = () => invoke('clear_clip_history', shape.text);

export const openStoreRating = () => invoke('open_store_rating', shape.nothing);

export const checkBiometricAvailability = () => invoke('check_biometric_availability', BIOMETRIC_AVAILABILITY_REPLY);

export const exportClip = (id: number, destinationPath: string) =>
  invoke('export_clip', shape.text, { id, destinationPath });

export const extractTextFromImage = (id: number) => invoke('extract_text_from_image', shape.text, { id });

export const unlockClipBiometric = (id: number) => invoke('unlock_clip_biometric', shape.text, { id });

export const unlockClipsBiometric = (ids: number[]) => invoke('unlock_clips_biometric', shape.text, { ids });

export const pasteMultipleClips = (ids: number[], keepWindowOpen: boolean) =>
  invoke('paste_multiple_clips', shape.text, { ids, keepWindowOpen });
