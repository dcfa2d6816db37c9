// The framework's built-in operations that the page uses, and the names of the events it
// subscribes to.
import { invoke } from './bridge';

export const appVersion = () => invoke<string>('builtin:app.version');

export const windowIsVisible = () => invoke<boolean>('builtin:window.is_visible');

export interface SaveDialogOptions {
  title: string;
  defaultPath: string;
  filters: Array<{ name: string; extensions: string[] }>;
}

/** The chosen path, or null when the dialog was cancelled. */
export const saveFileDialog = (options: SaveDialogOptions) =>
  invoke<string | null>('builtin:dialog.save', { ...options });

export const revealInFolder = (path: string) => invoke<null>('builtin:opener.reveal_item_in_dir', { path });

export const BackendEvent = {
  clipAdded: 'clip-added',
  compactModeChanged: 'compact-mode-changed',
  windowVisibilityChanged: 'window-visibility-changed',
  historyArchiveProgress: 'history-archive-progress',
  windowFocused: 'builtin:window-focused',
} as const;
