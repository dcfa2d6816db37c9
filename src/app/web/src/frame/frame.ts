// What the root view hands every view: the page-wide state of the frame and the operations
// on it (banners, list refreshes, settings replies, selection).
import type { TextTable } from '../i18n/textKeys';
import type { LanguageCode } from '../i18n/languages';
import type {
  ArchiveProgressEvent,
  BackendStatus,
  BiometricAvailabilityReply,
  ClipDetail,
  ClipListItem,
  DesktopSettingsView,
  SyncServerInfo,
} from '../model/records';
import type { ClipFilter } from './clipList';

export type ViewId = 'history' | 'settings' | 'about' | 'language';

export interface Frame {
  texts: TextTable;
  language: LanguageCode;
  view: ViewId;
  setView: (view: ViewId) => void;

  searchText: string;
  setSearchText: (text: string) => void;
  dateFrom: string;
  dateTo: string;
  setDates: (from: string, to: string) => void;
  typeFilter: ClipFilter;
  setTypeFilter: (filter: ClipFilter) => void;

  clips: ClipListItem[];
  shownClips: ClipListItem[];
  backendStatus: BackendStatus | null;
  selectedId: number | null;
  selectClip: (id: number | null) => void;
  detail: ClipDetail | null;
  clearDetail: () => void;
  initialLoading: boolean;
  loadingMore: boolean;
  moreToLoad: boolean;
  loadMore: () => void;

  savedSettings: DesktopSettingsView;
  formSettings: DesktopSettingsView;
  setFormSettings: (settings: DesktopSettingsView) => void;
  settingsLoaded: boolean;
  takeSettingsReply: (settings: DesktopSettingsView) => void;
  compact: boolean;

  biometric: BiometricAvailabilityReply | null;
  syncInfo: SyncServerInfo | null;
  archiveProgress: ArchiveProgressEvent | null;
  windowShown: boolean;
  version: string;

  errorText: string;
  showError: (error: unknown) => void;
  showSuccess: (text: string) => void;
  clearError: () => void;
  /** Asks for a list refresh now, or after the delay unless another refresh comes first. */
  requestListRefresh: (delayMs?: number) => void;
}
