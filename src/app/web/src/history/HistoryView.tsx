// The History view of the full window: toolbar, list panel with the clip table and the bulk
// action bar, the detail panel, the key handler, the delete popover, the unlock dialogs and
// the transform menu.
import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from 'react';
import { isClipFilter } from '../frame/clipList';
import {
  useBackendStatus,
  useBannerTexts,
  useBannerActions,
  useClipList,
  useListQuery,
  useSettings,
  useTexts,
  useWindowState,
} from '../frame/pageContexts';
import { useStoreChange } from '../frame/valueStore';
import type { TextTable } from '../i18n/textKeys';
import type { ClipListItem } from '../model/records';
import { BulkActionBar } from './BulkActionBar';
import { BulkUnlockDialog } from './BulkUnlockDialog';
import { ClipTable, type RowHandlers } from './ClipTable';
import { DeletePopover, type DeleteConfirmTarget } from './DeletePopover';
import { DetailPanel } from './DetailPanel';
import { decideKeyAction, focusKindOf } from './keyRules';
import { deletePopoverPosition, transformMenuPosition } from './placement';
import { Toolbar } from './Toolbar';
import { TransformMenu } from './TransformMenu';
import { UnlockDialog } from './UnlockDialog';
import { useUnlockTarget } from './useUnlockTarget';
import { useBulkActions } from './useBulkActions';
import { useDetailActions } from './useDetailActions';
import { useHistoryActions } from './useHistoryActions';
import { useResetOnChange } from './useResetOnChange';
import { useSelectionMode } from './useSelectionMode';

const filterOptions = (texts: TextTable) => [
  { value: 'all', label: texts.filterAll },
  { value: 'notFavorites', label: texts.filterNonFav },
  { value: 'favorites', label: texts.filterFav },
  { value: 'url', label: 'URL' },
  { value: 'text', label: 'TXT' },
  { value: 'image', label: 'IMG' },
];

interface TransformMenuState {
  clipId: number;
  left: number;
  top: number;
}

export function HistoryView() {
  const { texts } = useTexts();
  const { shown: windowShown } = useWindowState();
  const { query } = useListQuery();
  const { shownClips, selected, selectClip, initialLoading } = useClipList();
  const status = useBackendStatus();
  const { errorText } = useBannerTexts();
  const { clearError } = useBannerActions();
  const { appOriginTrackingEnabled: showOrigin, windowsBiometricEnabled } = useSettings().saved;
  const [pasteOptionsOpen, setPasteOptionsOpen] = useState(false);
  const [deleteTarget, setDeleteTarget] = useState<DeleteConfirmTarget | null>(null);
  const [transformMenu, setTransformMenu] = useState<TransformMenuState | null>(null);
  const { unlockClip, openUnlock, closeUnlock } = useUnlockTarget();
  const [bulkUnlockOpen, setBulkUnlockOpen] = useState(false);
  const deleteButton = useRef<HTMLButtonElement>(null);
  const bulkDeleteButton = useRef<HTMLButtonElement>(null);
  const tableArea = useRef<HTMLDivElement>(null);

  const closePasteOptions = useCallback(() => setPasteOptionsOpen(false), []);
  const actions = useHistoryActions(closePasteOptions);
  const detailActions = useDetailActions();
  const bulk = useBulkActions();
  const selection = useSelectionMode(shownClips, selectClip);
  const selectionMode = selection.active;
  const { paste, toggleFavorite, lockClip } = actions;
  const { end: endSelection, rowClicked, startPress, stopPress, toggle: toggleChosen } = selection;
  const endSelectionMode = useCallback(() => {
    endSelection();
    setBulkUnlockOpen(false);
  }, [endSelection]);

  // Floating parts close when the selection changes or the window is hidden.
  useStoreChange(selected, () => {
    setPasteOptionsOpen(false);
    setDeleteTarget(null);
  });
  useResetOnChange(windowShown, (shown) => {
    if (!shown) setDeleteTarget(null);
  });

  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    if (selectionMode && event.key === 'Escape') {
      event.preventDefault();
      endSelectionMode();
      return;
    }
    const action = decideKeyAction(event, {
      view: 'history',
      selectionMode,
      shownClips,
      selectedId: selected.get(),
      compact: false,
      emojiKeyboardOpen: false,
      previewOverlayOpen: false,
      focus: focusKindOf(document.activeElement),
    });
    if (!action) return;
    event.preventDefault();
    switch (action.kind) {
      case 'select':
        selectClip(action.id);
        break;
      case 'paste':
        void paste(action.id, action.plainTextOnly);
        break;
      case 'unlock':
        openUnlock(action.id);
        break;
      default:
        break;
    }
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keyPressed(event);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const handlers: RowHandlers = useMemo(
    () => ({
      onSelect: rowClicked,
      onDoubleClick: (clip) => {
        if (selectionMode) return;
        if (clip.isLocked) openUnlock(clip.id);
        else void paste(clip.id, false);
      },
      onContextMenu: (clip, x, y) => {
        if (selectionMode || clip.isLocked || clip.contentType === 'image') return;
        selectClip(clip.id);
        setTransformMenu({ clipId: clip.id, ...transformMenuPosition(x, y, window.innerWidth, window.innerHeight) });
      },
      onStar: (clip) => void toggleFavorite(clip),
      onEye: (clip) => {
        if (clip.isLocked) openUnlock(clip.id);
        else void lockClip(clip.id);
      },
      onPressStart: startPress,
      onPressEnd: stopPress,
      onCheck: toggleChosen,
    }),
    [
      selectionMode,
      selectClip,
      paste,
      toggleFavorite,
      lockClip,
      openUnlock,
      rowClicked,
      startPress,
      stopPress,
      toggleChosen,
    ],
  );

  const popoverPosition = (anchor: Element | null | undefined) => {
    const box = anchor?.getBoundingClientRect();
    return deletePopoverPosition(
      box ? { left: box.left, top: box.top, right: box.right, height: box.height } : null,
      window.innerWidth,
      window.innerHeight,
    );
  };
  const rowElement = (id: number) => tableArea.current?.querySelector(`[data-clip-row="${id}"]`);

  const openSingleDelete = (id: number) => {
    setDeleteTarget({
      kind: 'single',
      clipIds: [id],
      title: 'Delete Clip',
      message: 'Delete this clip from Tavrinel history?',
      ...popoverPosition(rowElement(id) ?? deleteButton.current),
    });
  };

  const openBulkDelete = () => {
    const ids = selection.currentRows().rows.map((clip) => clip.id);
    if (ids.length === 0) return;
    const anchor = ids.length === 1 ? rowElement(ids[0]) : bulkDeleteButton.current;
    setDeleteTarget({
      kind: 'bulk',
      clipIds: ids,
      title: 'Delete Selected Clips',
      message: `Delete ${ids.length} selected clips?`,
      ...popoverPosition(anchor ?? bulkDeleteButton.current),
    });
  };

  const confirmDelete = async () => {
    const target = deleteTarget;
    setDeleteTarget(null);
    if (!target) return;
    if (target.kind === 'single') void actions.deleteOne(target.clipIds[0]);
    else if (await bulk.remove(target.clipIds)) endSelectionMode();
  };

  const openBulkUnlock = () => {
    if (selection.currentRows().locked.length === 0 || bulk.running) return;
    clearError();
    setBulkUnlockOpen(true);
  };

  const showCount = query.searchText.trim() === '' && query.typeFilter === 'all' && status !== null;
  const countText = showCount
    ? texts.shownOf(shownClips.length, status?.totalClips ?? 0)
    : texts.shownCount(shownClips.length);
  const showUnderTable = !initialLoading && errorText === '';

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
          <div className="panel-head">
            <h2>{texts.clipboardHistory}</h2>
            <div className="list-controls">
              <label className="filter-label" htmlFor="clip-type-filter">
                {texts.show}
              </label>
              <select
                id="clip-type-filter"
                className="clip-type-filter"
                value={query.typeFilter}
                onChange={(event) => {
                  if (!isClipFilter(event.target.value)) return;
                  endSelectionMode();
                  actions.changeTypeFilter(event.target.value);
                }}
              >
                {filterOptions(texts).map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
              <span className="list-count">{countText}</span>
            </div>
          </div>
          {selectionMode && (
            <BulkActionBar
              selection={selection}
              bulk={bulk}
              shownCount={shownClips.length}
              deleteButtonRef={bulkDeleteButton}
              onUnlock={openBulkUnlock}
              onDelete={openBulkDelete}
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
            {showUnderTable && <UnderTable />}
          </ClipTable>
        </section>
        <DetailPanel
          history={actions}
          actions={detailActions}
          deleteButtonRef={deleteButton}
          onDelete={openSingleDelete}
          onUnlock={openUnlock}
        />
      </div>
      {deleteTarget && (
        <DeletePopover
          target={deleteTarget}
          busy={deleteTarget.kind === 'bulk' ? bulk.running : actions.busy.deleting}
          onCancel={() => setDeleteTarget(null)}
          onConfirm={() => void confirmDelete()}
        />
      )}
      {unlockClip && (
        <UnlockDialog
          key={unlockClip.id}
          clip={unlockClip}
          biometricEnabled={windowsBiometricEnabled}
          actions={detailActions}
          onClose={closeUnlock}
        />
      )}
      {bulkUnlockOpen && selectionMode && (
        <BulkUnlockDialog
          selection={selection}
          biometricEnabled={windowsBiometricEnabled}
          bulk={bulk}
          onClose={() => setBulkUnlockOpen(false)}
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

function UnderTable() {
  const { texts } = useTexts();
  const { searchText } = useListQuery().query;
  const { clips, shownClips, moreToLoad, loadingMore, loadMore } = useClipList();
  const emptyText = emptyListText(clips, shownClips, searchText);
  return (
    <>
      {emptyText && <p className="empty-text">{emptyText}</p>}
      {(moreToLoad || loadingMore) && (
        <button type="button" className="load-more" disabled={loadingMore} onClick={loadMore}>
          {loadingMore ? texts.loadingMore : texts.loadMore(200)}
        </button>
      )}
    </>
  );
}

export function emptyListText(clips: ClipListItem[], shown: ClipListItem[], searchText: string): string | null {
  if (clips.length === 0) {
    return searchText.trim() !== ''
      ? 'No clips match the current search.'
      : 'Copy some text, a link, or an image in Windows. Tavrinel will keep it here and also pull older native clipboard history when available.';
  }
  return shown.length === 0 ? 'No clips match the current type filter.' : null;
}
