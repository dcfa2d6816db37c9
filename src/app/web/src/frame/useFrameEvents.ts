// Subscribes to the backend's four events, the window's focus and the document's visibility
// at mount, and asks the framework once whether the window is shown. The handlers in force at
// each event are the latest ones given.
import { useEffect, useEffectEvent } from 'react';
import { listen } from '../host/bridge';
import { BackendEvent, windowIsVisible } from '../host/framework';
import type { ArchiveProgressEvent } from '../model/records';

export const CLIP_ADDED_REFRESH_MS = 120;

export interface FrameEventHandlers {
  compactModeChanged: (enabled: boolean) => void;
  windowVisibilityChanged: (shown: boolean) => void;
  archiveProgress: (progress: ArchiveProgressEvent) => void;
  setWindowShown: (shown: boolean) => void;
  requestListRefresh: (delayMs?: number) => void;
}

export function useFrameEvents(handlers: FrameEventHandlers): void {
  const compactModeChanged = useEffectEvent(handlers.compactModeChanged);
  const windowVisibilityChanged = useEffectEvent(handlers.windowVisibilityChanged);
  const archiveProgress = useEffectEvent(handlers.archiveProgress);
  const setWindowShown = useEffectEvent(handlers.setWindowShown);
  const requestListRefresh = useEffectEvent(handlers.requestListRefresh);

  useEffect(() => {
    let mounted = true;
    const endings: Array<() => void> = [];
    const subscribe = <T>(event: string, handler: (payload: T) => void) => {
      listen<T>(event, handler).then(
        (end) => (mounted ? endings.push(end) : end()),
        () => undefined,
      );
    };
    subscribe<boolean>(BackendEvent.compactModeChanged, (enabled) => compactModeChanged(enabled === true));
    subscribe<boolean>(BackendEvent.windowVisibilityChanged, (shown) => windowVisibilityChanged(shown === true));
    subscribe<unknown>(BackendEvent.clipAdded, () => {
      if (document.visibilityState === 'visible') requestListRefresh(CLIP_ADDED_REFRESH_MS);
    });
    subscribe<ArchiveProgressEvent>(BackendEvent.historyArchiveProgress, (progress) => archiveProgress(progress));
    subscribe<unknown>(BackendEvent.windowFocused, () => requestListRefresh());

    const onVisibility = () => {
      if (document.visibilityState === 'visible') requestListRefresh();
    };
    document.addEventListener('visibilitychange', onVisibility);

    windowIsVisible().then(
      (visible) => {
        if (mounted) setWindowShown(visible !== false);
      },
      () => {
        if (mounted) setWindowShown(true);
      },
    );

    return () => {
      mounted = false;
      document.removeEventListener('visibilitychange', onVisibility);
      endings.forEach((end) => end());
    };
  }, []);
}
