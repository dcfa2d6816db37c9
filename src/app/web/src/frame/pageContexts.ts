// The page-wide state by domain, one context each, and the hooks through which views read
// them. Every context is provided by the root view; reading one outside it is a fault.
import { createContext, use, type Context, type Dispatch } from 'react';
import type { LanguageCode } from '../i18n/languages';
import type { TextTable } from '../i18n/textKeys';
import type {
  ArchiveProgressEvent,
  BackendStatus,
  BiometricAvailabilityReply,
  ClipDetail,
  ClipListItem,
  DesktopSettingsView,
  SyncServerInfo,
} from '../model/records';
import type { ListQuery, ListQueryAction } from './listQuery';
import { useStoreValue, type ValueStore } from './valueStore';

export type ViewId = 'history' | 'settings' | 'about' | 'language';

export interface TextsState {
  language: LanguageCode;
  texts: TextTable;
  /** The user's pick of a language: applied at once, stored and saved with the settings. */
  chooseLanguage: (code: LanguageCode) => void;
}

export interface BannerTexts {
  errorText: string;
  successText: string;
}

export interface BannerActions {
  showError: (error: unknown) => void;
  showSuccess: (text: string) => void;
  clearError: () => void;
}

export interface WindowState {
  shown: boolean;
  view: ViewId;
  setView: (view: ViewId) => void;
}

export interface SettingsState {
  /** The settings in force, as the backend last replied them. */
  saved: DesktopSettingsView;
  /** The settings form's copy, which a save sends. */
  form: DesktopSettingsView;
  loaded: boolean;
  /** The page's default settings, as the page started (Reset Default restores them). */
  defaults: DesktopSettingsView;
  biometric: BiometricAvailabilityReply | null;
  setForm: (settings: DesktopSettingsView) => void;
  /** Takes a settings reply as both the saved settings and the form copy. */
  takeReply: (settings: DesktopSettingsView) => void;
}

export interface ListQueryState {
  query: ListQuery;
  dispatch: Dispatch<ListQueryAction>;
  /** Asks for a list refresh now, or after the delay unless another refresh comes first. */
  requestListRefresh: (delayMs?: number) => void;
}

export interface ClipListState {
  clips: ClipListItem[];
  /** The clips that pass the type filter, in list order. */
  shownClips: ClipListItem[];
  /** The selected clip's id; its followers draw again on a change, the list's readers do not. */
  selected: ValueStore<number | null>;
  selectClip: (id: number | null) => void;
  initialLoading: boolean;
  loadingMore: boolean;
  moreToLoad: boolean;
  loadMore: () => void;
}

export interface ClipDetailState {
  detail: ClipDetail | null;
  clearDetail: () => void;
}

export interface BackendStatusState {
  /** The last backend status; null until the first refresh replies. */
  status: BackendStatus | null;
}

export interface AppInfo {
  version: string;
}

export type SyncAction = 'refreshing' | 'starting' | 'stopping';

export interface SyncState {
  /** The last sync server info; null before the first reply. */
  info: SyncServerInfo | null;
  action: SyncAction | null;
  /** The device id whose approval or rejection runs. */
  pairingDeviceId: string | null;
  refresh: () => Promise<void>;
  start: () => Promise<void>;
  stop: () => Promise<void>;
  approve: (deviceId: string) => Promise<void>;
  reject: (deviceId: string) => Promise<void>;
}

export interface ArchiveProgressState {
  /** The last progress record, or null while no block is shown. */
  progress: ArchiveProgressEvent | null;
  /** Starts a block for a new export or import, cancelling an earlier block's removal. */
  seed: (progress: ArchiveProgressEvent) => void;
  /** Removes the block at once. */
  clear: () => void;
}

export const TextsContext = createContext<TextsState | null>(null);
export const BannerTextsContext = createContext<BannerTexts | null>(null);
export const BannerActionsContext = createContext<BannerActions | null>(null);
export const WindowContext = createContext<WindowState | null>(null);
export const SettingsContext = createContext<SettingsState | null>(null);
export const ListQueryContext = createContext<ListQueryState | null>(null);
export const ClipListContext = createContext<ClipListState | null>(null);
export const ClipDetailContext = createContext<ClipDetailState | null>(null);
export const BackendStatusContext = createContext<BackendStatusState | null>(null);
export const AppInfoContext = createContext<AppInfo | null>(null);
export const SyncContext = createContext<SyncState | null>(null);
export const ArchiveProgressContext = createContext<ArchiveProgressState | null>(null);

function useProvided<T>(context: Context<T | null>, name: string): T {
  const value = use(context);
  if (value === null) throw new Error(`${name} is read outside the root view`);
  return value;
}

export const useTexts = () => useProvided(TextsContext, 'TextsContext');
export const useBannerTexts = () => useProvided(BannerTextsContext, 'BannerTextsContext');
export const useBannerActions = () => useProvided(BannerActionsContext, 'BannerActionsContext');
export const useWindowState = () => useProvided(WindowContext, 'WindowContext');
export const useSettings = () => useProvided(SettingsContext, 'SettingsContext');
export const useListQuery = () => useProvided(ListQueryContext, 'ListQueryContext');
export const useClipList = () => useProvided(ClipListContext, 'ClipListContext');
/** The selected clip's id; the caller draws again on each new selection. */
export const useSelectedId = () => useStoreValue(useClipList().selected);
export const useClipDetail = () => useProvided(ClipDetailContext, 'ClipDetailContext');
export const useBackendStatus = () => useProvided(BackendStatusContext, 'BackendStatusContext').status;
export const useAppInfo = () => useProvided(AppInfoContext, 'AppInfoContext');
export const useSync = () => useProvided(SyncContext, 'SyncContext');
export const useArchiveProgressState = () => useProvided(ArchiveProgressContext, 'ArchiveProgressContext');
