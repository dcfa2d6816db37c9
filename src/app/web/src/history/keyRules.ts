// Decides what a key press does in the History view (full window and compact popup alike);
// the caller performs the action and suppresses the key's default when one is returned.
import type { ClipListItem } from '../model/records';

/** What has the focus: the search box, another field, a select box, a control that Enter activates. */
export type FocusKind = 'none' | 'search' | 'field' | 'select' | 'control';

export interface KeyPress {
  key: string;
  code: string;
  shiftKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

export interface KeyContext {
  view: string;
  selectionMode: boolean;
  shownClips: readonly ClipListItem[];
  selectedId: number | null;
  compact: boolean;
  emojiKeyboardOpen: boolean;
  previewOverlayOpen: boolean;
  focus: FocusKind;
}

export type KeyAction =
  | { kind: 'closeEmojiKeyboard' }
  | { kind: 'closePreviewOverlay' }
  | { kind: 'togglePreviewOverlay' }
  | { kind: 'select'; id: number }
  | { kind: 'paste'; id: number; plainTextOnly: boolean }
  | { kind: 'unlock'; id: number };

export function decideKeyAction(press: KeyPress, context: KeyContext): KeyAction | null {
  const rows = context.shownClips;
  if (context.view !== 'history' || context.selectionMode || rows.length === 0) return null;
  if (press.altKey || press.metaKey || context.focus === 'field') return null;
  // Enter belongs to the focused control, with or without Shift.
  if (press.key === 'Enter' && context.focus === 'control') return null;

  const hasSelection = context.selectedId !== null;
  const shiftEnter = press.key === 'Enter' && press.shiftKey && !press.ctrlKey;
  const ctrlBackquote = press.code === 'Backquote' && press.ctrlKey;
  const plainPasteChord = hasSelection && (shiftEnter || ctrlBackquote);
  if (press.ctrlKey && !plainPasteChord) return null;

  const selectedIndex = rows.findIndex((clip) => clip.id === context.selectedId);
  const selectedRow = selectedIndex >= 0 ? rows[selectedIndex] : null;

  if (context.compact && press.key === 'Escape') {
    if (context.emojiKeyboardOpen) return { kind: 'closeEmojiKeyboard' };
    if (context.previewOverlayOpen) return { kind: 'closePreviewOverlay' };
    return null;
  }
  if (plainPasteChord) {
    if (!selectedRow || selectedRow.contentType === 'image') return null;
    if (selectedRow.isLocked) return { kind: 'unlock', id: selectedRow.id };
    return { kind: 'paste', id: selectedRow.id, plainTextOnly: true };
  }
  if (press.key === 'ArrowDown') {
    const next = selectedIndex < 0 ? 0 : (selectedIndex + 1) % rows.length;
    return { kind: 'select', id: rows[next].id };
  }
  if (press.key === 'ArrowUp') {
    const previous = selectedIndex < 0 ? rows.length - 1 : (selectedIndex - 1 + rows.length) % rows.length;
    return { kind: 'select', id: rows[previous].id };
  }
  if (context.compact && press.key === ' ' && hasSelection && context.focus !== 'search') {
    return { kind: 'togglePreviewOverlay' };
  }
  if (press.key === 'Enter' && selectedRow) {
    if (selectedRow.isLocked) return { kind: 'unlock', id: selectedRow.id };
    return { kind: 'paste', id: selectedRow.id, plainTextOnly: false };
  }
  return null;
}

const ENTER_INPUT_TYPES = new Set(['button', 'submit', 'reset', 'image']);
const ENTER_ROLES = new Set(['button', 'link', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'tab']);

/** Whether Enter activates the element: a button, a link, a summary, or one in such a role. */
function isEnterControl(element: Element): boolean {
  if (element instanceof HTMLButtonElement || element.tagName === 'SUMMARY') return true;
  if (element instanceof HTMLInputElement) return ENTER_INPUT_TYPES.has(element.type);
  if ((element instanceof HTMLAnchorElement || element instanceof HTMLAreaElement) && element.hasAttribute('href')) {
    return true;
  }
  return ENTER_ROLES.has(element.getAttribute('role') ?? '');
}

/** Classifies the focused element: the search box, any other editable field, a select box, a control. */
export function focusKindOf(element: Element | null): FocusKind {
  if (!element || element === document.body) return 'none';
  if (element instanceof HTMLElement && element.dataset.historySearch === 'true') return 'search';
  if (element instanceof HTMLSelectElement) return 'select';
  if (isEnterControl(element)) return 'control';
  if (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement) return 'field';
  if (element instanceof HTMLElement && element.isContentEditable) return 'field';
  return 'none';
}
