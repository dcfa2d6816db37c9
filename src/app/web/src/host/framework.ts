// The framework's built-in operations that the page uses, and the names of the events it
// subscribes to.
import { invoke } from './bridge';
import * as shape from './shape';

export const appVersion = () => invoke('builtin:app.version', shape.text);

export const windowIsVisible = () => invoke('builtin:window.is_visible', shape.boolean);

export const hideWindow = () => invoke('builtin:window.hide', shape.nothing);

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** The save dialog; resolves with the chosen path, or null when it was cancelled. */
export const saveFileDialog = (options: { title: string; defaultPath: string; filters: FileFilter[] }) =>
  invoke('builtin:dialog.save', shape.nullable(shape.text), { ...options });

const OPENED_PATHS = shape.either(shape.text, shape.listOf(shape.text), shape.nothing);

/** The open dialog; resolves with the chosen path (or paths), or null when it was cancelled. */
export const openFileDialog = (options: {
  title: string;
  multiple: boolean;
  directory: boolean;
  filters: FileFilter[];
}) => invoke('builtin:dialog.open', OPENED_PATHS, { ...options });

export const askDialog = (
  message: string,
  options: { title: string; kind: 'info' | 'warning' | 'error'; okLabel: string; cancelLabel: string },
) => invoke('builtin:dialog.ask', shape.boolean, { message, ...options });

export const openUrl = (url: string) => invoke('builtin:opener.open_url', shape.nothing, { url });

export const revealItemInDir = (path: string) => invoke('builtin:opener.reveal_item_in_dir', shape.nothing, { path });

export const BackendEvent = {
  clipAdded: 'clip-added',
  compactModeChanged: 'compact-mode-changed',
  windowVisibilityChanged: 'window-visibility-changed',
  historyArchiveProgress: 'history-archive-progress',
  windowFocused: 'builtin:window-focused',
} as const;
