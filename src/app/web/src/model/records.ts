// JSON records the backend sends to the page: list rows, clip detail, status, settings and
// the other replies and event payloads that the frame keeps.

export const CONTENT_TYPES = ['text', 'url', 'image'] as const;
export type ContentType = (typeof CONTENT_TYPES)[number];

export interface ClipListItem {
  id: number;
  contentType: ContentType;
  textPreview: string;
  isFavorite: boolean;
  isLocked: boolean;
  createdAt: string;
  copiedFromApp: string | null;
  copiedFromAppIcon: string | null;
}

export interface ClipDetail {
  id: number;
  sourceId: string | null;
  contentType: ContentType;
  textPreview: string;
  fullText: string | null;
  richTextHtml: string | null;
  imageDataUrl: string | null;
  imageWidth: number | null;
  imageHeight: number | null;
  isFavorite: boolean;
  isLocked: boolean;
  createdAt: string;
  byteSize: number;
  copiedFromApp: string | null;
  copiedFromAppIcon: string | null;
  /** Only when the backend cut fullText or withheld richTextHtml: the whole text's length in UTF-16 code units. */
  fullTextLength?: number;
}

export interface BackendStatus {
  databasePath: string;
  totalClips: number;
  listenerMode: string;
  pollIntervalMs: number;
  historyStatus: string;
  importedHistoryItems: number;
}

export interface HistoryRefreshReply {
  importedCount: number;
  historyStatus: string;
  totalClips: number;
}

export const TEXT_INSERTION_MODES = ['clipboardPaste', 'directTyping'] as const;
export type TextInsertionMode = (typeof TEXT_INSERTION_MODES)[number];

export interface DesktopSettingsView {
  backgroundModeEnabled: boolean;
  shortcut: string;
  darkModeEnabled: boolean;
  themePreset: string;
  launchOnStartupEnabled: boolean;
  sensitiveClipsEnabled: boolean;
  autoLockSensitiveClips: boolean;
  hasMasterPassword: boolean;
  windowsBiometricEnabled: boolean;
  clipExpiryEnabled: boolean;
  clipExpiryDays: number;
  clipStorageLimit: number;
  compactModeEnabled: boolean;
  keepWindowOpenAfterPaste: boolean;
  textInsertionMode: TextInsertionMode;
  appOriginTrackingEnabled: boolean;
  language: string;
  clipFilter: string;
}

export interface BiometricAvailabilityReply {
  available: boolean;
  reason: string;
}

export interface PendingApproval {
  deviceId: string;
  deviceName: string;
  peerAddress: string;
}

export interface SyncServerInfo {
  running: boolean;
  address: string;
  port: number;
  qrSvg: string;
  connectedClients: number;
  pairingUri: string;
  pendingApprovals: PendingApproval[];
}

export interface ArchiveProgressEvent {
  operation: 'export' | 'import';
  phase: string;
  processed: number;
  total: number;
  percent: number;
  message: string;
  finished: boolean;
}
