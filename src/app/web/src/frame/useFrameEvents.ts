// Subscribes to the backend's four events, the window's focus and the document's visibility
// at mount, and asks the framework once whether the window is shown.
import { useEffect, useRef } from 'react';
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
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    let mounted = true;
    const endings: Array<() => void> = [];
    const subscribe = <T,>(event: string, handler: (payload: T) => void) => {
      listen<T>(event, handler).then(
        (end) => (mounted ? endings.push(end) : end()),
        () => undefined,
      );
    };
    subscribe<boolean>(BackendEvent.compactModeChanged, (enabled) => latest.current.compactModeChanged(enabled === true));
    subscribe<boolean>(BackendEvent.windowVisibilityChanged, (shown) =>
      latest.current.windowVisibilityChanged(shown === true),
    );
    subscribe<unknown>(BackendEvent.clipAdded, () => {
      if (document.visibilityState === 'visible') latest.current.requestListRefresh(CLIP_ADDED_REFRESH_MS);
    });
    subscribe<ArchiveProgressEvent>(BackendEvent.historyArchiveProgress, (progress) =>
      latest.current.archiveProgress(progress),
    );
    subscribe<unknown>(BackendEvent.windowFocused, () => latest.current.requestListRefresh());

    const onVisibility = () => {
      if (document.visibilityState === 'visible') latest.current.requestListRefresh();
    };
    document.addEventListener('visibilitychange', onVisibility);

    windowIsVisible().then(
      (visible) => {
        if (mounted) latest.current.setWindowShown(visible !== false);
      },
      () => {
        if (mounted) latest.current.setWindowShown(true);
      },
    );

    return () => {
      mounted = false;
      document.removeEventListener('visibilitychange', onVisibility);
      endings.forEach((end) => end());
    };
  }, []);
}
