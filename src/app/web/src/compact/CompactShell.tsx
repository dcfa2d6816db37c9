// The compact popup: header, search bar with the emoji keyboard, the clip list with its row
// actions, the preview overlay, the transform menu and the footer, and the key rules of the
// History view applied to the popup.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type MouseEventHandler,
  type SetStateAction,
} from 'react';
import {
  useClipDetail,
  useClipList,
  useListQuery,
  useSelectedId,
  useSettings,
  useWindowState,
} from '../frame/pageContexts';
import { ClipUnlockDialog } from '../history/ClipUnlockDialog';
import { RowTransformMenu, useRowTransformMenu } from '../history/RowTransformMenu';
import { useDetailActions } from '../history/useDetailActions';
import { useHistoryActions } from '../history/useHistoryActions';
import { useListKeys, type PopupKeyAction } from '../history/useListKeys';
import { useResetOnChange } from '../history/useResetOnChange';
import { useUnlockTarget } from '../history/useUnlockTarget';
import { useWindowActions } from '../history/useWindowActions';
import type { ClipListItem } from '../model/records';
import { CompactClipList, type CompactRowHandlers } from './CompactClipList';
import { CompactFooter } from './CompactFooter';
import { CompactHeader } from './CompactHeader';
import { CompactPreview } from './CompactPreview';
import { CompactSearchBar } from './CompactSearchBar';
import { EmojiKeyboard } from './EmojiKeyboard';
import { pasteEmoji, useCompactActions } from './useCompactActions';
import { useCompactOverlays } from './useCompactOverlays';

export function CompactShell({ onContextMenu }: { onContextMenu: MouseEventHandler }) {
  const { setView } = useWindowState();
  const { query } = useListQuery();
  const selectedId = useSelectedId();
  const { detail } = useClipDetail();
  const showOrigin = useSettings().saved.appOriginTrackingEnabled;
  const [rowActionsId, setRowActionsId] = useState<number | null>(null);
  const unlock = useUnlockTarget();
  const { openUnlock } = unlock;
  const transform = useRowTransformMenu();
  const searchInput = useRef<HTMLInputElement>(null);
  const overlays = useCompactOverlays(searchInput);
  const { closePreview, closeEmojiKeyboard } = overlays;

  const afterPaste = useCallback(() => {
    setRowActionsId(null);
    closePreview();
  }, [closePreview]);
  const actions = useHistoryActions(afterPaste);
  const { switchingMode, switchWindowMode } = useWindowActions();
  const detailActions = useDetailActions();
  const { deleteRow, hideToTray } = useCompactActions(closePreview);

  // The popup has no other view: the key rules and the detail work on the History view's.
  useEffect(() => setView('history'), [setView]);

  // Row actions belong to the selected row; an empty selection closes the preview as well.
  useResetOnChange(selectedId, (id) => {
    if (id !== rowActionsId) setRowActionsId(null);
    if (id === null) closePreview();
  });

  const popupKeyAction = (action: PopupKeyAction) => {
    if (action === 'closeEmojiKeyboard') closeEmojiKeyboard();
    else if (action === 'closePreviewOverlay') closePreview();
    else overlays.togglePreview();
  };
  useListKeys({
    compact: true,
    selectionMode: false,
    emojiKeyboardOpen: overlays.emojiOpen,
    previewOverlayOpen: overlays.previewOpen,
    paste: actions.paste,
    openUnlock,
    onPopupAction: popupKeyAction,
  });
  const handlers = useCompactRowHandlers(actions.paste, openUnlock, transform.openAt, deleteRow, setRowActionsId);

  const chooseEmoji = (emoji: string) => {
    void pasteEmoji(emoji).then(closeEmojiKeyboard);
  };

  const previewShown = overlays.previewOpen && detail !== null && detail.id === selectedId;

  return (
    <div className="compact-shell" onContextMenu={onContextMenu}>
      <CompactHeader
        switchingMode={switchingMode}
        onSwitchToStandard={() => void switchWindowMode()}
        onHide={hideToTray}
      />
      <CompactSearchBar
        inputRef={searchInput}
        emojiOpen={overlays.emojiOpen}
        onToggleEmoji={overlays.toggleEmojiKeyboard}
      />
      <div className="compact-body">
        <CompactClipList rowActionsId={rowActionsId} showOrigin={showOrigin} handlers={handlers} />
        {overlays.emojiOpen && (
          <EmojiKeyboard
            searchText={query.searchText}
            category={overlays.category}
            onCategory={overlays.setCategory}
            onEmoji={chooseEmoji}
            onClose={closeEmojiKeyboard}
          />
        )}
      </div>
      <CompactFooter />
      {previewShown && <CompactPreview detail={detail} onClose={closePreview} />}
      <ClipUnlockDialog unlock={unlock} actions={detailActions} compact />
      <RowTransformMenu target={transform.target} onClose={transform.close} onChoose={actions.transformAndCopy} />
    </div>
  );
}

/** The rows' actions; they keep their identity, so rows draw again only on a change. */
function useCompactRowHandlers(
  paste: (id: number, plainTextOnly: boolean) => Promise<void>,
  openUnlock: (id: number) => void,
  openTransformMenu: (clip: ClipListItem, x: number, y: number) => void,
  deleteRow: (id: number) => Promise<void>,
  setRowActionsId: Dispatch<SetStateAction<number | null>>,
): CompactRowHandlers {
  const { selectClip } = useClipList();
  return useMemo(
    () => ({
      onClick: (clip) => {
        if (clip.isLocked) {
          openUnlock(clip.id);
          return;
        }
        selectClip(clip.id);
        void paste(clip.id, false);
      },
      onContextMenu: openTransformMenu,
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
    [selectClip, openUnlock, paste, deleteRow, openTransformMenu, setRowActionsId],
  );
}
