// The root view: holds the page-wide state, runs the start-up requests, the refresh cycle and
// the detail loading, and shows the full window or the compact popup.
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import {
  checkBiometricAvailability,
  getDesktopSettings,
  getSyncServerInfo,
  previewDesktopTheme,
} from '../host/commands';
import { appVersion } from '../host/framework';
import { FullWindow } from '../history/FullWindow';
import { isLanguageCode, type LanguageCode } from '../i18n/languages';
import { textTableFor } from '../i18n/texts';
import type {
  ArchiveProgressEvent,
  BackendStatus,
  BiometricAvailabilityReply,
  ClipDetail,
  ClipListItem,
  DesktopSettingsView,
  SyncServerInfo,
} from '../model/records';
import { BannerRegion } from './BannerRegion';
import { LIST_LIMIT_STEP, filterClips, hasMoreToLoad, isClipFilter, keepSelection, type ClipFilter } from './clipList';
import type { Frame, ViewId } from './frame';
import { initialSettings } from './settingsCopy';
import { StorageKey, readStored, storeTheme } from './storage';
import { applyThemeAttributes } from './themePresets';
import { useBanners } from './useBanners';
import { useClipDetail } from './useClipDetail';
import { useFrameEvents } from './useFrameEvents';
import { useHistoryRefresh } from './useHistoryRefresh';

export const ARCHIVE_PROGRESS_CLEAR_MS = 1400;
const BIOMETRIC_CHECK_FAILED: BiometricAvailabilityReply = {
  available: false,
  reason: 'Could not check biometric availability.',
};

function storedLanguage(): LanguageCode {
  const stored = readStored(StorageKey.language);
  return isLanguageCode(stored) ? stored : 'en';
}

function storedClipFilter(): ClipFilter {
  const stored = readStored(StorageKey.clipFilter);
  return isClipFilter(stored) ? stored : 'all';
}

const suppressContextMenu = (event: { preventDefault: () => void }) => event.preventDefault();

export function AppRoot() {
  const banners = useBanners();
  const { showError, clearError } = banners;

  const [view, setView] = useState<ViewId>('history');
  const [searchText, setSearchTextState] = useState('');
  const deferredSearch = useDeferredValue(searchText);
  const [dateFrom, setDateFrom] = useState('');
  const [dateTo, setDateTo] = useState('');
  const [typeFilter, setTypeFilter] = useState<ClipFilter>(storedClipFilter);
  const [limit, setLimit] = useState(LIST_LIMIT_STEP);
  const [clips, setClips] = useState<ClipListItem[]>([]);
  const [backendStatus, setBackendStatus] = useState<BackendStatus | null>(null);
  const [selectedId, setSelectedId] = useState<number | null>(null);
  const [detail, setDetail] = useState<ClipDetail | null>(null);
  const [initialLoading, setInitialLoading] = useState(true);
  const [loadingMore, setLoadingMore] = useState(false);
  const [refreshCounter, setRefreshCounter] = useState(0);
  const [savedSettings, setSavedSettings] = useState<DesktopSettingsView>(initialSettings);
  const [formSettings, setFormSettings] = useState<DesktopSettingsView>(initialSettings);
  const [settingsLoaded, setSettingsLoaded] = useState(false);
  const [windowShown, setWindowShown] = useState(true);
  const [version, setVersion] = useState('Loading...');
  const [language, setLanguage] = useState<LanguageCode>(storedLanguage);
  const [archiveProgress, setArchiveProgress] = useState<ArchiveProgressEvent | null>(null);
  const [biometric, setBiometric] = useState<BiometricAvailabilityReply | null>(null);
  const [syncInfo, setSyncInfo] = useState<SyncServerInfo | null>(null);

  const delayedRefresh = useRef<number | undefined>(undefined);
  const progressClear = useRef<number | undefined>(undefined);

  const requestListRefresh = useCallback((delayMs?: number) => {
    window.clearTimeout(delayedRefresh.current);
    delayedRefresh.current = undefined;
    if (!delayMs) {
      setRefreshCounter((count) => count + 1);
      return;
    }
    delayedRefresh.current = window.setTimeout(() => {
      delayedRefresh.current = undefined;
      setRefreshCounter((count) => count + 1);
    }, delayMs);
  }, []);

  const takeSettingsReply = useCallback((settings: DesktopSettingsView) => {
    setSavedSettings(settings);
    setFormSettings(settings);
  }, []);

  const compact = savedSettings.compactModeEnabled;
  const themeSource = settingsLoaded ? formSettings : savedSettings;
  const shownClips = useMemo(() => filterClips(clips, typeFilter), [clips, typeFilter]);

  // Start-up: settings with biometric availability, sync info, version.
  useEffect(() => {
    Promise.all([getDesktopSettings(), checkBiometricAvailability().catch(() => BIOMETRIC_CHECK_FAILED)])
      .then(([settings, availability]) => {
        storeTheme(settings.darkModeEnabled, settings.themePreset);
        takeSettingsReply(settings);
        setLanguage((current) => (settings.language !== current && isLanguageCode(settings.language) ? settings.language : current));
        setTypeFilter((current) => (settings.clipFilter !== current && isClipFilter(settings.clipFilter) ? settings.clipFilter : current));
        setBiometric(availability);
        clearError();
      }, showError)
      .finally(() => setSettingsLoaded(true));
    getSyncServerInfo().then(
      (info) => {
        setSyncInfo(info);
        clearError();
      },
      (error: unknown) => {
        console.error('Failed to load sync server info', error);
        showError(error);
      },
    );
    appVersion().then(
      (reply) => setVersion(String(reply)),
      () => setVersion('Unavailable'),
    );
  }, []);

  useFrameEvents({
    compactModeChanged: (enabled) => {
      setSavedSettings((settings) => ({ ...settings, compactModeEnabled: enabled }));
      setFormSettings((settings) => ({ ...settings, compactModeEnabled: enabled }));
    },
    windowVisibilityChanged: (shown) => {
      setWindowShown(shown);
      setSearchTextState('');
      setLimit(LIST_LIMIT_STEP);
      if (shown) requestListRefresh();
    },
    archiveProgress: (progress) => {
      setArchiveProgress(progress);
      if (!progress.finished) return;
      window.clearTimeout(progressClear.current);
      progressClear.current = window.setTimeout(() => setArchiveProgress(null), ARCHIVE_PROGRESS_CLEAR_MS);
    },
    setWindowShown,
    requestListRefresh,
  });

  useHistoryRefresh(
    { limit, deferredSearch, windowShown, refreshCounter, dateFrom, dateTo },
    {
      setBackendStatus,
      setClips,
      updateSelection: setSelectedId,
      clearError,
      showError,
      endLoading: () => {
        setInitialLoading(false);
        setLoadingMore(false);
      },
    },
  );

  useEffect(() => {
    setSelectedId((selected) => keepSelection(selected, shownClips));
  }, [shownClips]);

  useClipDetail({ selectedId, view, windowShown, refreshCounter }, setDetail, showError);

  useEffect(() => {
    applyThemeAttributes(themeSource.darkModeEnabled, themeSource.themePreset, compact);
  }, [themeSource.darkModeEnabled, themeSource.themePreset, compact]);

  useEffect(() => {
    if (!settingsLoaded) return;
    previewDesktopTheme(formSettings.darkModeEnabled).catch(showError);
  }, [settingsLoaded, formSettings.darkModeEnabled]);

  useEffect(
    () => () => {
      window.clearTimeout(delayedRefresh.current);
      window.clearTimeout(progressClear.current);
    },
    [],
  );

  const frame: Frame = {
    texts: textTableFor(language),
    language,
    view,
    setView,
    searchText,
    setSearchText: (text) => {
      setSearchTextState(text);
      setLimit(LIST_LIMIT_STEP);
    },
    dateFrom,
    dateTo,
    setDates: (from, to) => {
      setDateFrom(from);
      setDateTo(to);
      setLimit(LIST_LIMIT_STEP);
    },
    typeFilter,
    setTypeFilter,
    clips,
    shownClips,
    backendStatus,
    selectedId,
    selectClip: setSelectedId,
    detail,
    clearDetail: () => setDetail(null),
    initialLoading,
    loadingMore,
    moreToLoad: hasMoreToLoad({
      searchText,
      dateFrom,
      dateTo,
      filter: typeFilter,
      clipCount: clips.length,
      limit,
      status: backendStatus,
    }),
    loadMore: () => {
      setLoadingMore(true);
      setLimit((current) => current + LIST_LIMIT_STEP);
    },
    savedSettings,
    formSettings,
    setFormSettings,
    settingsLoaded,
    takeSettingsReply,
    compact,
    biometric,
    syncInfo,
    archiveProgress,
    windowShown,
    version,
    errorText: banners.errorText,
    showError,
    showSuccess: banners.showSuccess,
    clearError,
    requestListRefresh,
  };

  return (
    <>
      {compact ? (
        <div className="compact-shell" onContextMenu={suppressContextMenu} />
      ) : (
        <FullWindow frame={frame} onContextMenu={suppressContextMenu} />
      )}
      <BannerRegion errorText={banners.errorText} successText={banners.successText} />
    </>
  );
}
