// The key handler on the window that applies the History view's key rules, in the full window
// and in the compact popup: it runs the row actions itself and hands the popup's own to it.
import { useEffect, useEffectEvent } from 'react';
import { useClipList, useWindowState } from '../frame/pageContexts';
import { decideKeyAction, focusKindOf, type KeyAction } from './keyRules';

/** The actions that only the compact popup has. */
export type PopupKeyAction = Exclude<KeyAction['kind'], 'select' | 'paste' | 'unlock'>;

interface ListKeys {
  compact: boolean;
  selectionMode: boolean;
  emojiKeyboardOpen: boolean;
  previewOverlayOpen: boolean;
  paste: (id: number, plainTextOnly: boolean) => Promise<void>;
  openUnlock: (id: number) => void;
  /** Escape in selection mode ends it, before any other rule. */
  endSelectionMode?: () => void;
  onPopupAction?: (action: PopupKeyAction) => void;
}

export function useListKeys(keys: ListKeys): void {
  const { view } = useWindowState();
  const { shownClips, selected, selectClip } = useClipList();

  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    if (keys.selectionMode && event.key === 'Escape' && keys.endSelectionMode) {
      event.preventDefault();
      keys.endSelectionMode();
      return;
    }
    const action = decideKeyAction(event, {
      view,
      selectionMode: keys.selectionMode,
      shownClips,
      selectedId: selected.get(),
      compact: keys.compact,
      emojiKeyboardOpen: keys.emojiKeyboardOpen,
      previewOverlayOpen: keys.previewOverlayOpen,
      focus: focusKindOf(document.activeElement),
    });
    if (!action) return;
    event.preventDefault();
    switch (action.kind) {
      case 'select':
        selectClip(action.id);
        break;
      case 'paste':
        void keys.paste(action.id, action.plainTextOnly);
        break;
      case 'unlock':
        keys.openUnlock(action.id);
        break;
      default:
        keys.onPopupAction?.(action.kind);
        break;
    }
  });

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keyPressed(event);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
