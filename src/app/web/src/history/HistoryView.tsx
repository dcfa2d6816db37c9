// The History view of the full window: toolbar, list panel with the clip table, the detail
// panel, the key handler, the delete popover and the transform menu.
import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from 'react';
import { isClipFilter } from '../frame/clipList';
import {
  useBackendStatus,
  useBannerTexts,
  useClipList,
  useListQuery,
  useSettings,
  useTexts,
  useWindowState,
} from '../frame/pageContexts';
import type { TextTable } from '../i18n/textKeys';
import type { ClipListItem } from '../model/records';
import { ClipTable, type RowHandlers } from './ClipTable';
import { DeletePopover, type DeleteConfirmTarget } from './DeletePopover';
import { DetailPanel } from './DetailPanel';
import { decideKeyAction, focusKindOf } from './keyRules';
import { deletePopoverPosition, transformMenuPosition } from './placement';
import { Toolbar } from './Toolbar';
import { TransformMenu } from './TransformMenu';
import { useHistoryActions } from './useHistoryActions';
import { useResetOnChange } from './useResetOnChange';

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
  const { shownClips, selectedId, selectClip, initialLoading } = useClipList();
  const status = useBackendStatus();
  const { errorText } = useBannerTexts();
  const showOrigin = useSettings().saved.appOriginTrackingEnabled;
  const [selectionMode, setSelectionMode] = useState(false);
  const [pasteOptionsOpen, setPasteOptionsOpen] = useState(false);
  const [deleteTarget, setDeleteTarget] = useState<DeleteConfirmTarget | null>(null);
  const [transformMenu, setTransformMenu] = useState<TransformMenuState | null>(null);
  const [, setUnlockClipId] = useState<number | null>(null);
  const deleteButton = useRef<HTMLButtonElement>(null);
  const tableArea = useRef<HTMLDivElement>(null);

  const closePasteOptions = useCallback(() => setPasteOptionsOpen(false), []);
  const actions = useHistoryActions(closePasteOptions);
  const { paste, toggleFavorite, lockClip } = actions;
  const selectedRow = useMemo(
    () => shownClips.find((clip) => clip.id === selectedId) ?? null,
    [shownClips, selectedId],
  );
  const endSelectionMode = useCallback(() => setSelectionMode(false), []);

  // Floating parts close when the selection changes or the window is hidden.
  useResetOnChange(selectedId, () => {
    setPasteOptionsOpen(false);
    setDeleteTarget(null);
  });
  useResetOnChange(windowShown, (shown) => {
    if (!shown) setDeleteTarget(null);
  });

  const keyPressed = useEffectEvent((event: KeyboardEvent) => {
    const action = decideKeyAction(event, {
      view: 'history',
      selectionMode,
      shownClips,
      selectedId,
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
        setUnlockClipId(action.id);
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
      onSelect: (clip) => selectClip(clip.id),
      onDoubleClick: (clip) => {
        if (selectionMode) return;
        if (clip.isLocked) setUnlockClipId(clip.id);
        else void paste(clip.id, false);
      },
      onContextMenu: (clip, x, y) => {
        if (selectionMode || clip.isLocked || clip.contentType === 'image') return;
        selectClip(clip.id);
        setTransformMenu({ clipId: clip.id, ...transformMenuPosition(x, y, window.innerWidth, window.innerHeight) });
      },
      onStar: (clip) => void toggleFavorite(clip),
      onEye: (clip) => {
        if (clip.isLocked) {
          selectClip(clip.id);
          setUnlockClipId(clip.id);
        } else {
          void lockClip(clip.id);
        }
      },
    }),
    [selectionMode, selectClip, paste, toggleFavorite, lockClip],
  );

  const openSingleDelete = (id: number) => {
    const row = tableArea.current?.querySelector(`[data-clip-row="${id}"]`);
    const anchor = row ?? deleteButton.current;
    const box = anchor?.getBoundingClientRect();
    const position = deletePopoverPosition(
      box ? { left: box.left, top: box.top, right: box.right, height: box.height } : null,
      window.innerWidth,
      window.innerHeight,
    );
    setDeleteTarget({
      kind: 'single',
      clipIds: [id],
      title: 'Delete Clip',
      message: 'Delete this clip from Tavrinel history?',
      ...position,
    });
  };

  const confirmDelete = () => {
    const target = deleteTarget;
    setDeleteTarget(null);
    if (target && target.kind === 'single') void actions.deleteOne(target.clipIds[0]);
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
        selectedRow={selectedRow}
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
                  setSelectionMode(false);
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
          <ClipTable
            scroller={tableArea}
            clips={shownClips}
            selectedId={selectedId}
            selectionMode={selectionMode}
            showOrigin={showOrigin}
            favoriteBusyId={actions.busy.favoriteId}
            lockBusyId={actions.busy.lockId}
            handlers={handlers}
          >
            {showUnderTable && <UnderTable />}
          </ClipTable>
        </section>
        <DetailPanel deleting={actions.busy.deleting} deleteButtonRef={deleteButton} onDelete={openSingleDelete} />
      </div>
      {deleteTarget && (
        <DeletePopover
          target={deleteTarget}
          busy={actions.busy.deleting}
          onCancel={() => setDeleteTarget(null)}
          onConfirm={confirmDelete}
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
