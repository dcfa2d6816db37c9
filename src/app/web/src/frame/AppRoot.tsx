// The root view: owns the page-wide state by domain, provides each domain's context, applies
// the theme, and shows the full window or the compact popup with the banners above it.
import { memo, useCallback, useEffect, useMemo, useState } from 'react';
import { CompactShell } from '../compact/CompactShell';
import { previewDesktopTheme } from '../host/commands';
import { FullWindow } from '../history/FullWindow';
import type { DesktopSettingsView } from '../model/records';
import { BannerRegion } from './BannerRegion';
import { isClipFilter, type ClipFilter } from './clipList';
import {
  AppInfoContext,
  ArchiveProgressContext,
  BackendStatusContext,
  BannerActionsContext,
  BannerTextsContext,
  ClipDetailContext,
  ClipListContext,
  ListQueryContext,
  SettingsContext,
  SyncContext,
  TextsContext,
  WindowContext,
  type ViewId,
} from './pageContexts';
import { StorageKey, readStored } from './storage';
import { applyThemeAttributes } from './themePresets';
import { useArchiveProgress } from './useArchiveProgress';
import { useBanners } from './useBanners';
import { useClipDetailState } from './useClipDetailState';
import { useClipListState } from './useClipListState';
import { useFrameEvents } from './useFrameEvents';
import { useLanguageChoice, useLanguageState } from './useLanguageState';
import { useListQueryState } from './useListQueryState';
import { useSettingsState } from './useSettingsState';
import { useStartupInfo } from './useStartupInfo';
import { useSyncState } from './useSyncState';
import { useTextTable } from './useTextTable';
import { useStoreValue } from './valueStore';

function storedClipFilter(): ClipFilter {
  const stored = readStored(StorageKey.clipFilter);
  return isClipFilter(stored) ? stored : 'all';
}

const suppressContextMenu = (event: { preventDefault: () => void }) => event.preventDefault();

// Drawn again only when a context it reads changes, not on every change of the root's state.
const Shell = memo(function Shell({ compact }: { compact: boolean }) {
  return compact ? (
    <CompactShell onContextMenu={suppressContextMenu} />
  ) : (
    <FullWindow onContextMenu={suppressContextMenu} />
  );
});

export function AppRoot() {
  const banners = useBanners();
  const { showError, showSuccess, clearError, errorMark, clearErrorSince } = banners;
  const bannerActions = useMemo(() => ({ showError, showSuccess, clearError }), [showError, showSuccess, clearError]);
  const bannerTexts = useMemo(
    () => ({ errorText: banners.errorText, successText: banners.successText }),
    [banners.errorText, banners.successText],
  );

  const { language, adoptSettingsLanguage, setLanguage } = useLanguageState();
  const listQuery = useListQueryState(storedClipFilter);
  const { dispatch, requestListRefresh } = listQuery;

  // The first settings reply brings the language and the type filter in force.
  const adoptSettings = useCallback(
    (settings: DesktopSettingsView) => {
      adoptSettingsLanguage(settings);
      if (isClipFilter(settings.clipFilter)) dispatch({ type: 'typeFilter', filter: settings.clipFilter });
    },
    [adoptSettingsLanguage, dispatch],
  );
  const { settings, compactModeChanged } = useSettingsState(bannerActions, adoptSettings);
  const chooseLanguage = useLanguageChoice(settings, setLanguage);
  const shownTexts = useTextTable(language);
  const texts = useMemo(() => ({ ...shownTexts, chooseLanguage }), [shownTexts, chooseLanguage]);
  const sync = useSyncState(bannerActions);
  const { version } = useStartupInfo();
  const archive = useArchiveProgress();

  const [view, setView] = useState<ViewId>('history');
  const [windowShown, setWindowShown] = useState(true);
  const windowState = useMemo(() => ({ shown: windowShown, view, setView }), [windowShown, view]);

  useFrameEvents({
    compactModeChanged,
    windowVisibilityChanged: (shown) => {
      setWindowShown(shown);
      if (shown) requestListRefresh();
      else dispatch({ type: 'windowHidden' });
    },
    archiveProgress: archive.report,
    setWindowShown,
    requestListRefresh,
  });

  const { list, backend } = useClipListState(listQuery, windowShown, { showError, errorMark, clearErrorSince });
  const selectedId = useStoreValue(list.selected);
  const detail = useClipDetailState(
    { selectedId, view, windowShown, refreshCount: listQuery.query.refreshCount },
    showError,
  );
  const appInfo = useMemo(() => ({ version }), [version]);

  const compact = settings.saved.compactModeEnabled;
  const themeSource = settings.loaded ? settings.form : settings.saved;
  useEffect(() => {
    applyThemeAttributes(themeSource.darkModeEnabled, themeSource.themePreset, compact);
  }, [themeSource.darkModeEnabled, themeSource.themePreset, compact]);

  useEffect(() => {
    if (!settings.loaded) return;
    previewDesktopTheme(settings.form.darkModeEnabled).catch(showError);
  }, [settings.loaded, settings.form.darkModeEnabled, showError]);

  return (
    <TextsContext value={texts}>
      <BannerActionsContext value={bannerActions}>
        <BannerTextsContext value={bannerTexts}>
          <WindowContext value={windowState}>
            <SettingsContext value={settings}>
              <ListQueryContext value={listQuery}>
                <BackendStatusContext value={backend}>
                  <ClipListContext value={list}>
                    <ClipDetailContext value={detail}>
                      <AppInfoContext value={appInfo}>
                        <SyncContext value={sync}>
                          <ArchiveProgressContext value={archive.state}>
                            <Shell compact={compact} />
                            <BannerRegion errorText={banners.errorText} successText={banners.successText} />
                          </ArchiveProgressContext>
                        </SyncContext>
                      </AppInfoContext>
                    </ClipDetailContext>
                  </ClipListContext>
                </BackendStatusContext>
              </ListQueryContext>
            </SettingsContext>
          </WindowContext>
        </BannerTextsContext>
      </BannerActionsContext>
    </TextsContext>
  );
}
