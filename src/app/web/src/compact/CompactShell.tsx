// The compact popup: header, search bar with the emoji keyboard, the clip list with its row
// actions, the preview overlay, the transform menu and the footer, and the key rules of the
// History view applied to the popup.
import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState, type MouseEventHandler } from 'react';
import {
  useClipDetail,
  useClipList,
  useListQuery,
  useSelectedId,
  useSettings,
  useWindowState,
} from '../frame/pageContexts';
import { decideKeyAction, focusKindOf } from '../history/keyRules';
import { transformMenuPosition } from '../history/placement';
import { TransformMenu } from '../history/TransformMenu';
import { UnlockDialog } from '../history/UnlockDialog';
import { useDetailActions } from '../history/useDetailActions';
import { useUnlockTarget } from '../history/useUnlockTarget';
import { useHistoryActions } from '../history/useHistoryActions';
import { useResetOnChange } from '../history/useResetOnChange';
import { useWindowActions } from '../history/useWindowActions';
import { CompactClipList, type CompactRowHandlers } from './CompactClipList';
import { CompactFooter } from './CompactFooter';
import { CompactHeader } from './CompactHeader';
import { CompactPreview } from './CompactPreview';
import { CompactSearchBar, EMOJI_FOCUS_DELAY_MS } from './CompactSearchBar';
import { EmojiKeyboard } from './EmojiKeyboard';
import { pasteEmoji, useCompactActions } from './useCompactActions';

interface TransformMenuState {
  clipId: number;
  left: number;
  top: number;
}

export function CompactShell({ onContextMenu }: { onContextMenu: MouseEventHandler }) {
  const { shown: windowShown, view, setView } = useWindowState();
  const { query, dispatch } = useListQuery();
  const { shownClips, selectClip } = useClipList();
  const selectedId = useSelectedId();
  const { detail } = useClipDetail();
  const { appOriginTrackingEnabled: showOrigin, windowsBiometricEnabled } = useSettings().saved;
  const [emojiOpen, setEmojiOpen] = useState(false);
  const [category, setCategory] = useState(0);
  const [previewOpen, setPreviewOpen] = useState(false);
  const [rowActionsId, setRowActionsId] = useState<number | null>(null);
  const [transformMenu, setTransformMenu] = useState<TransformMenuState | null>(null);
  const { unlockClip, openUnlock, closeUnlock } = useUnlockTarget();
  const searchInput = useRef<HTMLInputElement>(null);

  const afterPaste = useCallback(() => {
    setRowActionsId(null);
    setPreviewOpen(false);
  }, []);
  const actions = useHistoryActions(afterPaste);
  const { paste } = actions;
  const { switchingMode, switchWindowMode } = useWindowActions();
  const closePreview = useCallback(() => setPreviewOpen(false), []);
  const detailActions = useDetailActions();
  const { deleteRow, hideToTray } = useCompactActions(closePreview);

  const closeEmojiKeyboard = useCallback(() => {
    setEmojiOpen(false);
    dispatch({ type: 'search', text: '' });
  }, [dispatch]);
  const openEmojiKeyboard = () => {
    setEmojiOpen(true);
    setPreviewOpen(false);
    window.setTimeout(() => searchInput.current?.focus(), EMOJI_FOCUS_DELAY_MS);
  };
  const togglePreview = () => {
    if (!previewOpen) setEmojiOpen(false);
    setPreviewOpen(!previewOpen);
  };

  // The popup has no other view: the key rules and the detail work on the History view's.
  useEffect(() => setView('history'), [setView]);

  // Row actions belong to the selected row; an empty selection closes the preview as well.
  useResetOnChange(selectedId, (id) => {
    if (id !== rowActionsId) setRowActionsId(null);
    if (id === null) setPreviewOpen(false);
  });
  // Showing or hiding the window closes the keyboard (the frame empties the search).
  useResetOnChange(windowShown, () => setEmojiOpen(false));

  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    const action = decideKeyAction(event, {
      view,
      selectionMode: false,
      shownClips,
      selectedId,
      compact: true,
      emojiKeyboardOpen: emojiOpen,
      previewOverlayOpen: previewOpen,
      focus: focusKindOf(document.activeElement),
    });
    if (!action) return;
    event.preventDefault();
    switch (action.kind) {
      case 'closeEmojiKeyboard':
        closeEmojiKeyboard();
        break;
      case 'closePreviewOverlay':
        setPreviewOpen(false);
        break;
      case 'togglePreviewOverlay':
        togglePreview();
        break;
      case 'select':
        selectClip(action.id);
        break;
      case 'paste':
        void paste(action.id, action.plainTextOnly);
        break;
      case 'unlock':
        openUnlock(action.id);
        break;
    }
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keyPressed(event);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const handlers: CompactRowHandlers = useMemo(
    () => ({
      onClick: (clip) => {
        if (clip.isLocked) {
          openUnlock(clip.id);
          return;
        }
        selectClip(clip.id);
        void paste(clip.id, false);
      },
      onContextMenu: (clip, x, y) => {
        if (clip.isLocked || clip.contentType === 'image') return;
        selectClip(clip.id);
        setTransformMenu({ clipId: clip.id, ...transformMenuPosition(x, y, window.innerWidth, window.innerHeight) });
      },
      onToggleActions: (clip) => {
        setRowActionsId((open) => (open === clip.id ? null : clip.id));
        selectClip(clip.id);
      },
      onPastePlain: (clip) => void paste(clip.id, true),
      onDelete: (clip) => {
        setRowActionsId(null);
        void deleteRow(clip.id);
      },
    }),
    [selectClip, openUnlock, paste, deleteRow],
  );

  const chooseEmoji = (emoji: string) => {
    void pasteEmoji(emoji).then(closeEmojiKeyboard);
  };

  const previewShown = previewOpen && detail !== null && detail.id === selectedId;

  return (
    <div className="compact-shell" onContextMenu={onContextMenu}>
      <CompactHeader
        switchingMode={switchingMode}
        onSwitchToStandard={() => void switchWindowMode()}
        onHide={hideToTray}
      />
      <CompactSearchBar
        inputRef={searchInput}
        emojiOpen={emojiOpen}
        onToggleEmoji={() => (emojiOpen ? closeEmojiKeyboard() : openEmojiKeyboard())}
      />
      <div className="compact-body">
        <CompactClipList rowActionsId={rowActionsId} showOrigin={showOrigin} handlers={handlers} />
        {emojiOpen && (
          <EmojiKeyboard
            searchText={query.searchText}
            category={category}
            onCategory={setCategory}
            onEmoji={chooseEmoji}
            onClose={closeEmojiKeyboard}
          />
        )}
      </div>
      <CompactFooter />
      {previewShown && <CompactPreview detail={detail} onClose={closePreview} />}
      {unlockClip && (
        <UnlockDialog
          key={unlockClip.id}
          clip={unlockClip}
          biometricEnabled={windowsBiometricEnabled}
          actions={detailActions}
          onClose={closeUnlock}
          compact
        />
      )}
      {transformMenu && (
        <TransformMenu
          left={transformMenu.left}
          top={transformMenu.top}
          onClose={() => setTransformMenu(null)}
          onChoose={(transform) => void actions.transformAndCopy(transformMenu.clipId, transform)}
        />
      )}
    </div>
  );
}
