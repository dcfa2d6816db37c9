// The shapes of the records in records.ts, against which the bridge checks the backend's replies;
// the compiler holds each shape to its record type.
import { boolean, listOf, nullable, number, oneOf, optional, record, text, type Shape } from '../host/shape';
import {
  CONTENT_TYPES,
  TEXT_INSERTION_MODES,
  type BackendStatus,
  type BiometricAvailabilityReply,
  type ClipDetail,
  type ClipListItem,
  type DesktopSettingsView,
  type HistoryRefreshReply,
  type SyncServerInfo,
} from './records';

export const CLIP_LIST_ITEM: Shape<ClipListItem> = record({
  id: number,
  contentType: oneOf(CONTENT_TYPES),
  textPreview: text,
  isFavorite: boolean,
  isLocked: boolean,
  createdAt: text,
  copiedFromApp: nullable(text),
  copiedFromAppIcon: nullable(text),
});

export const CLIP_DETAIL: Shape<ClipDetail> = record({
  id: number,
  sourceId: nullable(text),
  contentType: oneOf(CONTENT_TYPES),
  textPreview: text,
  fullText: nullable(text),
  richTextHtml: nullable(text),
  imageDataUrl: nullable(text),
  imageWidth: nullable(number),
  imageHeight: nullable(number),
  isFavorite: boolean,
  isLocked: boolean,
  createdAt: text,
  byteSize: number,
  copiedFromApp: nullable(text),
  copiedFromAppIcon: nullable(text),
  fullTextLength: optional(number),
});

export const BACKEND_STATUS: Shape<BackendStatus> = record({
  databasePath: text,
  totalClips: number,
  listenerMode: text,
  pollIntervalMs: number,
  historyStatus: text,
  importedHistoryItems: number,
});

export const HISTORY_REFRESH_REPLY: Shape<HistoryRefreshReply> = record({
  importedCount: number,
  historyStatus: text,
  totalClips: number,
});

export const DESKTOP_SETTINGS_VIEW: Shape<DesktopSettingsView> = record({
  backgroundModeEnabled: boolean,
  shortcut: text,
  darkModeEnabled: boolean,
  themePreset: text,
  launchOnStartupEnabled: boolean,
  sensitiveClipsEnabled: boolean,
  autoLockSensitiveClips: boolean,
  hasMasterPassword: boolean,
  windowsBiometricEnabled: boolean,
  clipExpiryEnabled: boolean,
  clipExpiryDays: number,
  clipStorageLimit: number,
  compactModeEnabled: boolean,
  keepWindowOpenAfterPaste: boolean,
  textInsertionMode: oneOf(TEXT_INSERTION_MODES),
  appOriginTrackingEnabled: boolean,
  language: text,
  clipFilter: text,
});

export const BIOMETRIC_AVAILABILITY_REPLY: Shape<BiometricAvailabilityReply> = record({
  available: boolean,
  reason: text,
});

export const SYNC_SERVER_INFO: Shape<SyncServerInfo> = record({
  running: boolean,
  address: text,
  port: number,
  qrSvg: text,
  connectedClients: number,
  pairingUri: text,
  pendingApprovals: listOf(record({ deviceId: text, deviceName: text, peerAddress: text })),
});
