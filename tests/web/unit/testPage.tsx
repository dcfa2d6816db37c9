// Provides every page context to a view under test, from a few given values and quiet
// defaults for the rest; actions are mock functions.
import type { ReactNode } from 'react';
import { vi } from 'vitest';
import { initialListQuery } from '../../../src/app/web/src/frame/listQuery';
import {
  AppInfoContext,
  BackendStatusContext,
  BannerActionsContext,
  BannerTextsContext,
  ClipDetailContext,
  ClipListContext,
  ListQueryContext,
  SettingsContext,
  TextsContext,
  WindowContext,
  type ViewId,
} from '../../../src/app/web/src/frame/pageContexts';
import { initialSettings } from '../../../src/app/web/src/frame/settingsCopy';
import { createValueStore } from '../../../src/app/web/src/frame/valueStore';
import { ENGLISH_TEXTS } from '../../../src/app/web/src/i18n/english';
import type { LanguageCode } from '../../../src/app/web/src/i18n/languages';
import type { BackendStatus, ClipListItem, DesktopSettingsView } from '../../../src/app/web/src/model/records';

export interface TestPageState {
  language?: LanguageCode;
  view?: ViewId;
  clips?: ClipListItem[];
  shownClips?: ClipListItem[];
  selectedId?: number | null;
  savedSettings?: DesktopSettingsView;
  version?: string;
  backendStatus?: BackendStatus | null;
}

export function TestPage({ state, children }: { state: TestPageState; children: ReactNode }) {
  const shownClips = state.shownClips ?? state.clips ?? [];
  const settings = state.savedSettings ?? initialSettings();
  return (
    <TextsContext value={{ language: state.language ?? 'en', texts: ENGLISH_TEXTS, chooseLanguage: vi.fn() }}>
      <BannerActionsContext value={{ showError: vi.fn(), showSuccess: vi.fn(), clearError: vi.fn() }}>
        <BannerTextsContext value={{ errorText: '', successText: '' }}>
          <WindowContext value={{ shown: true, view: state.view ?? 'history', setView: vi.fn() }}>
            <SettingsContext
              value={{
                saved: settings,
                form: settings,
                loaded: true,
                defaults: initialSettings(),
                biometric: null,
                setForm: vi.fn(),
                takeReply: vi.fn(),
              }}
            >
              <ListQueryContext
                value={{ query: initialListQuery('all'), dispatch: vi.fn(), requestListRefresh: vi.fn() }}
              >
                <BackendStatusContext value={{ status: state.backendStatus ?? null }}>
                  <ClipListContext
                    value={{
                      clips: state.clips ?? shownClips,
                      shownClips,
                      selected: createValueStore(state.selectedId ?? null),
                      selectClip: vi.fn(),
                      initialLoading: false,
                      loadingMore: false,
                      moreToLoad: false,
                      loadMore: vi.fn(),
                    }}
                  >
                    <ClipDetailContext value={{ detail: null, clearDetail: vi.fn() }}>
                      <AppInfoContext value={{ version: state.version ?? '0.1.21' }}>{children}</AppInfoContext>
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
