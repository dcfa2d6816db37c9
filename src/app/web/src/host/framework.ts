// The framework's built-in operations that the page uses, and the names of the events it
// subscribes to.
import { invoke } from './bridge';

export const appVersion = () => invoke<string>('builtin:app.version');

export const windowIsVisible = () => invoke<boolean>('builtin:window.is_visible');

export const hideWindow = () => invoke<null>('builtin:window.hide');

export const BackendEvent = {
  clipAdded: 'clip-added',
  compactModeChanged: 'compact-mode-changed',
  windowVisibilityChanged: 'window-visibility-changed',
  historyArchiveProgress: 'history-archive-progress',
  windowFocused: 'builtin:window-focused',
} as const;
