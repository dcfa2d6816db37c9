// The framework's built-in operations that the page uses, and the names of the events it
// subscribes to.
import { invoke } from './bridge';

export const appVersion = () => invoke<string>('builtin:app.version');

export const windowIsVisible = () => invoke<boolean>('builtin:window.is_visible');

export const hideWindow = () => invoke<null>('builtin:window.hide');

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** The save dialog; resolves with the chosen path, or null when it was cancelled. */
export const saveFileDialog = (options: { title: string; defaultPath: string; filters: FileFilter[] }) =>
  invoke<string | null>('builtin:dialog.save', { ...options });

/** The open dialog; resolves with the chosen path (or paths), or null when it was cancelled. */
export const openFileDialog = (options: {
  title: string;
  multiple: boolean;
  directory: boolean;
  filters: FileFilter[];
}) => invoke<string | string[] | null>('builtin:dialog.open', { ...options });

export const askDialog = (
  message: string,
  options: { title: string; kind: 'info' | 'warning' | 'error'; okLabel: string; cancelLabel: string },
) => invoke<boolean>('builtin:dialog.ask', { message, ...options });

export const openUrl = (url: string) => invoke<null>('builtin:opener.open_url', { url });

export const revealItemInDir = (path: string) => invoke<null>('builtin:opener.reveal_item_in_dir', { path });

export const BackendEvent = {
  clipAdded: 'clip-added',
  compactModeChanged: 'compact-mode-changed',
  windowVisibilityChanged: 'window-visibility-changed',
  historyArchiveProgress: 'history-archive-progress',
  windowFocused: 'builtin:window-focused',
} as const;
