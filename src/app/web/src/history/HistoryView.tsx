// The History view of the full window: toolbar, list panel with the clip table and the bulk
// action bar, the detail panel, the key handler, the delete popover, the unlock dialogs and
// the transform menu.
import { useCallback, useMemo, useRef, useState } from 'react';
import type { ClipFilter } from '../frame/clipList';
import { useBannerActions, useBannerTexts, useClipList, useSettings } from '../frame/pageContexts';
import { useStoreChange } from '../frame/valueStore';
import type { ClipListItem } from '../model/records';
import { BulkActionBar } from './BulkActionBar';
import { BulkUnlockDialog } from './BulkUnlockDialog';
import { ClipTable, type RowHandlers } from './ClipTable';
import { ClipUnlockDialog } from './ClipUnlockDialog';
import { DeletePopover } from './DeletePopover';
import { DetailPanel } from './DetailPanel';
import { ListPanelHead } from './ListPanelHead';
import { ListUnderTable } from './ListUnderTable';
import { RowTransformMenu, useRowTransformMenu } from './RowTransformMenu';
import { Toolbar } from './Toolbar';
import { useBulkActions } from './useBulkActions';
import { useDeleteConfirm } from './useDeleteConfirm';
import { useDetailActions } from './useDetailActions';
import { useHistoryActions, type HistoryActions } from './useHistoryActions';
import { useListKeys } from './useListKeys';
import { useSelectionMode, type SelectionMode } from './useSelectionMode';
import { useUnlockTarget } from './useUnlockTarget';

export function HistoryView() {
  const { shownClips, selected, selectClip, initialLoading } = useClipList();
  const { errorText } = useBannerTexts();
  const { clearError } = useBannerActions();
  const { appOriginTrackingEnabled: showOrigin, windowsBiometricEnabled } = useSettings().saved;
  const [pasteOptionsOpen, setPasteOptionsOpen] = useState(false);
  const unlock = useUnlockTarget();
  const { openUnlock } = unlock;
  const [bulkUnlockOpen, setBulkUnlockOpen] = useState(false);
  const transform = useRowTransformMenu();
  const deleteButton = useRef<HTMLButtonElement>(null);
  const bulkDeleteButton = useRef<HTMLButtonElement>(null);
  const tableArea = useRef<HTMLDivElement>(null);

  const closePasteOptions = useCallback(() => setPasteOptionsOpen(false), []);
  const actions = useHistoryActions(closePasteOptions);
  const detailActions = useDetailActions();
  const bulk = useBulkActions();
  const selection = useSelectionMode(shownClips, selectClip);
  const selectionMode = selection.active;
  const { end: endSelection } = selection;
  const endSelectionMode = useCallback(() => {
    endSelection();
    setBulkUnlockOpen(false);
  }, [endSelection]);
  const deletion = useDeleteConfirm(
    { tableArea, deleteButton, bulkDeleteButton },
    { selection, actions, bulk, endSelectionMode },
  );

  // The paste options close when the selection changes, as the delete popover does.
  useStoreChange(selected, closePasteOptions);
  useListKeys({
    compact: false,
    selectionMode,
    emojiKeyboardOpen: false,
    previewOverlayOpen: false,
    paste: actions.paste,
    openUnlock,
    endSelectionMode,
  });
  const handlers = useTableRowHandlers(selection, actions, openUnlock, transform.openAt);

  const changeFilter = (filter: ClipFilter) => {
    endSelectionMode();
    actions.changeTypeFilter(filter);
  };
  const openBulkUnlock = () => {
    if (selection.currentRows().locked.length === 0 || bulk.running) return;
    clearError();
    setBulkUnlockOpen(true);
  };

  return (
    <div className="history-view">
      <Toolbar
        actions={actions}
        selectionMode={selectionMode}
        endSelectionMode={endSelectionMode}
        pasteOptionsOpen={pasteOptionsOpen}
        setPasteOptionsOpen={setPasteOptionsOpen}
      />
      <div className="history-body">
        <section className="list-panel">
          <ListPanelHead onFilter={changeFilter} />
          {selectionMode && (
            <BulkActionBar
              selection={selection}
              bulk={bulk}
              shownCount={shownClips.length}
              deleteButtonRef={bulkDeleteButton}
              onUnlock={openBulkUnlock}
              onDelete={deletion.openBulk}
            />
          )}
          <ClipTable
            scroller={tableArea}
            clips={shownClips}
            selected={selected}
            selectionMode={selectionMode}
            chosen={selection.chosen}
            showOrigin={showOrigin}
            favoriteBusyId={actions.busy.favoriteId}
            lockBusyId={actions.busy.lockId}
            handlers={handlers}
          >
            {!initialLoading && errorText === '' && <ListUnderTable />}
          </ClipTable>
        </section>
        <DetailPanel
          history={actions}
          actions={detailActions}
          deleteButtonRef={deleteButton}
          onDelete={deletion.openSingle}
          onUnlock={openUnlock}
        />
      </div>
      {deletion.target && (
        <DeletePopover
          target={deletion.target}
          busy={deletion.busy}
          onCancel={deletion.cancel}
          onConfirm={() => void deletion.confirm()}
        />
      )}
      <ClipUnlockDialog unlock={unlock} actions={detailActions} />
      {bulkUnlockOpen && selectionMode && (
        <BulkUnlockDialog
          selection={selection}
          biometricEnabled={windowsBiometricEnabled}
          bulk={bulk}
          onClose={() => setBulkUnlockOpen(false)}
        />
      )}
      <RowTransformMenu target={transform.target} onClose={transform.close} onChoose={actions.transformAndCopy} />
    </div>
  );
}

/** The table rows' pointer actions; they keep their identity, so rows draw again only on a change. */
function useTableRowHandlers(
  selection: SelectionMode,
  actions: HistoryActions,
  openUnlock: (id: number) => void,
  openTransformMenu: (clip: ClipListItem, x: number, y: number) => void,
): RowHandlers {
  const { active: selectionMode, rowClicked, startPress, stopPress, toggle } = selection;
  const { paste, toggleFavorite, lockClip } = actions;
  return useMemo(
    () => ({
      onSelect: rowClicked,
      onDoubleClick: (clip) => {
        if (selectionMode) return;
        if (clip.isLocked) openUnlock(clip.id);
        else void paste(clip.id, false);
      },
      onContextMenu: (clip, x, y) => {
        if (!selectionMode) openTransformMenu(clip, x, y);
      },
      onStar: (clip) => void toggleFavorite(clip),
      onEye: (clip) => {
        if (clip.isLocked) openUnlock(clip.id);
        else void lockClip(clip.id);
      },
      onPressStart: startPress,
      onPressEnd: stopPress,
      onCheck: toggle,
    }),
    [
      selectionMode,
      paste,
      toggleFavorite,
      lockClip,
      openUnlock,
      openTransformMenu,
      rowClicked,
      startPress,
      stopPress,
      toggle,
    ],
  );
}
